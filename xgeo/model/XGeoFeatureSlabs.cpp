// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoFeatureSlabs.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

// The first block is small, for the many maps of a few features; each next
// one twice the last, up to a size whose waste at the end of a map is
// nothing beside the features of a map that fills many.
constexpr std::size_t kFirstSlab = std::size_t{4} << 10;
constexpr std::size_t kLargestSlab = std::size_t{1} << 20;

bool Before(const void* a, const void* b) {
  return std::less<const void*>()(a, b);
}

}  // namespace

void* XGeoFeatureSlabs::Allocate(std::size_t size, std::size_t align) {
  const auto at = [align](unsigned char* p) {
    const std::uintptr_t v = reinterpret_cast<std::uintptr_t>(p);
    return p + ((align - v % align) % align);
  };
  if (next_ == nullptr || size > static_cast<std::size_t>(end_ - at(next_))) {
    next_size_ = next_size_ == 0 ? kFirstSlab : std::min(2 * next_size_, kLargestSlab);
    Slab slab;
    slab.size = std::max(next_size_, size + align);
    slab.bytes.reset(new unsigned char[slab.size]);
    next_ = slab.bytes.get();
    end_ = next_ + slab.size;
    const auto place = std::upper_bound(
        slabs_.begin(), slabs_.end(), next_,
        [](const unsigned char* p, const Slab& s) { return Before(p, s.bytes.get()); });
    slabs_.insert(place, std::move(slab));
  }
  unsigned char* placed = at(next_);
  next_ = placed + size;
  return placed;
}

bool XGeoFeatureSlabs::Holds(const void* p) const {
  // The last block starting at or before p.
  const auto after =
      std::upper_bound(slabs_.begin(), slabs_.end(), p,
                       [](const void* q, const Slab& s) { return Before(q, s.bytes.get()); });
  if (after == slabs_.begin()) return false;
  const Slab& slab = *(after - 1);
  return Before(p, slab.bytes.get() + slab.size);
}
