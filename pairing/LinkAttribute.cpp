// SPDX-License-Identifier: MIT
#include "pairing/LinkAttribute.h"

#include "xgeo/core/XText.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

namespace {

std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

std::string ResolveLinkAttribute(const XGeoClass& cls, const std::string& path,
                                 const std::string& name, std::ostream& out, std::ostream& err) {
  std::vector<std::string> names;
  std::vector<std::string> same_but_case;
  for (const XGeoAttribut& attribute : cls.Schema().Attributes()) {
    // An exact match wins at once, even after case variants were collected: for "ID" in a table
    // holding "id" then "ID", the result is "ID" and nothing is printed.
    if (attribute.name == name) return name;
    names.push_back(attribute.name);
    if (TextToLower(attribute.name) == TextToLower(name)) same_but_case.push_back(attribute.name);
  }
  // Two or more variants are never chosen between: "Id" and "ID" for a requested "id" fall through
  // to the ambiguity message.
  if (same_but_case.size() == 1) {
    out << "Attribut lien " << name << " lu dans la colonne " << same_but_case.front() << " de "
        << path << "\n";
    return same_but_case.front();
  }
  // Tested first because an empty table also leaves same_but_case empty, and the next branch would
  // then print an empty attribute list.
  if (names.empty()) {
    err << "Le fichier " << path << " n'a pas de table attributaire : l'attribut lien " << name
        << " est introuvable\n";
  } else if (same_but_case.empty()) {
    err << "L'attribut lien " << name << " n'existe pas dans " << path
        << ". Attributs du fichier : " << JoinNames(names) << "\n";
  } else {
    err << "L'attribut lien " << name << " est ambigu dans " << path << " : "
        << JoinNames(same_but_case) << "\n";
  }
  return std::string();
}

std::vector<std::string> ReadLinkValues(const std::vector<XGeoVector*>& features,
                                        const std::string& attribute) {
  std::vector<std::string> values;
  values.reserve(features.size());
  // One value is pushed per feature, blanks included, so values[i] belongs to features[i]; the
  // pointers must not be null.
  for (XGeoVector* feature : features)
    values.push_back(feature->FindAttribute(attribute, false));
  return values;
}

bool IsBlankLinkValue(const std::string& value) {
  // An empty string gives npos too; a tab or any other non-space character counts as content.
  return value.find_first_not_of(' ') == std::string::npos;
}

bool HasLinkValues(const std::vector<std::string>& values, const std::string& path,
                   const std::string& attribute, std::ostream& err) {
  // One non-blank value is enough: {"", " ", "A1"} passes, its blanks left in place.
  for (const std::string& value : values) {
    if (!IsBlankLinkValue(value)) return true;
  }
  // Without this test, a file with no features would be reported as having only empty values.
  if (values.empty()) return true;
  err << "Toutes les valeurs de l'attribut lien " << attribute << " sont vides dans " << path
      << "\n";
  return false;
}
