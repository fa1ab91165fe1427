#include "pairing/PairingDriver.h"

// Placeholder until the pairing itself is built: complete settings end the run
// successfully.
int RunPairingDriver(const PairingSettings& /*settings*/, std::ostream& /*out*/,
                     std::ostream& /*err*/) {
  return 0;
}
