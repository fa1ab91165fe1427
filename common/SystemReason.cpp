// SPDX-License-Identifier: MIT
#include "common/SystemReason.h"

#include <cerrno>

// Turns an errno value into a short French phrase without accents; codes that mean the same to the
// user share one phrase, and a code with no case of its own is given by number.
std::string SystemReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "droits insuffisants (repertoire en lecture seule ?)";
    case EROFS:
      return "systeme de fichiers en lecture seule";
    case ENOSPC:
#ifdef EDQUOT
    // Not every platform defines EDQUOT; an exceeded quota reads as a full disk.
    case EDQUOT:
#endif
      return "disque plein";
    case ENOENT:
      return "repertoire absent";
    case ENOTDIR:
      return "un element du chemin n'est pas un repertoire";
    case ELOOP:
      return "lien symbolique, jamais suivi";
    case EISDIR:
      return "c'est un repertoire";
    case ENAMETOOLONG:
      return "nom trop long";
    case EMFILE:
    case ENFILE:
      return "trop de fichiers ouverts";
    default:
      return "erreur systeme " + std::to_string(error);
  }
}
