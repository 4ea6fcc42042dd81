// Molecule strings: comma-separated decimal tokens for atom codes, bond ends and bond
// types, read into the kit's editor. Templated on the character type so that the JNI
// entry point can read Java's UTF-16 text directly and tests can use plain strings:
// only ASCII digits, signs, commas and white space mean anything, so both encodings
// read alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kit/argedit.hpp"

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
    while (p_ != end_ && *p_ == ',') ++p_;
    if (p_ == end_) return false;
    if (const std::uint32_t first = digit(*p_); first < 10) {  // the usual token: bare digits
      std::uint32_t v = first;
      for (++p_; p_ != end_ && digit(*p_) < 10; ++p_) v = v * 10 + digit(*p_);
      value = static_cast<std::int32_t>(v);
    } else {
      value = readInteger(p_, end_);
    }
    while (p_ != end_ && *p_ != ',') ++p_;
    return true;
  }

private:
  static std::uint32_t digit(Char c) { return static_cast<std::uint32_t>(c) - '0'; }

  const Char* p_;
  const Char* end_;
};

// All tokens of a list, into memory kept from one list to the next. Lists made of bare
// digits and commas only (all the front end sends) are read in one pass without a
// branch per character; any other character sends the list through TokenReader.
template <class Char>
std::span<const std::int32_t> readTokens(Text<Char> text, std::vector<std::int32_t>& buffer) {
  const std::size_t room = text.size() / 2 + 2;  // a token takes a character and a comma
  if (buffer.size() < room) buffer.resize(room);
  std::int32_t* out = buffer.data();
  std::size_t count = 0;
  std::uint32_t value = 0, inToken = 0, odd = 0;
  for (const Char ch : text) {
    const auto c = static_cast<std::uint32_t>(ch);
    const std::uint32_t comma = c == ',';
    odd |= (c - '0' >= 10) & (comma ^ 1);
    out[count] = static_cast<std::int32_t>(value);  // kept only when a comma ends a token
    count += comma & inToken;
    const std::uint32_t within = comma - 1;  // all ones inside a token, zero at a comma
    value = (value * 10 + (c - '0')) & within;
    inToken = within & 1;
  }
  out[count] = static_cast<std::int32_t>(value);
  count += inToken;
  if (odd) {
    TokenReader<Char> reader(text);
    count = 0;
    for (std::int32_t v; reader.next(v);) out[count++] = v;
  }
  return {out, count};
}

// Token memory of BuildMolecule, kept across molecules.
struct TokenBuffers {
  std::vector<std::int32_t> atoms, first, second, types;
};

// Which molecule a message is about: the query or the target at this 0-based index.
inline constexpr std::ptrdiff_t kQuery = -1;

[[noreturn]] void failNegativeCount(const char* count, std::int32_t value, std::ptrdiff_t molecule);
[[noreturn]] void failTooManyAtoms(std::ptrdiff_t molecule);
[[noreturn]] void failShortBondList(const char* list, std::size_t tokens, std::int32_t bondCount,
                                    std::ptrdiff_t molecule);

// Fills an empty editor: atom i of the atom list (1-based) becomes node i - 1 with its
// code; then the three bond lists are read, and bond k joins the atoms numbered by token
// k of the first and second lists with an edge each way, both carrying the low 8 bits
// of token k of the type list. Atom numbers keep their low 16 bits as a signed value,
// less 1, as node numbers, so that a number outside the atom list fails in the editor.
// The atom count only bounds the atom list (the atoms are its tokens); bond tokens past
// the bond count are ignored.
template <class Char>
void BuildMolecule(std::int32_t atomCount, std::int32_t bondCount, Text<Char> atoms, Text<Char> first,
                   Text<Char> second, Text<Char> types, kit::ARGEdit& edit, TokenBuffers& buffers,
                   std::ptrdiff_t molecule = kQuery) {
  if (atomCount < 0) failNegativeCount("atom", atomCount, molecule);
  if (bondCount < 0) failNegativeCount("bond", bondCount, molecule);
  for (const std::int32_t code : readTokens(atoms, buffers.atoms)) {
    if (edit.nodeCount() == kit::kMaxNodes) failTooManyAtoms(molecule);
    edit.InsertNode(static_cast<std::uint8_t>(code));
  }
  const auto bondList = [&](Text<Char> text, std::vector<std::int32_t>& buffer, const char* name) {
    const std::span<const std::int32_t> tokens = readTokens(text, buffer);
    if (tokens.size() < static_cast<std::size_t>(bondCount)) failShortBondList(name, tokens.size(), bondCount, molecule);
    return tokens.data();
  };
  const std::int32_t* a = bondList(first, buffers.first, "First-atom");
  const std::int32_t* b = bondList(second, buffers.second, "Second-atom");
  const std::int32_t* type = bondList(types, buffers.types, "Bond type");
  for (std::int32_t k = 0; k < bondCount; ++k) {
    const auto from = static_cast<kit::NodeId>(static_cast<std::int16_t>(a[k]) - 1);
    const auto to = static_cast<kit::NodeId>(static_cast<std::int16_t>(b[k]) - 1);
    edit.InsertEdge(from, to, static_cast<std::uint8_t>(type[k]));
    edit.InsertEdge(to, from, static_cast<std::uint8_t>(type[k]));
  }
}

template <class Char>
void BuildMolecule(std::int32_t atomCount, std::int32_t bondCount, Text<Char> atoms, Text<Char> first,
                   Text<Char> second, Text<Char> types, kit::ARGEdit& edit, std::ptrdiff_t molecule = kQuery) {
  TokenBuffers buffers;
  BuildMolecule(atomCount, bondCount, atoms, first, second, types, edit, buffers, molecule);
}

}  // namespace graphmatch
