/*
 * Copies the arguments into strings and returns RunMover's result as exit status.
 */
#include <iostream>

#include "mover/MoverApp.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return RunMover(args, std::cin, std::cout, std::cerr);
}
