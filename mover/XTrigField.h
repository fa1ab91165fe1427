#pragma once

#include <vector>

#include "xgeo/core/XPt2D.h"

class XGeoClass;
class XGeoVector;

// The known displacements of every parcel and sheet vertex, used where a point
// lies inside a sheet but in no parcel: the vertices of the pairs around the
// point are triangulated and the point moves by the inverse-distance mean of
// the displacements at the corners of its triangle.
class XTrigField {
 public:
  // Appends the features of the first class with 3 vertices or more, then
  // those of the second; positions 2c and 2c + 1 of the whole list form pair c
  // (before, after).
  void AddClasses(XGeoClass* first, XGeoClass* second);

  // New position of q. Only pairs whose before frame, widened by margin,
  // contains q take part. Polygons are left in the loaded state they were in.
  XPt2D Move(const XPt2D& q, double margin);

  std::vector<XGeoVector*>& Features() { return features_; }
  const std::vector<XGeoVector*>& Features() const { return features_; }

 private:
  std::vector<XGeoVector*> features_;  // pointers not owned
};
