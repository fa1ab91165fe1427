// SPDX-License-Identifier: MIT
// dBASE table reader: open, read every record the header announces (bounded)
// and a few beyond, look fields up.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "xgeo/formats/XDBaseFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string path =
      xgeo_fuzz::WriteInput("t.dbf", std::string(reinterpret_cast<const char*>(data), size));
  XDBaseFile table;
  if (!table.Open(path)) return 0;
  std::vector<std::string> list;
  const uint32_t count = table.Header().record_count < 64 ? table.Header().record_count : 64;
  for (uint32_t i = 0; i < count + 2; ++i)
    (void)table.ReadRecord(static_cast<int32_t>(i), list);
  (void)table.ReadRecord(0x7FFFFFFF, list);
  for (const auto& field : table.Fields())
    (void)table.FieldIndex(field.name, true);
  (void)table.ReadRecord(0, list);
  return 0;
}
