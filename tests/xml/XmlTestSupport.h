// SPDX-License-Identifier: MIT
#pragma once

// Helpers of the XML tests: a sink that records what it is told, and a
// parser loaded from a text.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "xgeo/core/XError.h"
#include "xgeo/xml/XParserXML.h"
#include "xgeo/xml/XmlLoader.h"

namespace xgeo_test {

class RecordingError : public XError {
 public:
  void Error(const char* message, int code) override {
    XError::Error(message, code);
    messages.emplace_back(message, code);
  }
  std::vector<std::pair<std::string, int>> messages;
};

inline XParserXML Parse(const std::string& text) {
  XParserXML parser;
  std::string error;
  const bool ok = XmlLoadString(text, parser, &error);
  EXPECT_TRUE(ok) << error << "\n" << text;
  return parser;
}

}  // namespace xgeo_test
