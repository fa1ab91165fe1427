#pragma once

#include <string>

#include "common/OutputFile.h"

// Settings of one TarvoMover run, from the options or the prompts.
struct MoverSettings {
  std::string parcel_file;       // --p: before/after parcel polygon pairs
  std::string sheet_file;        // --f: before/after sheet polygon pairs
  std::string input_file;        // --i: the file to transform
  std::string output_directory;  // --o
  std::string projection;        // --proj; empty: what the inputs declare, else L93
  // --compat o (o, O, y or Y): every check added to protect the move from
  // damaged pairs is off, and the output is byte for byte that of earlier
  // versions, for users who compare with earlier runs.
  std::string compat_answer;
  bool compat = false;
  std::string force_answer;  // --force, o: go on when inputs declare other systems
  bool force = false;        // derived from force_answer
  // Not an option: tests give the outputs a capacity to simulate a full disk.
  OutputCapacity* output_capacity = nullptr;  // not owned
  // Not an option: the direct algorithm (every sheet and every parcel pair
  // per feature, every field pair and a fresh triangulation per point, built
  // step by step), which the indexed run is checked against.
  bool direct = false;
};
