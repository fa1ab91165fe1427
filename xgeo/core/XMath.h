// SPDX-License-Identifier: MIT
#pragma once

// The one value of pi the library and both programs use; angles typed in
// degrees are held in radians through it, so every module must agree on the
// same double to print the same decimals.
constexpr double XGEO_PI = 3.141592653589793;
