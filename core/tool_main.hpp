// The common frame of the tools' main functions: failures become one line
// "prog: message" on standard error and exit status 1.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/writer.hpp"

namespace core {

// Standard output and standard error of a tool run.
struct Streams {
    Writer& out;
    Writer& err;
};

// Runs `body` with the arguments after the program name. Output written
// before a failure stays written. Returns the exit status.
int runTool(int argc, char** argv, const std::function<void(const std::vector<std::string>&, Streams)>& body);

}  // namespace core
