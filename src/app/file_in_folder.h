// A path as the files of a folder take it: the folder ("." for a bare
// name) and the file's name in it.
#pragma once

#include <string>

#include "host/common/file_failure.h"

namespace kestrilon {

struct FileInFolder {
  std::string folder;
  std::string name;
};

FileInFolder SplitPath(const std::string& path);

// The path of the file in `place` that the program opens for its name:
// the entry whose name equals it without regard to case when there is
// one (as DOS names match), else the name as given.
std::string ExistingSpelling(const FileInFolder& place);

// "kestrilon: cannot read PATH: REASON" on standard error.
void PrintFileFailure(const FileFailure& failure);

}  // namespace kestrilon
