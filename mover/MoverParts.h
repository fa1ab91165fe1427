// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

// Partitioned runs: part k of N moves the features of slice k only and writes
// its outputs into a folder of its own; MergeParts then joins the N folders
// into the files of the whole run, byte for byte.

// The features [begin, end) of slice part (1 to count) of a file of size
// features: consecutive, as even as can be, together the whole file.
struct FeatureSlice {
  std::size_t begin = 0;
  std::size_t end = 0;
};
FeatureSlice PartSlice(std::size_t size, unsigned part, unsigned count);

// The folder of part k of N in the output directory ("partie_k_sur_N"); the
// output directory itself for a run in one part.
std::string OutputFolder(const std::string& output_directory, unsigned part, unsigned count);

// Reads "k/N" (1 <= k <= N) into part and count; false for anything else.
[[nodiscard]] bool ParsePart(const std::string& text, unsigned& part, unsigned& count);
// Reads a count of parts (1 or more); false for anything else.
[[nodiscard]] bool ParsePartCount(const std::string& text, unsigned& count);

// Joins the files of the folders of parts 1 to count of output_directory
// into output_directory, each under its name: a MIF keeps the header of
// part 1 and the objects of every part, a CSV log its two header lines and
// the lines of every part, any other file (MID) is the parts one after the
// other. Each part must hold the same files, complete (no temporary file
// left by a stopped run), with the same headers. Returns the exit status
// (0, or -1 with the reason on err).
int MergeParts(const std::string& output_directory, unsigned count, std::ostream& out,
               std::ostream& err);
