// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

class XGeoVector;

// The vertex counts of the parts of a loaded feature with n vertices (its
// own or moved ones), as the outputs write them.
void FeaturePartSizes(XGeoVector* feature, std::size_t n, std::vector<std::size_t>& sizes);
