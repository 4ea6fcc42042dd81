// Buffered output to a file descriptor with every write checked: a closed
// pipe or a full disk is a Failure, never a silent loss.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/format.hpp"

namespace core {

class Writer {
public:
    // `name` names the stream in failure messages ("standard output").
    Writer(int fd, std::string name, std::size_t capacity = 1 << 16);

    void put(char ch) {
        if (used_ == buffer_.size()) drain();
        buffer_[used_++] = ch;
    }
    void write(std::string_view text) {
        if (text.size() > buffer_.size() - used_) {
            writeSlow(text);
            return;
        }
        text.copy(buffer_.data() + used_, text.size());
        used_ += text.size();
    }
    void writeInt(long long value) {
        reserve(kMaxIntChars);
        used_ = static_cast<std::size_t>(formatInt(value, buffer_.data() + used_) - buffer_.data());
    }
    void writeReal(double value) {
        reserve(kMaxRealChars);
        used_ = static_cast<std::size_t>(formatReal(value, buffer_.data() + used_) - buffer_.data());
    }

    // Writes out everything buffered; throws Failure when the stream fails.
    void flush() { drain(); }
    // The same, for error paths: reports nothing.
    bool tryFlush() noexcept;

private:
    void reserve(std::size_t n) {
        if (buffer_.size() - used_ < n) drain();
    }
    void drain();
    void writeSlow(std::string_view text);
    bool writeAll(const char* data, std::size_t size) noexcept;

    int fd_;
    std::string name_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace core
