// The one kind of failure the tools raise: it carries the exact message that
// the tool's main writes after "prog: ".
#pragma once

#include <stdexcept>
#include <string>

namespace core {

class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace core
