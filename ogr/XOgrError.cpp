// SPDX-License-Identifier: MIT
#include "ogr/XOgrError.h"

#include <cpl_error.h>
#include <gdal.h>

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
