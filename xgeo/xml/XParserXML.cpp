// SPDX-License-Identifier: MIT
#include "xgeo/xml/XParserXML.h"

#include <utility>

#include "xgeo/xml/XmlText.h"

namespace {

// Splits "/first/rest..." into "first" and "/rest..." (empty when there is
// no further segment). False when the path does not start with '/'.
bool SplitPath(const std::string& path, std::string& first, std::string& rest) {
  if (path.empty() || path[0] != '/') return false;
  // The search starts after the leading slash: "/a/b" gives first "a" and rest "/b". The rest
  // keeps its slash so that it can be split again.
  const std::size_t next = path.find('/', 1);
  if (next == std::string::npos) {
    first = path.substr(1);
    rest.clear();
  } else {
    first = path.substr(1, next - 1);
    rest = path.substr(next);
  }
  return true;
}

// The index-th match of the path from this node. Each child contributes at
// most its own first match; with non_empty set, only matches carrying text
// are counted.
const XNodeXML* FindNode(const XNodeXML& node, const std::string& path, uint32_t index,
                         bool non_empty) {
  std::string first;
  std::string rest;
  if (!SplitPath(path, first, rest)) return nullptr;
  // The first segment names the starting node itself, not one of its children.
  if (first != node.Name()) return nullptr;
  // A path that ends here means this node, whatever the index; the caller's loop checks its text.
  if (rest.empty()) return &node;
  uint32_t count = 0;
  for (const XNodeXML& child : node.Children()) {
    // The index counts children of this level only, so deeper levels are asked for their match 0.
    // If the first b holds two c and the second holds one, index 1 of "/a/b/c" is the c of the
    // second b.
    const XNodeXML* found = FindNode(child, rest, 0, non_empty);
    if (found == nullptr) continue;
    if (non_empty && found->Text().empty()) continue;
    if (count == index) return found;
    ++count;
  }
  return nullptr;
}

// Unlike FindNode, gathers every match below each child, in document order.
void CollectNodes(const XNodeXML& node, const std::string& path,
                  std::vector<const XNodeXML*>& found) {
  std::string first;
  std::string rest;
  if (!SplitPath(path, first, rest)) return;
  if (first != node.Name()) return;
  if (rest.empty()) {
    found.push_back(&node);
    return;
  }
  for (const XNodeXML& child : node.Children())
    CollectNodes(child, rest, found);
}

}  // namespace

XParserXML::XParserXML(XNodeXML root) : root_(std::move(root)) {}

// Refers to the found node without copying it, so the tree must outlive this parser. The pointer
// is null after a failed search.
XParserXML::XParserXML(const XNodeXML* current, const std::string& context)
    : current_(current), context_(context) {}

XParserXML XParserXML::Find(const std::string& path, uint32_t index) const {
  return XParserXML(FindNode(Current(), path, index, false), context_);
}

uint32_t XParserXML::FindAll(const std::string& path, std::vector<XParserXML>& found) const {
  std::vector<const XNodeXML*> nodes;
  CollectNodes(Current(), path, nodes);
  for (const XNodeXML* node : nodes)
    found.push_back(XParserXML(node, context_));
  // Matches are appended, so the returned count includes entries that were in the vector before
  // the call.
  return static_cast<uint32_t>(found.size());
}

// Elements without text count here, whereas ReadString skips them, so the same index can mean
// different elements in the two.
bool XParserXML::Exists(const std::string& path, uint32_t index) const {
  return FindNode(Current(), path, index, false) != nullptr;
}

std::string XParserXML::ReadString(const std::string& path, uint32_t index) const {
  const XNodeXML* node = FindNode(Current(), path, index, true);
  // A missing element and one without text both read as an empty string.
  return node != nullptr ? node->Text() : std::string();
}

int XParserXML::ReadInt(const std::string& path) const {
  return XmlTextToInt(ReadString(path, 0));
}

uint32_t XParserXML::ReadUInt(const std::string& path) const {
  return XmlTextToUInt(ReadString(path, 0));
}

double XParserXML::ReadDouble(const std::string& path, uint32_t index) const {
  return XmlTextToDouble(ReadString(path, index));
}
