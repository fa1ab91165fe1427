// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "xgeo/xml/XNodeXML.h"

// A cursor on an XML element tree that answers path queries such as
// "/xgeoclass/name". The first segment of a path names the node the cursor
// stands on; the following segments descend through its children.
//
// A parser either owns a tree (its root) and stands on it, or was derived by
// Find/FindAll and stands on a node of its origin's tree: the origin must
// outlive every parser derived from it.
class XParserXML {
 public:
  XParserXML() = default;
  // Takes the tree and stands on its root.
  explicit XParserXML(XNodeXML root);
  virtual ~XParserXML() = default;
  // Deep-copies the root; the current node reference and the context are
  // copied as they are.
  XParserXML(const XParserXML& other) = default;
  XParserXML& operator=(const XParserXML& other) = default;
  XParserXML(XParserXML&& other) noexcept = default;
  XParserXML& operator=(XParserXML&& other) noexcept = default;

  // A parser standing on the index-th node matching the path; when nothing
  // matches it stands on its own empty root (IsEmpty is true).
  XParserXML Find(const std::string& path, uint32_t index = 0) const;
  // Appends one parser per node matching the path, in document order, and
  // returns the new size of the list.
  uint32_t FindAll(const std::string& path, std::vector<XParserXML>& found) const;
  bool Exists(const std::string& path, uint32_t index = 0) const;

  // Text of the node found, empty when none. Among several children only
  // those with a non-empty text are counted by the index.
  std::string ReadString(const std::string& path, uint32_t index = 0) const;
  // Numbers read as the C library's scan would ("%d", "%u", "%lf"): leading
  // blanks skipped, 0 when the path is missing or the text is not a number.
  // Values beyond the range of the type give its nearest limit.
  int ReadInt(const std::string& path) const;
  uint32_t ReadUInt(const std::string& path) const;
  double ReadDouble(const std::string& path, uint32_t index = 0) const;
  bool ReadBool(const std::string& path) const { return ReadInt(path) != 0; }

  // The node stood on has no name, no text and no child.
  bool IsEmpty() const { return Current().IsEmpty(); }

  // The node stood on: the current node, or the root when there is none.
  const XNodeXML& Current() const { return current_ != nullptr ? *current_ : root_; }
  const XNodeXML& Root() const { return root_; }

  const std::string& Context() const { return context_; }
  void SetContext(std::string context) { context_ = std::move(context); }

 private:
  XParserXML(const XNodeXML* current, const std::string& context);

  XNodeXML root_;                      // owned
  const XNodeXML* current_ = nullptr;  // not owned: a node of the origin's tree; null = root_
  std::string context_;
};
