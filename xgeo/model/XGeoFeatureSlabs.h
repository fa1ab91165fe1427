// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Storage for the features a map reads from its file, placed one after the
// other in large blocks: a layer of millions of features then costs no
// allocation per feature, nor the 16 bytes the allocator keeps beside each
// block (a 128-byte feature took 144). Nothing placed here is freed alone:
// the blocks go with the storage, whose owner ends the lives of what it
// placed in them first.
class XGeoFeatureSlabs {
 public:
  XGeoFeatureSlabs() = default;
  XGeoFeatureSlabs(const XGeoFeatureSlabs&) = delete;
  XGeoFeatureSlabs& operator=(const XGeoFeatureSlabs&) = delete;

  // Room for size bytes at a multiple of align (a power of two, at most
  // alignof(std::max_align_t)). Throws std::bad_alloc as new does.
  void* Allocate(std::size_t size, std::size_t align);
  // True when p points into a block of this storage.
  bool Holds(const void* p) const;

 private:
  struct Slab {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
  };
  std::vector<Slab> slabs_;  // in increasing address, for Holds
  unsigned char* next_ = nullptr;
  unsigned char* end_ = nullptr;
  std::size_t next_size_ = 0;  // of the next block, 0 before the first
};
