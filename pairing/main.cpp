#include <iostream>

#include "pairing/PairingApp.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return RunPairing(args, std::cin, std::cout, std::cerr);
}
