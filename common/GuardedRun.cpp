// SPDX-License-Identifier: MIT
#include "common/GuardedRun.h"

#include <exception>
#include <new>
#include <system_error>

namespace {

// Turns an exception that escapes the work into one French line on the stream and a failure
// status; this text ends each of those messages.
constexpr char kKept[] = " ; les resultats precedents restent en place.\n";

}  // namespace

int GuardedRun(const std::function<int()>& run, std::ostream& err) {
  // Handlers are tried in order: the derived types must stay ahead of std::exception, which would
  // otherwise catch them.
  try {
    return run();
  } catch (const std::bad_alloc&) {
    err << "Memoire insuffisante : traitement interrompu" << kKept;
  } catch (const std::system_error& e) {
    err << "Erreur du systeme (" << e.code().value() << ") : traitement interrompu" << kKept;
  } catch (const std::exception& e) {
    err << "Erreur inattendue (" << e.what() << ") : traitement interrompu" << kKept;
  } catch (...) {
    err << "Erreur inattendue : traitement interrompu" << kKept;
  }
  err.flush();
  return GUARDED_RUN_FAILURE;
}
