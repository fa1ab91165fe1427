// XML persistence of the model's containers, schema, attributes and
// representation.

#include <ostream>

#include "xgeo/model/XGeoAttribut.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoMap.h"
#include "xgeo/model/XGeoRepres.h"
#include "xgeo/model/XGeoSchema.h"

bool XGeoAttribut::XmlRead(XParserXML* /*parser*/, uint32_t /*num*/, XError* /*error*/) {
  return true;
}
bool XGeoAttribut::XmlWrite(std::ostream* /*out*/) {
  return true;
}

bool XGeoSchema::XmlRead(XParserXML* /*parser*/, uint32_t /*num*/, XError* /*error*/) {
  return true;
}
bool XGeoSchema::XmlWrite(std::ostream* /*out*/) {
  return true;
}

bool XGeoRepres::XmlRead(XParserXML* /*parser*/, uint32_t /*num*/, XError* /*error*/) {
  return true;
}
bool XGeoRepres::XmlWrite(std::ostream* /*out*/) {
  return true;
}

bool XGeoClass::XmlRead(XParserXML* /*parser*/, uint32_t /*num*/, XError* /*error*/) {
  return true;
}
bool XGeoClass::XmlWrite(std::ostream* /*out*/) {
  return true;
}

bool XGeoLayer::XmlRead(XParserXML* /*parser*/, uint32_t /*num*/, XError* /*error*/) {
  return true;
}
bool XGeoLayer::XmlWrite(std::ostream* /*out*/) {
  return true;
}

bool XGeoMap::XmlWrite(std::ostream* /*out*/) {
  return true;
}
