#include "pairing/PairingApp.h"

int RunPairing(const std::vector<std::string>& /*args*/, std::istream& /*in*/, std::ostream& out,
               std::ostream& /*err*/) {
  out << "TarvoPairing version 1.6\n";
  return 0;
}
