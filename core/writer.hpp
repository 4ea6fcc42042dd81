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

    // The buffer is written out exactly when it is full and more is to come,
    // so the writes a stream sees depend only on the bytes, never on how
    // they were handed over (a row at a time, or a pairing's rows at once):
    // a failing stream fails after the same bytes at any job count.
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
        if (buffer_.size() - used_ < kMaxIntChars) {
            char digits[kMaxIntChars];
            write(std::string_view(digits, static_cast<std::size_t>(formatInt(value, digits) - digits)));
            return;
        }
        used_ = static_cast<std::size_t>(formatInt(value, buffer_.data() + used_) - buffer_.data());
    }
    void writeReal(double value) {
        if (buffer_.size() - used_ < kMaxRealChars) {
            char digits[kMaxRealChars];
            write(std::string_view(digits, static_cast<std::size_t>(formatReal(value, digits) - digits)));
            return;
        }
        used_ = static_cast<std::size_t>(formatReal(value, buffer_.data() + used_) - buffer_.data());
    }

    // Writes out everything buffered; throws Failure when the stream fails.
    void flush() { drain(); }
    // The same, for error paths: reports nothing.
    bool tryFlush() noexcept;

private:
    void drain();
    void writeSlow(std::string_view text);
    bool writeAll(const char* data, std::size_t size) noexcept;

    int fd_;
    std::string name_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

// Output built in memory with the Writer's calls, to be written whole
// later (a pairing's rows, computed on a worker).
struct TextBuffer {
    std::string text;

    void put(char ch) { text += ch; }
    void write(std::string_view s) { text += s; }
    void writeInt(long long value) {
        char digits[kMaxIntChars];
        text.append(digits, formatInt(value, digits));
    }
    void writeReal(double value) {
        char digits[kMaxRealChars];
        text.append(digits, formatReal(value, digits));
    }
};

}  // namespace core
