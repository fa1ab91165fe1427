// SPDX-License-Identifier: MIT
#include "xgeo/xml/XNodeXML.h"

#include <utility>
#include <vector>

XNodeXML::XNodeXML(std::string name, std::string text)
    : name_(std::move(name)), text_(std::move(text)) {}

XNodeXML::~XNodeXML() {
  ClearChildren();
}

XNodeXML::XNodeXML(const XNodeXML& other) : name_(other.name_), text_(other.text_) {
  // Level by level with a work list, so that the depth of the tree never
  // turns into depth of the call stack.
  std::vector<std::pair<const XNodeXML*, XNodeXML*>> work{{&other, this}};
  while (!work.empty()) {
    const auto [source, dest] = work.back();
    work.pop_back();
    for (const XNodeXML& child : source->children_) {
      XNodeXML& copy = dest->children_.emplace_back(child.name_, child.text_);
      work.emplace_back(&child, &copy);
    }
  }
}

XNodeXML& XNodeXML::operator=(const XNodeXML& other) {
  if (this == &other) return *this;
  // Copy first: the source may be one of the children about to be dropped.
  XNodeXML copy(other);
  ClearChildren();
  name_ = std::move(copy.name_);
  text_ = std::move(copy.text_);
  children_ = std::move(copy.children_);
  return *this;
}

XNodeXML::XNodeXML(XNodeXML&& other) noexcept = default;

XNodeXML& XNodeXML::operator=(XNodeXML&& other) noexcept {
  if (this == &other) return *this;
  XNodeXML taken(std::move(other));
  ClearChildren();
  name_ = std::move(taken.name_);
  text_ = std::move(taken.text_);
  children_ = std::move(taken.children_);
  return *this;
}

XNodeXML& XNodeXML::AddChild(XNodeXML child) {
  children_.push_back(std::move(child));
  return children_.back();
}

void XNodeXML::ClearChildren() {
  // Descendants are moved into one flat queue before they die, so that a very
  // deep tree is released without one stack frame per level.
  std::list<XNodeXML> pending;
  pending.splice(pending.end(), children_);
  while (!pending.empty()) {
    pending.splice(pending.end(), pending.front().children_);
    pending.pop_front();
  }
}
