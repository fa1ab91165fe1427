// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "xgeo/projections/XDomGeod.h"
#include "xgeo/projections/XLambert.h"
#include "xgeo/projections/XNCGeod.h"

// Converts a point between two catalogue systems, routing the pair to the
// converter that handles it: mainland systems (0 to 20), overseas departments,
// New Caledonia, and Web Mercator (100) through geographic coordinates.
// Geographic coordinates (system 0) are in radians. False when no converter
// handles the pair. Safe to call from several threads: the process-wide
// converters below are used under one lock, a conversion at a time.
[[nodiscard]] bool ConvertCoordinates(int32_t from, int32_t to, double x, double y, double& xout,
                                      double& yout, double h = 0.0);

// The process-wide converters the dispatcher uses. Each keeps the parameters
// of its last pair in itself: not safe to share between threads. A caller
// that uses one directly does so from one thread at a time, and while no
// other thread calls ConvertCoordinates.
XLambert& LambertConverter();
XDomGeod& DomConverter();
XNCGeod& NCConverter();
