// SPDX-License-Identifier: MIT
#include "xgeo/projections/XGeodDispatcher.h"

#include <mutex>

#include "xgeo/projections/XProjectionCatalog.h"
#include "xgeo/projections/XWebMercator.h"

namespace {

// Built before main and destroyed at exit; their constructors only use
// compile-time constants.
XLambert g_lambert;
XDomGeod g_dom;
XNCGeod g_nc;
// Held during a conversion: SetSystems then Convert change a converter.
// Recursive, since a Web Mercator pair converts through geographic
// coordinates with ConvertCoordinates again.
std::recursive_mutex g_converting;

}  // namespace

XLambert& LambertConverter() {
  return g_lambert;
}
XDomGeod& DomConverter() {
  return g_dom;
}
XNCGeod& NCConverter() {
  return g_nc;
}

bool ConvertCoordinates(int32_t from, int32_t to, double x, double y, double& xout, double& yout,
                        double h) {
  const std::lock_guard<std::recursive_mutex> lock(g_converting);
  if (from <= PROJECTION_MAINLAND_LAST && to <= PROJECTION_MAINLAND_LAST) {
    return g_lambert.SetSystems(from, to) && g_lambert.Convert(x, y, xout, yout, h);
  }
  if (g_dom.SetSystems(from, to)) return g_dom.Convert(x, y, xout, yout, h);
  if (XNCGeod::IsIgn72Nea74Pair(from, to)) return false;
  if (g_nc.SetSystems(from, to)) return g_nc.Convert(x, y, xout, yout, h);
  if (from != PROJECTION_WEB_MERCATOR && to != PROJECTION_WEB_MERCATOR) return false;
  // Web Mercator routes its own pairs through geographic coordinates.
  XWebMercator web_mercator;
  web_mercator.SetPair(from, to);
  return web_mercator.Convert(x, y, xout, yout, h);
}
