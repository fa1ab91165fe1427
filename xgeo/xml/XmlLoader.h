// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "xgeo/xml/XParserXML.h"

// Builds the element tree of an XML text and puts a parser standing on its
// document element into `parser`, so that a path's first segment names that
// element. Each node gets its element name, its character data (direct text
// and CDATA, entities decoded, blanks around it removed) and its child
// elements in order; attributes, comments and processing instructions are
// not kept.
//
// On malformed or unreadable input, `parser` is left unchanged, `error` (when
// not null) receives a French message giving the place of the fault, and the
// result is false.
[[nodiscard]] bool XmlLoadString(const std::string& text, XParserXML& parser,
                                 std::string* error = nullptr);
[[nodiscard]] bool XmlLoadFile(const std::string& path, XParserXML& parser,
                               std::string* error = nullptr);

// Elements nested deeper than this are refused: the tree is walked and copied
// recursively.
constexpr unsigned kXmlMaxDepth = 512;
