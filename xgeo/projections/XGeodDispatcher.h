#pragma once

#include <cstdint>

#include "xgeo/projections/XDomGeod.h"
#include "xgeo/projections/XLambert.h"
#include "xgeo/projections/XNCGeod.h"

// Converts a point between two catalogue systems, routing the pair to the
// converter that handles it: mainland systems (0 to 20), overseas departments,
// New Caledonia, and Web Mercator (100) through geographic coordinates.
// Geographic coordinates (system 0) are in radians. False when no converter
// handles the pair.
[[nodiscard]] bool ConvertCoordinates(int32_t from, int32_t to, double x, double y, double& xout,
                                      double& yout, double h = 0.0);

// The process-wide converters the dispatcher uses; they keep the parameters of
// their last pair, for one thread at a time.
XLambert& LambertConverter();
XDomGeod& DomConverter();
XNCGeod& NCConverter();
