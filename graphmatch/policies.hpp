// The library's attribute policies. Atom and bond codes are held inline in the kit's
// attribute word, so there is no block to free, and two codes match when their low
// bytes are equal (no code is a wildcard).
#pragma once

#include <cstdint>
#include <span>

#include "kit/attributes.hpp"

namespace graphmatch {

inline std::uint8_t codeOf(kit::Attr attr) { return static_cast<std::uint8_t>(attr); }

class AtomReleaser final : public kit::AttrReleaser {
public:
    void release(std::span<const kit::Attr>) override {}
};

class BondReleaser final : public kit::AttrReleaser {
public:
    void release(std::span<const kit::Attr>) override {}
};

class AtomMatcher final : public kit::AttrComparator {
public:
    AtomMatcher() : AttrComparator(0xFF) {}
    bool compatible(kit::Attr query, kit::Attr target) const override { return codeOf(query) == codeOf(target); }
};

class BondMatcher final : public kit::AttrComparator {
public:
    BondMatcher() : AttrComparator(0xFF) {}
    bool compatible(kit::Attr query, kit::Attr target) const override { return codeOf(query) == codeOf(target); }
};

}  // namespace graphmatch
