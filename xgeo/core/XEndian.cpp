// SPDX-License-Identifier: MIT
#include "xgeo/core/XEndian.h"

#include <cstring>
#include <limits>

// Reads binary items from a stream into the caller's memory. Read reverses an item through the
// member buffers when its order is not the host's, while ReadArray fills dst directly. Both return
// the stream state after reading.
bool XEndian::Read(std::istream& in, uint8_t order, void* dst, std::size_t size) {
  if (size > kMaxItem) return false;
  if (order == host_order_) {
    in.read(static_cast<char*>(dst), static_cast<std::streamsize>(size));
    return in.good();
  }
  in.read(reinterpret_cast<char*>(scratch_), static_cast<std::streamsize>(size));
  for (std::size_t i = 0; i < size; ++i)
    reversed_[i] = scratch_[size - 1 - i];
  std::memcpy(dst, reversed_, size);
  return in.good();
}

bool XEndian::ReadArray(std::istream& in, void* dst, std::size_t item_size, std::size_t count) {
  // Dividing avoids overflow in item_size * count; the zero test protects the division.
  if (item_size != 0 &&
      count > static_cast<std::size_t>(std::numeric_limits<std::streamsize>::max()) / item_size)
    return false;
  // The host is little-endian: the whole array in one read.
  in.read(static_cast<char*>(dst), static_cast<std::streamsize>(item_size * count));
  return in.good();
}
