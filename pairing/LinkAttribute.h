// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <vector>

class XGeoClass;
class XGeoVector;

// The link attribute joins a before parcel to its after version. A name
// missing from a file used to give every parcel an empty key, and a pairing
// of unrelated parcels that looked complete: these checks stop the run
// instead, naming the file and what it holds.

// The attribute of the class's table to read for the name: the name itself,
// else the only attribute that differs from it by case alone (said on out).
// Empty, with the reason on err, when the table has no such attribute.
[[nodiscard]] std::string ResolveLinkAttribute(const XGeoClass& cls, const std::string& path,
                                               const std::string& name, std::ostream& out,
                                               std::ostream& err);

// The link value of every feature, in feature order.
std::vector<std::string> ReadLinkValues(const std::vector<XGeoVector*>& features,
                                        const std::string& attribute);

// True when the value names nothing: empty, or blanks only (dBASE pads an
// empty text with blanks).
[[nodiscard]] bool IsBlankLinkValue(const std::string& value);

// False, with the reason on err, when every value is empty or blank (a file
// of at least one feature).
[[nodiscard]] bool HasLinkValues(const std::vector<std::string>& values, const std::string& path,
                                 const std::string& attribute, std::ostream& err);
