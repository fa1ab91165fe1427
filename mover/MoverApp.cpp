#include "mover/MoverApp.h"

int RunMover(const std::vector<std::string>& /*args*/, std::istream& /*in*/, std::ostream& out,
             std::ostream& /*err*/) {
  out << "TarvoMover\n";
  return 0;
}
