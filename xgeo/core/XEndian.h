// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "xgeo reads files on little-endian hosts");

// Reads items stored in either byte order. The host order is fixed at
// little-endian (checked at compile time above), not detected.
class XEndian {
 public:
  static constexpr std::size_t kMaxItem = 64;
  static constexpr uint8_t kLittle = 1;
  static constexpr uint8_t kBig = 0;

  XEndian() = default;
  virtual ~XEndian() = default;

  // One item of size bytes (at most 64) stored in the given order
  // (1 little-endian, 0 big-endian). True when the stream is still good.
  [[nodiscard]] bool Read(std::istream& in, uint8_t order, void* dst, std::size_t size);
  // count consecutive little-endian items of item_size bytes each.
  [[nodiscard]] bool ReadArray(std::istream& in, void* dst, std::size_t item_size,
                               std::size_t count);

  uint8_t HostOrder() const { return host_order_; }

 private:
  uint8_t host_order_ = kLittle;
  unsigned char scratch_[kMaxItem] = {};
  unsigned char reversed_[kMaxItem] = {};
};
