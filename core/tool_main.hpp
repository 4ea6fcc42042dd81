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

// Input files are read whole, one or two at a time, into buffers of many
// megabytes. Keeping such buffers in the heap after they are freed lets the
// next file reuse the same pages instead of faulting in fresh ones (which
// costs more than parsing them); the workers of a run share the one heap.
// Called by runTool.
void keepLargeBuffersInHeap();

// Runs `body` with the arguments after the program name. Output written
// before a failure stays written. Returns the exit status.
int runTool(int argc, char** argv, const std::function<void(const std::vector<std::string>&, Streams)>& body);

}  // namespace core
