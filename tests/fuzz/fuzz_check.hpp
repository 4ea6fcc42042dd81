// Invariant checks shared by the fuzz targets: a broken invariant prints what
// broke, with the offending text in quoted form, and aborts, which libFuzzer
// and the corpus replay runner both report as a crash.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text_form.hpp"

namespace fuzz {

[[noreturn]] inline void broken(const char* what, std::string_view text) {
    std::fprintf(stderr, "invariant broken: %s: %s\n", what, core::quoted(text).c_str());
    std::abort();
}

inline void check(bool ok, const char* what, std::string_view text = {}) {
    if (!ok) broken(what, text);
}

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
