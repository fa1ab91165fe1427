// SPDX-License-Identifier: MIT
#include "xgeo/core/XAffinity2D.h"

#include <cmath>

// Fits an affine transformation to point pairs by least squares. Estimate centres both lists on
// their means, sums the products of the offsets and solves for the coefficients in closed form.
// EstimateRobust calls it again after each dropped pair and measures residuals with the newest
// fit. Estimate can return true with non-finite coefficients, so IsFinite is a separate check.
bool XAffinity2D::IsFinite() const {
  return std::isfinite(Tx) && std::isfinite(Ty) && std::isfinite(R11) && std::isfinite(R12) &&
         std::isfinite(R21) && std::isfinite(R22);
}

bool XAffinity2D::Estimate(const std::vector<XPt2D>& target, const std::vector<XPt2D>& source) {
  const std::size_t n = source.size();
  if (target.size() != n || n < 3) return false;

  // Centred coordinates keep the normal equations well conditioned with
  // large map coordinates.
  double mx = 0.0, my = 0.0, tx = 0.0, ty = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    mx += source[i].x;
    my += source[i].y;
    tx += target[i].x;
    ty += target[i].y;
  }
  const double count = static_cast<double>(n);
  mx /= count;
  my /= count;
  tx /= count;
  ty /= count;

  double sxx = 0.0, syy = 0.0, sxy = 0.0, pxx = 0.0, pxy = 0.0, pyx = 0.0, pyy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = source[i].x - mx;
    const double dy = source[i].y - my;
    const double ex = target[i].x - tx;
    const double ey = target[i].y - ty;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
    pxx += ex * dx;
    pxy += ex * dy;
    pyx += ey * dx;
    pyy += ey * dy;
  }
  // No test on d: a singular system yields non-finite coefficients, which
  // callers detect with IsFinite.
  const double d = sxx * syy - sxy * sxy;
  // Cramer's rule, one 2 by 2 system per target axis with a shared matrix. With sxx = syy = 2/3,
  // sxy = -1/3, pxx = 4/3 and pxy = -2/3, d is 1/3, R11 is 2 and R12 is 0.
  R11 = (pxx * syy - sxy * pxy) / d;
  R12 = (sxx * pxy - sxy * pxx) / d;
  R21 = (pyx * syy - pyy * sxy) / d;
  R22 = (pyy * sxx - sxy * pyx) / d;
  // Needs the R values above; maps the source mean onto the target mean.
  Tx = tx - R11 * mx - R12 * my;
  Ty = ty - R21 * mx - R22 * my;
  return true;
}

std::size_t XAffinity2D::EstimateRobust(const std::vector<XPt2D>& target,
                                        const std::vector<XPt2D>& source, double k) {
  if (!Estimate(target, source)) return 0;
  std::vector<XPt2D> tgt(target);
  std::vector<XPt2D> src(source);
  for (;;) {
    // Residuals 1, 1, 1, 5 have mean 2, so k = 2 drops the last (5 > 4) and k = 3 keeps it.
    double sum = 0.0;
    double largest = 0.0;
    std::size_t worst = 0;
    for (std::size_t i = 0; i < src.size(); ++i) {
      const XPt2D p = Apply(src[i]);
      const double ex = p.x - tgt[i].x;
      const double ey = p.y - tgt[i].y;
      const double r = std::sqrt(ex * ex + ey * ey);
      sum += r;
      if (i == 0 || r > largest) {
        largest = r;
        worst = i;
      }
    }
    // Written so that a NaN residual also stops the loop.
    if (!(largest > k * (sum / static_cast<double>(src.size())))) return src.size();
    tgt.erase(tgt.begin() + static_cast<std::ptrdiff_t>(worst));
    src.erase(src.begin() + static_cast<std::ptrdiff_t>(worst));
    // Fails once fewer than 3 pairs remain; the coefficients are then still those of the previous
    // fit.
    if (!Estimate(tgt, src)) return 0;
  }
}
