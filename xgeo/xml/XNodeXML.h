// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <utility>

// One element of an XML tree: its name, its character content and its child
// elements in document order. A node owns its children; copies are deep.
class XNodeXML {
 public:
  XNodeXML() = default;
  XNodeXML(std::string name, std::string text);
  virtual ~XNodeXML();
  XNodeXML(const XNodeXML& other);
  // Drops this node's children, then copies name, text and a deep copy of the
  // other's children. Safe when the other node lies inside this one.
  XNodeXML& operator=(const XNodeXML& other);
  XNodeXML(XNodeXML&& other) noexcept;
  XNodeXML& operator=(XNodeXML&& other) noexcept;

  const std::string& Name() const { return name_; }
  const std::string& Text() const { return text_; }
  void SetName(std::string name) { name_ = std::move(name); }
  void SetText(std::string text) { text_ = std::move(text); }

  const std::list<XNodeXML>& Children() const { return children_; }
  std::size_t NbChildren() const { return children_.size(); }
  // Appends a child and returns the stored copy (its address stays valid for
  // the life of this node).
  XNodeXML& AddChild(XNodeXML child);
  void ClearChildren();

  // Empty name, empty text and no child: what a failed search stands on.
  bool IsEmpty() const { return name_.empty() && text_.empty() && children_.empty(); }

 private:
  std::string name_;
  std::string text_;
  std::list<XNodeXML> children_;  // owned, document order
};
