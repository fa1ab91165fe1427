// SPDX-License-Identifier: MIT
#pragma once

// The library's version, "major.minor" as its CMake package gives it
// (find_package(xgeo 1)).
[[nodiscard]] const char* XGeoVersion();
