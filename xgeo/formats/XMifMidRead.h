#pragma once

// Number reading shared by the MIF object walk and LoadGeom.

#include <cstdint>
#include <istream>

// A count of sections, polygons or vertices. Negative or huge values are
// a read failure (the stream is failed), never an allocation size.
inline bool ReadMifCount(std::istream& in, uint32_t& count) {
  long long value = -1;
  if (!(in >> value)) return false;
  if (value < 0 || value > 0x7FFFFFFF) {
    in.setstate(std::ios::failbit);
    return false;
  }
  count = static_cast<uint32_t>(value);
  return true;
}

inline bool ReadMifPair(std::istream& in, double& x, double& y) {
  return static_cast<bool>(in >> x >> y);
}
