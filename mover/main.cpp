// SPDX-License-Identifier: MIT
#include <iostream>

#include "common/ConsoleText.h"
#include "common/GuardedRun.h"
#ifdef XGEO_WITH_GDAL
#include "ogr/XOgrError.h"
#endif
#include "mover/MoverApp.h"

int main(int argc, char** argv) {
#ifdef XGEO_WITH_GDAL
  OgrTurnOffSqliteMemoryCount();
#endif
  return GuardedRun(
      [&] {
        const std::vector<std::string> args(argv, argv + argc);
        // Console text in the terminal's encoding; the files keep their bytes.
        const ConsoleStreams console(std::cout, std::cerr, DetectConsoleEncoding());
        return RunMover(args, std::cin, std::cout, std::cerr);
      },
      std::cerr);
}
