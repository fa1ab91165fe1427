// SPDX-License-Identifier: MIT
// TarvoMover with a choice of algorithm, for the scale benchmark:
//   bench_mover_run direct|indexed TarvoMover-options...
// "direct" runs the reference algorithm (every sheet and every parcel pair
// per feature, every field pair and a fresh triangulation per point, built
// step by step); "indexed" is what TarvoMover runs. The console text and the
// outputs are TarvoMover's.

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "mover/MoverApp.h"
#include "mover/MoverDriver.h"

int main(int argc, char** argv) {
  if (argc < 2 || (std::strcmp(argv[1], "direct") != 0 && std::strcmp(argv[1], "indexed") != 0)) {
    std::cerr << "usage: bench_mover_run direct|indexed --p ... --f ... --i ... --o ...\n";
    return 2;
  }
  std::vector<std::string> args = {"TarvoMover"};
  args.insert(args.end(), argv + 2, argv + argc);
  MoverSettings settings;
  if (!ReadMoverSettings(args, std::cin, std::cout, std::cerr, &settings)) return 255;
  settings.direct = std::strcmp(argv[1], "direct") == 0;
  MoverDriver driver(settings, std::cout, std::cerr);
  return driver.Run();
}
