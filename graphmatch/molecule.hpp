// Molecule strings: comma-separated decimal tokens for atom codes, bond ends and bond
// types, read into the kit's editor. Templated on the character type so that the JNI
// entry point can read Java's UTF-16 text directly and tests can use plain strings:
// only ASCII digits, signs, commas and white space mean anything, so both encodings
// read alike.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kit/argedit.hpp"
#include "kit/graph.hpp"
#include "kit/pair_set.hpp"

namespace graphmatch {

template <class Char>
using Text = std::span<const Char>;

// Reads a decimal integer at the start of [p, end): white space, one optional sign, then
// digits up to the first non-digit; no digits read as 0. Digits beyond 32 bits wrap
// around, which keeps the low bits exact (codes use 8, atom numbers 16).
template <class Char>
std::int32_t readInteger(const Char* p, const Char* end) {
    const auto isSpace = [](Char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (p != end && isSpace(*p)) ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    std::uint32_t value = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<std::uint32_t>(*p - '0');
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

template <class Char>
std::int32_t readInteger(Text<Char> text) {
    return readInteger(text.data(), text.data() + text.size());
}

// The tokens of a list in order: any run of commas separates two tokens, commas at
// either end make none, an empty list has none.
template <class Char>
class TokenReader {
public:
    explicit TokenReader(Text<Char> text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool next(std::int32_t& value) {
        for (;; ++p_) {  // the commas before the token, then the token: bare digits as a rule
            if (p_ == end_) return false;
            if (std::uint32_t v = digit(*p_); v < 10) {
                // Most numbers have one or two digits, and which it is no processor can guess:
                // the second digit is taken without a branch, the rare third one with a loop.
                const std::uint32_t second = p_ + 1 != end_ ? digit(p_[1]) : 10;
                const bool two = second < 10;
                v = two ? v * 10 + second : v;
                for (p_ += 1 + two; p_ != end_ && digit(*p_) < 10; ++p_) v = v * 10 + digit(*p_);
                value = static_cast<std::int32_t>(v);
                break;
            }
            if (*p_ != ',') {
                value = readInteger(p_, end_);
                break;
            }
        }
        while (p_ != end_ && *p_ != ',') ++p_;
        return true;
    }

private:
    static std::uint32_t digit(Char c) { return static_cast<std::uint32_t>(c) - '0'; }

    const Char* p_;
    const Char* end_;
};

// Which molecule a message is about: the query or the target at this 0-based index.
inline constexpr std::ptrdiff_t kQuery = -1;

[[noreturn]] void failNegativeCount(const char* count, std::int32_t value, std::ptrdiff_t molecule);
[[noreturn]] void failTooManyAtoms(std::ptrdiff_t molecule);
[[noreturn]] void failShortBondList(const char* list, std::int32_t tokens, std::int32_t bondCount,
                                    std::ptrdiff_t molecule);

// Fills an empty editor: atom i of the atom list (1-based) becomes node i - 1 with its
// code; bond k joins the atoms numbered by token k of the first and second lists with
// an edge each way, both carrying the low 8 bits of token k of the type list. Atom
// numbers keep their low 16 bits as a signed value, less 1, as node numbers, so that a
// number outside the atom list fails in the editor. The atom count only bounds the atom
// list (the atoms are its tokens); bond tokens past the bond count are ignored. The
// three bond lists are read side by side, bond by bond, so a list that runs out fails
// at the first bond it lacks.
template <class Char>
void BuildMolecule(std::int32_t atomCount, std::int32_t bondCount, Text<Char> atoms, Text<Char> first,
                   Text<Char> second, Text<Char> types, kit::ARGEdit& edit, std::ptrdiff_t molecule = kQuery) {
    if (atomCount < 0) failNegativeCount("atom", atomCount, molecule);
    if (bondCount < 0) failNegativeCount("bond", bondCount, molecule);
    TokenReader<Char> atomTokens(atoms);
    for (std::int32_t code; atomTokens.next(code);) {
        if (edit.nodeCount() == kit::kMaxNodes) failTooManyAtoms(molecule);
        edit.InsertNode(static_cast<std::uint8_t>(code));
    }
    TokenReader<Char> firstTokens(first), secondTokens(second), typeTokens(types);
    for (std::int32_t k = 0; k < bondCount; ++k) {
        std::int32_t a, b, type;
        if (!firstTokens.next(a)) failShortBondList("First-atom", k, bondCount, molecule);
        if (!secondTokens.next(b)) failShortBondList("Second-atom", k, bondCount, molecule);
        if (!typeTokens.next(type)) failShortBondList("Bond type", k, bondCount, molecule);
        const auto from = static_cast<kit::NodeId>(static_cast<std::int16_t>(a) - 1);
        const auto to = static_cast<kit::NodeId>(static_cast<std::int16_t>(b) - 1);
        edit.InsertEdge(from, to, static_cast<std::uint8_t>(type));
        edit.InsertEdge(to, from, static_cast<std::uint8_t>(type));
    }
}

// A molecule as flat arrays: the facts a prescreen needs, before any graph is built.
struct MoleculeArrays {
    std::span<const kit::Attr> atomCodes;
    std::span<const std::uint32_t> degrees;  // per atom: the bonds it has
    std::span<const kit::Attr> bondCodes;
    std::span<const kit::NodeId> ends;  // bond k joins ends[2k] and ends[2k + 1]

    std::size_t nodeCount() const { return atomCodes.size(); }
};

// Reads the many targets of one call into flat arrays kept from one molecule to the next,
// and builds the compact graph only for those the caller asks for: the graph that
// BuildMolecule and Graph::assign make together, without the editor's bookkeeping per
// edge. It only tells whether the strings keep every rule; for strings that break one the
// caller runs BuildMolecule, which fails with the message of the first break.
class MoleculeReader {
public:
    // True when BuildMolecule would take these strings; false when it would fail.
    template <class Char>
    bool read(std::int32_t atomCount, std::int32_t bondCount, Text<Char> atoms, Text<Char> first, Text<Char> second,
              Text<Char> types);

    // The molecule last read (when read was true).
    MoleculeArrays molecule() const { return {atomCodes_, degrees_, bondCodes(), ends()}; }
    void buildGraph(kit::Graph& graph) const { graph.assignBothWays(atomCodes_, ends(), bondCodes()); }

private:
    // Molecules of up to 64 atoms (nearly all) note their bonds in one bit row per atom;
    // larger ones in a hash set of atom pairs, the lower atom first.
    static constexpr std::size_t kRowBits = 64;
    void clearBonds(std::size_t atoms);
    bool bondRepeats(kit::NodeId a, kit::NodeId b) {
        if (atomCodes_.size() > kRowBits) return !pairs_.insert(std::min(a, b), std::max(a, b));
        const std::uint64_t bit = std::uint64_t{1} << b;
        if (rows_[a] & bit) return true;
        rows_[a] |= bit;
        rows_[b] |= std::uint64_t{1} << a;
        return false;
    }

    // The bond arrays only grow (a vector that grows again fills what it regains): their
    // first bonds_ entries are the molecule's.
    std::span<const kit::Attr> bondCodes() const { return std::span<const kit::Attr>(bondCodes_).first(bonds_); }
    std::span<const kit::NodeId> ends() const { return std::span<const kit::NodeId>(ends_).first(2 * bonds_); }

    std::vector<kit::Attr> atomCodes_;
    std::vector<std::uint32_t> degrees_;
    std::size_t bonds_ = 0;
    std::vector<kit::NodeId> ends_;  // bond k joins ends_[2k] and ends_[2k + 1]
    std::vector<kit::Attr> bondCodes_;
    std::vector<std::uint64_t> rows_;  // per atom: bit b set when it has a bond to atom b
    kit::PairSet pairs_;
};

template <class Char>
bool MoleculeReader::read(std::int32_t atomCount, std::int32_t bondCount, Text<Char> atoms, Text<Char> first,
                          Text<Char> second, Text<Char> types) {
    if (atomCount < 0 || bondCount < 0) return false;
    atomCodes_.clear();
    TokenReader<Char> atomTokens(atoms);
    for (std::int32_t code; atomTokens.next(code);) atomCodes_.push_back(static_cast<std::uint8_t>(code));
    const std::size_t n = atomCodes_.size();
    if (n > kit::kMaxNodes) return false;

    // A list of l characters holds at most (l + 1) / 2 tokens: a bond count beyond that
    // fails, and one within it sizes the arrays by what was passed, not by what is claimed.
    const auto bonds = static_cast<std::size_t>(bondCount);
    if (bonds > (first.size() + 1) / 2) return false;
    if (bondCodes_.size() < bonds) {
        ends_.resize(2 * bonds);
        bondCodes_.resize(bonds);
    }
    bonds_ = bonds;
    degrees_.assign(n, 0);
    clearBonds(n);
    TokenReader<Char> firstTokens(first), secondTokens(second), typeTokens(types);
    for (std::size_t k = 0; k < bonds; ++k) {
        std::int32_t a, b, type;
        if (!firstTokens.next(a) || !secondTokens.next(b) || !typeTokens.next(type)) return false;
        const auto from = static_cast<kit::NodeId>(static_cast<std::int16_t>(a) - 1);
        const auto to = static_cast<kit::NodeId>(static_cast<std::int16_t>(b) - 1);
        // A bond from an atom to itself repeats its own first edge when the reverse is inserted.
        if (from >= n || to >= n || from == to || bondRepeats(from, to)) return false;
        ends_[2 * k] = from;
        ends_[2 * k + 1] = to;
        bondCodes_[k] = static_cast<std::uint8_t>(type);
        ++degrees_[from];
        ++degrees_[to];
    }
    return true;
}

}  // namespace graphmatch
