// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "xgeo/core/XPt2D.h"

// Features of a check layer (see CheckLayer) formatted as text, so that
// several threads can each make their share of a layer, written afterwards
// in order. A feature is BeginFeature, its properties in order, then
// EndFeature; each feature's text starts with the separator that follows a
// previous feature, which the layer drops before its first.
class CheckFeatures {
 public:
  // Coordinates with the given decimals; text values converted to UTF-8
  // from charset.
  CheckFeatures(const std::string& charset, int decimals)
      : charset_(charset), decimals_(decimals) {}

  // A line through the points; null geometry when any coordinate is not
  // finite or fewer than two points are given.
  void BeginFeature(const XPt2D* line, std::size_t count);
  void Text(const char* name, const std::string& value);
  // A text value already made by Quote: values shared by many features are
  // converted once.
  void Quoted(const char* name, const std::string& quoted);
  // value converted to UTF-8, escaped and quoted, as Text writes it.
  std::string Quote(const std::string& value);
  // A number with the given decimals; null when it is not finite.
  void Number(const char* name, double value, int decimals);
  void Integer(const char* name, int64_t value);
  void Null(const char* name);
  void EndFeature() { text_ += "}}"; }

  // The features made since the last Clear, each after its separator.
  const std::string& Formatted() const { return text_; }
  std::size_t Count() const { return count_; }
  void Clear() {
    text_.clear();
    count_ = 0;
  }

  // What goes between two features.
  static constexpr const char* kSeparator = ",\r\n";
  static constexpr std::size_t kSeparatorSize = 3;

 private:
  void Name(const char* name);

  std::string charset_;
  int decimals_;
  std::string text_;
  std::size_t count_ = 0;
  bool first_property_ = true;
  std::string utf8_;  // a text value converted
};

// value as a JSON string (quotes included) once converted from charset to
// UTF-8 (see AppendUtf8).
std::string JsonString(const std::string& value, const std::string& charset);
