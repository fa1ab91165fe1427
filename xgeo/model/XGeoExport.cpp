// GeoJSON and XML texts of a feature.

#include <ostream>

#include "xgeo/model/XGeoVector.h"

bool XGeoVector::WriteGeoJson(std::ostream* /*out*/,
                              const std::vector<std::string>* /*attributes*/) {
  return false;
}
bool XGeoVector::XmlWrite(std::ostream* /*out*/) {
  return true;
}
