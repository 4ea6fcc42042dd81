// SHA-256 (FIPS 180-4) and base64 (RFC 4648), for the hashes by which the
// page's content security policy admits its own script and styles.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace report {

std::array<std::uint8_t, 32> sha256(std::string_view data);

// Standard alphabet, with padding.
std::string base64(std::string_view bytes);

// The policy's source of an inline element: "sha256-" and the base64 digest.
std::string cspHash(std::string_view text);

}  // namespace report
