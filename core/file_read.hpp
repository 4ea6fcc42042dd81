// Reading a whole input file into memory with one open/fstat/read.
#pragma once

#include <string>

namespace core {

// The whole content of the file at `path`. Only regular files are read: a
// FIFO or device listed among the inputs fails at once rather than blocking
// or reading without end. Throws Failure naming the path and the reason.
std::string readWholeFile(const std::string& path);

}  // namespace core
