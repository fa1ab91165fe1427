// Human-readable descriptions of a feature: type name and HTML page.

#include <ostream>

#include "xgeo/model/XGeoVector.h"

std::string XGeoVector::TypeName() const {
  return std::string();
}
bool XGeoVector::WriteHtml(std::ostream* /*out*/) {
  return false;
}
