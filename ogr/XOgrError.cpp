// SPDX-License-Identifier: MIT
#include "ogr/XOgrError.h"

#include <cpl_error.h>
#include <gdal.h>
#include <sqlite3.h>

#include <mutex>

namespace {

void CPL_STDCALL Keep(CPLErr level, CPLErrorNum /*number*/, const char* message) {
  if (level < CE_Failure || message == nullptr) return;
  auto* capture = static_cast<XOgrErrorCapture*>(CPLGetErrorHandlerUserData());
  if (capture != nullptr) capture->Add(message);
}

}  // namespace

XOgrErrorCapture::XOgrErrorCapture() {
  CPLPushErrorHandlerEx(Keep, this);
}

XOgrErrorCapture::~XOgrErrorCapture() {
  CPLPopErrorHandler();
}

void XOgrErrorCapture::Add(const char* message) {
  if (!text_.empty()) text_ += "; ";
  text_ += message;
}

void OgrRegisterDrivers() {
  static std::once_flag once;
  std::call_once(once, [] { GDALAllRegister(); });
}

void OgrTurnOffSqliteMemoryCount() {
  // SQLite counts the memory it holds under one process-wide lock taken
  // at every allocation: two GeoPackages written side by side (the
  // pairing's layers, the mover's writer beside its readers) wait on it
  // for a tenth of their time. The count can only be set for the whole
  // process, before SQLite starts (refused, and harmless, after), so the
  // programs ask for it first thing; a library user keeps SQLite's default.
  (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}
