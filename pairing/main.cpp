#include <iostream>

#include "common/ConsoleText.h"
#include "common/ParallelRanges.h"
#include "pairing/PairingApp.h"
#include "xgeo/core/XLargePages.h"

namespace {
// The pairing holds every parcel pair until all its vectors are known: most
// of its memory is allocated once, piece by piece, and first writes cost
// more than the work on them (a 100,000-parcel run is about 20 % faster on
// a virtual machine with its heap in large pages). More than such a run
// uses; beyond, the heap grows as usual. The pairing threads hold parcels
// too, in heaps of their own: one per thread of a default run.
constexpr std::size_t kLargePageHeap = std::size_t{512} * 1024 * 1024;
}  // namespace

int main(int argc, char** argv) {
  // As many thread heaps as a run without "--threads" uses.
  XUseLargePagesForHeap(kLargePageHeap, static_cast<std::size_t>(ThreadCountOf("")));
  const std::vector<std::string> args(argv, argv + argc);
  // Console text in the terminal's encoding; the files keep their bytes.
  const ConsoleStreams console(std::cout, std::cerr, DetectConsoleEncoding());
  return RunPairing(args, std::cin, std::cout, std::cerr);
}
