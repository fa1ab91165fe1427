#pragma once

#include <string>

// Settings of one TarvoMover run, from the options or the prompts.
struct MoverSettings {
  std::string parcel_file;       // --p: before/after parcel polygon pairs
  std::string sheet_file;        // --f: before/after sheet polygon pairs
  std::string input_file;        // --i: the file to transform
  std::string output_directory;  // --o
  std::string projection = "L93";
  // Not an option: the direct algorithm (every sheet and every parcel pair
  // per feature, every field pair and a fresh triangulation per point, built
  // step by step), which the indexed run is checked against.
  bool direct = false;
};
