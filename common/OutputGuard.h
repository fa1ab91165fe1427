// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <vector>

class OutputFile;

// An output written over one of the run's inputs destroys it while it is
// being read. Outputs are checked against the inputs before anything is
// opened for writing.

// The files of an input: the file itself and the companions of its format
// (same folder, same base name whatever the case: a shapefile's .shx, .dbf,
// .cpg, .prj; a MIF's .mid). A MIF beside a shapefile of the same name is
// another layer, which a run on the shapefile may write.
std::vector<std::string> InputFiles(const std::string& path);

// False, naming both on err, when one of the outputs, or a name the run may
// give it on the way (its temporary name, the name the old file steps aside
// to), is one of the inputs' files as the file system sees it (same file
// through another case, link or relative path). Outputs that do not exist
// yet are none of them.
[[nodiscard]] bool OutputsSpareInputs(const std::vector<std::string>& outputs,
                                      const std::vector<std::string>& inputs, std::ostream& err);

// Temporary files that earlier runs left beside the outputs (never reused,
// never removed by a run): "Attention : fichiers incomplets d'une execution
// precedente, a supprimer : " and their names separated by ", "; empty when
// there is none. A file of the inputs is never named, whatever its name.
std::string LeftoverFilesMessage(const std::vector<OutputFile*>& files,
                                 const std::vector<std::string>& inputs);

// An output path of option (--r, --o) with backslashes where folders are
// separated by '/': a Windows path typed on Linux names files or a folder
// with backslashes in the current folder ("bs\\res.log"). Said on err, not
// refused (such a name is allowed); nothing on Windows.
void WarnBackslashPath(const std::string& option, const std::string& path, std::ostream& err);

// Creates the output folder when it is missing (said on out). False, with
// the reason on err, when it cannot be created or is not a folder.
[[nodiscard]] bool EnsureOutputFolder(const std::string& folder, std::ostream& out,
                                      std::ostream& err);
