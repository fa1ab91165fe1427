#include "xgeo/projections/XGeodDispatcher.h"

#include "xgeo/projections/XWebMercator.h"

namespace {

constexpr int32_t kWebMercator = 100;

// Built before main and destroyed at exit; their constructors only use
// compile-time constants.
XLambert g_lambert;
XDomGeod g_dom;
XNCGeod g_nc;

bool IsIgn72Nea74Pair(int32_t from, int32_t to) {
  return (from == 110 && to == 111) || (from == 111 && to == 110);
}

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
  if (from <= 20 && to <= 20) {
    return g_lambert.SetSystems(from, to) && g_lambert.Convert(x, y, xout, yout, h);
  }
  if (g_dom.SetSystems(from, to)) return g_dom.Convert(x, y, xout, yout, h);
  if (IsIgn72Nea74Pair(from, to)) return false;
  if (g_nc.SetSystems(from, to)) return g_nc.Convert(x, y, xout, yout, h);
  XWebMercator web_mercator;
  if (from == kWebMercator) {
    double lambda = 0.0;
    double phi = 0.0;
    web_mercator.SetPair(kWebMercator, 0);
    if (!web_mercator.Convert(x, y, lambda, phi, h)) return false;
    return ConvertCoordinates(0, to, lambda, phi, xout, yout, h);
  }
  if (to == kWebMercator) {
    double lambda = 0.0;
    double phi = 0.0;
    if (!ConvertCoordinates(from, 0, x, y, lambda, phi, h)) return false;
    web_mercator.SetPair(0, kWebMercator);
    return web_mercator.Convert(lambda, phi, xout, yout, h);
  }
  return false;
}
