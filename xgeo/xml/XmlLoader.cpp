// SPDX-License-Identifier: MIT
#include "xgeo/xml/XmlLoader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

// Turns XML text, or the bytes of a file, into an XNodeXML tree held by an XParserXML. XmlLoadFile
// reads the bytes and hands them to XmlLoadString, which parses them with pugixml, requires a
// single top-level element and has BuildNode copy it recursively. Failures go through Fail with a
// French message, which for parse errors combines Place and StatusText. The caller's parser is
// assigned only once the whole tree is built, so a failed load leaves it as it was.
const char* StatusText(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_out_of_memory:
      return "mémoire insuffisante";
    case pugi::status_unrecognized_tag:
      return "balise non reconnue";
    case pugi::status_bad_pi:
      return "déclaration ou instruction de traitement incorrecte";
    case pugi::status_bad_comment:
      return "commentaire incorrect";
    case pugi::status_bad_cdata:
      return "section CDATA incorrecte";
    case pugi::status_bad_doctype:
      return "déclaration de type de document incorrecte";
    case pugi::status_bad_pcdata:
      return "texte incorrect";
    case pugi::status_bad_start_element:
      return "balise ouvrante incorrecte";
    case pugi::status_bad_attribute:
      return "attribut incorrect";
    case pugi::status_bad_end_element:
      return "balise fermante incorrecte";
    case pugi::status_end_element_mismatch:
      return "balises ouvrante et fermante sans correspondance";
    case pugi::status_no_document_element:
      return "aucun élément";
    default:
      return "erreur interne de l'analyseur";
  }
}

// 1-based line and column of a byte offset, for the message.
std::string Place(const std::string& text, std::ptrdiff_t offset) {
  std::size_t line = 1;
  std::size_t column = 1;
  const std::size_t end = offset < 0 ? 0 : std::min(text.size(), static_cast<std::size_t>(offset));
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "ligne " + std::to_string(line) + ", colonne " + std::to_string(column);
}

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  // Without this return, blank text would pass npos to substr as its start, which throws.
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// Copies one element and its descendants; false when nesting goes past the limit.
bool BuildNode(const pugi::xml_node& element, unsigned depth, XNodeXML& node) {
  // The document element has depth 1, so 512 levels pass and an element at level 513 is refused.
  if (depth > kXmlMaxDepth) return false;
  node.SetName(element.name());
  std::string text;
  for (const pugi::xml_node& child : element.children()) {
    switch (child.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        // Text split by child elements or CDATA sections is gathered into one string: the pieces "
        // a " and " c " end as "a  c", since only the outer blanks are trimmed.
        text += child.value();
        break;
      case pugi::node_element:
        // The child is added empty, then filled in place through the reference from AddChild; a
        // refusal at a deeper level ends the whole walk.
        if (!BuildNode(child, depth + 1, node.AddChild(XNodeXML()))) return false;
        break;
      default:
        break;
    }
  }
  node.SetText(Trimmed(text));
  return true;
}

bool Fail(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return false;
}

}  // namespace

bool XmlLoadString(const std::string& text, XParserXML& parser, std::string* error) {
  try {
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
      return Fail(error, "XML mal formé (" + Place(text, result.offset) +
                             ") : " + StatusText(result.status));
    }
    std::size_t elements = 0;
    for (const pugi::xml_node& child : document.children()) {
      if (child.type() == pugi::node_element) ++elements;
    }
    // pugixml accepts several top-level elements, whereas the tree has one root. With none at all,
    // the parse has already failed with status_no_document_element.
    if (elements != 1) return Fail(error, "XML mal formé : plusieurs éléments racine");
    XNodeXML root;
    if (!BuildNode(document.document_element(), 1, root)) {
      return Fail(error, "XML refusé : plus de " + std::to_string(kXmlMaxDepth) +
                             " niveaux d'éléments imbriqués");
    }
    parser = XParserXML(std::move(root));
    return true;
  } catch (const std::exception&) {
    return Fail(error, "XML non chargé : mémoire insuffisante");
  }
}

bool XmlLoadFile(const std::string& path, XParserXML& parser, std::string* error) {
  // Binary mode keeps line endings and any byte order mark as stored, for the encoding detection
  // in load_buffer.
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "Impossible d'ouvrir le fichier XML " + path);
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return Fail(error, "Impossible de lire le fichier XML " + path);
  }
  if (in.bad()) return Fail(error, "Impossible de lire le fichier XML " + path);
  if (!XmlLoadString(text, parser, error)) {
    // XmlLoadString has filled the message by now, so the path goes in front of it.
    if (error != nullptr) *error = path + " : " + *error;
    return false;
  }
  return true;
}
