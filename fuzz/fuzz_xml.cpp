// SPDX-License-Identifier: MIT
// XML loading and the model readers: load the text, read every element kind
// from it, and write what was read back: the writers' output must always load
// again (escaping of names and values).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "xgeo/core/XAffinity2D.h"
#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPolygone2D.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/xml/XmlLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  XParserXML parser;
  if (!XmlLoadString(std::string(reinterpret_cast<const char*>(data), size), parser)) return 0;

  XGeoLayer layer;
  XGeoClass cls;
  XAffinity2D affinity;
  XPolygone2D polygon;
  XFrame frame;
  (void)cls.XmlRead(&parser, 0, nullptr);
  (void)affinity.XmlRead(&parser, 0, nullptr);
  (void)polygon.XmlRead(&parser, 0, nullptr);
  (void)frame.XmlRead(&parser, 1, nullptr);
  if (!layer.XmlRead(&parser, 0, nullptr)) return 0;

  std::ostringstream out;
  (void)layer.XmlWrite(&out);
  XParserXML again;
  if (!XmlLoadString(out.str(), again)) std::abort();
  XGeoLayer back;
  if (!back.XmlRead(&again, 0, nullptr) || back.Classes().size() != layer.Classes().size())
    std::abort();
  return 0;
}
