#include "mover/XTrigField.h"

#include <cmath>
#include <memory>

#include "mover/XDelaunay.h"
#include "mover/XTrigVector.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Below this distance the point is taken to be the known vertex itself.
constexpr double kSnapDistance = 0.01;

double Distance(const XPt2D& a, const XPt2D& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

void AppendPolygons(XGeoClass* cls, std::vector<XGeoVector*>& out) {
  if (cls == nullptr) return;
  for (XGeoVector* f : cls->Features()) {
    if (f->NbPt() >= 3) out.push_back(f);
  }
}

bool InTriangle(const XPt2D& q, const XPt2D& p1, const XPt2D& p2, const XPt2D& p3) {
  if (p1.x > q.x && p2.x > q.x && p3.x > q.x) return false;
  if (p1.x < q.x && p2.x < q.x && p3.x < q.x) return false;
  if (p1.y > q.y && p2.y > q.y && p3.y > q.y) return false;
  if (p1.y < q.y && p2.y < q.y && p3.y < q.y) return false;
  const double c12 = (p2.x - p1.x) * (q.y - p1.y) - (p2.y - p1.y) * (q.x - p1.x);
  const double c23 = (p3.x - p2.x) * (q.y - p2.y) - (p3.y - p2.y) * (q.x - p2.x);
  const double c31 = (p1.x - p3.x) * (q.y - p3.y) - (p1.y - p3.y) * (q.x - p3.x);
  // Strict signs: a point on an edge or a corner is in no triangle.
  return c23 * c12 > 0.0 && c23 * c31 > 0.0;
}

}  // namespace

void XTrigField::AddClasses(XGeoClass* first, XGeoClass* second) {
  AppendPolygons(first, features_);
  AppendPolygons(second, features_);
}

XPt2D XTrigField::Move(const XPt2D& q, double margin) {
  if (features_.size() < 2) return q;

  XDelaunay delaunay;
  std::vector<std::unique_ptr<XTrigVector>> vectors;
  std::vector<XGeoVector*>& items = delaunay.Items();

  for (std::size_t c = 0; c + 1 < features_.size(); c += 2) {
    XGeoVector* before = features_[c];
    XGeoVector* after = features_[c + 1];
    if (before->NbPt() != after->NbPt()) continue;

    XFrame f = before->Frame();
    if (!f.IsEmpty()) {
      f = XFrame(f.xmin - margin, f.ymin - margin, f.xmax + margin, f.ymax + margin);
    }
    if (q.x < f.xmin || q.y < f.ymin || q.x > f.xmax || q.y > f.ymax) continue;

    // Whatever is loaded here is unloaded again when the pair is done.
    const XGeoLoadGuard before_load(before, XGeoLoadGuard::TwoD);
    if (!before_load.Ok()) continue;
    const XGeoLoadGuard after_load(after, XGeoLoadGuard::TwoD);
    if (!after_load.Ok()) continue;

    const unsigned nb = before->NbPt();
    for (unsigned j = 0; j < nb; ++j) {
      const XPt2D b = before->Pt(j);
      const XPt2D a = after->Pt(j);
      if (Distance(q, b) < kSnapDistance) return a;
      auto vector = std::make_unique<XTrigVector>(b, a);
      delaunay.FreeTables();
      bool known = false;
      for (const XGeoVector* item : items) {
        const XFrame g = item->Frame();
        if (g.xmin == b.x && g.ymax == b.y) {
          known = true;
          break;
        }
      }
      if (!known) items.push_back(vector.get());
      vectors.push_back(std::move(vector));
    }
  }

  // A failed triangulation leaves no triangle: q stays where it is.
  (void)delaunay.Triangulate();

  const std::vector<XPt2D>& pts = delaunay.Points();
  const std::vector<XDelaunay::Triangle>& tris = delaunay.Triangles();
  for (int32_t t = 0; t < delaunay.TriangleCount(); ++t) {
    const XDelaunay::Triangle& tri = tris[t];
    if (!InTriangle(q, pts[tri.a], pts[tri.b], pts[tri.c])) continue;
    const auto* v1 = static_cast<const XTrigVector*>(items[tri.a]);
    const auto* v2 = static_cast<const XTrigVector*>(items[tri.b]);
    const auto* v3 = static_cast<const XTrigVector*>(items[tri.c]);
    const double w1 = 1.0 / Distance(q, v1->Before());
    const double w2 = 1.0 / Distance(q, v2->Before());
    const double w3 = 1.0 / Distance(q, v3->Before());
    const double sum = w1 + w2 + w3;
    const double dx =
        (w3 * (v3->after_x - v3->Before().x) +
         (w2 * (v2->after_x - v2->Before().x) + w1 * (v1->after_x - v1->Before().x))) /
        sum;
    const double dy =
        (w3 * (v3->after_y - v3->Before().y) +
         (w2 * (v2->after_y - v2->Before().y) + w1 * (v1->after_y - v1->Before().y))) /
        sum;
    return XPt2D(q.x + dx, q.y + dy);
  }
  return q;
}
