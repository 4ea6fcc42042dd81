// The failures of a structure search call, each surfacing in the front end as a Java
// exception of the given kind with the message unchanged.
#pragma once

#include <stdexcept>
#include <string>

namespace graphmatch {

enum class JavaError { IllegalArgument, NullPointer, OutOfMemory };

class Failure : public std::runtime_error {
public:
    Failure(JavaError kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    JavaError kind() const { return kind_; }

private:
    JavaError kind_;
};

}  // namespace graphmatch
