// Molecule strings: how numbers and token lists read, what BuildMolecule puts into the
// editor, the message of every way a molecule can be refused, and the reader of a call's
// many targets against BuildMolecule.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "failure.hpp"
#include "kit/argedit.hpp"
#include "kit/graph.hpp"
#include "molecule.hpp"
#include "prescreen.hpp"

namespace graphmatch {
namespace {

Text<char> text(std::string_view s) { return {s.data(), s.size()}; }

TEST(MoleculeText, ReadsIntegersLikeTheFrontEndExpects) {
    struct Case {
        std::string_view in;
        std::int32_t value;
    };
    const Case cases[] = {
        {"", 0},
        {"12ab", 12},
        {"abc", 0},
        {" \t\n+7", 7},
        {"-3", -3},
        {"+-5", 0},
        {"- 5", 0},
        {"007", 7},
        {"262", 262},
        {"4294967297", 1},
        {"\x80"
         "5",
         0},
        {"5\x80"
         "6",
         5},
        {"2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(readInteger(text(c.in)), c.value) << '"' << c.in << '"';
}

std::vector<std::int32_t> tokens(std::string_view list) {
    TokenReader<char> reader(text(list));
    std::vector<std::int32_t> out;
    for (std::int32_t v; reader.next(v);) out.push_back(v);
    return out;
}

TEST(MoleculeText, SplitsAtCommaRuns) {
    using V = std::vector<std::int32_t>;
    EXPECT_EQ(tokens("6, 6,,8"), (V{6, 6, 8}));
    EXPECT_EQ(tokens(",,1,,"), (V{1}));
    EXPECT_EQ(tokens(""), V{});
    EXPECT_EQ(tokens(",,,"), V{});
    EXPECT_EQ(tokens(" , 5"), (V{0, 5}));
    EXPECT_EQ(tokens("1x2,3"), (V{1, 3}));
}

// The plain reading of a list, written the obvious way: split at commas, drop empty
// pieces, then white space, a sign and the leading digits of each piece.
std::vector<std::int32_t> plainTokens(const std::string& list) {
    std::vector<std::int32_t> out;
    std::stringstream pieces(list);
    for (std::string piece; std::getline(pieces, piece, ',');) {
        if (piece.empty()) continue;
        std::size_t i = piece.find_first_not_of(" \t\n\v\f\r");
        if (i == std::string::npos) i = piece.size();
        const bool negative = i < piece.size() && piece[i] == '-';
        if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) ++i;
        std::uint32_t value = 0;
        for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i)
            value = value * 10 + static_cast<std::uint32_t>(piece[i] - '0');
        out.push_back(static_cast<std::int32_t>(negative ? 0u - value : value));
    }
    return out;
}

TEST(MoleculeText, TokensAgreeWithThePlainReadingInBothWidths) {
    std::mt19937 rng{0x5eed};
    const std::string alphabet = "0123456789,,,, \t+-x";
    for (int round = 0; round < 20000; ++round) {
        std::string list(std::uniform_int_distribution<std::size_t>(0, 16)(rng), ' ');
        const std::size_t letters = round % 2 == 0 ? 14 : alphabet.size();  // half: digits and commas only
        for (char& c : list) c = alphabet[std::uniform_int_distribution<std::size_t>(0, letters - 1)(rng)];
        const std::vector<unsigned short> wide(list.begin(), list.end());
        TokenReader<unsigned short> reader({wide.data(), wide.size()});
        std::vector<std::int32_t> wideTokens;
        for (std::int32_t v; reader.next(v);) wideTokens.push_back(v);
        const std::vector<std::int32_t> expected = plainTokens(list);
        EXPECT_EQ(tokens(list), expected) << '"' << list << '"';
        EXPECT_EQ(wideTokens, expected) << '"' << list << '"';
    }
}

// Java hands over UTF-16: a character whose low byte is an ASCII digit is still no digit.
TEST(MoleculeText, WideCharactersAreNotTruncated) {
    const std::vector<unsigned short> wide = {0x0136, 0x002C, 0x0037, 0x0A2C, 0x0038};  // "Ķ,7ਬ8"
    TokenReader<unsigned short> reader({wide.data(), wide.size()});
    std::vector<std::int32_t> out;
    for (std::int32_t v; reader.next(v);) out.push_back(v);
    EXPECT_EQ(out, (std::vector<std::int32_t>{0, 7}));
}

struct Molecule {
    std::int32_t atomCount, bondCount;
    std::string atoms, first, second, types;
};

// The editor's nodes and edges as (from, to, code) after building, or the failure.
struct Built {
    std::vector<kit::Attr> nodes;
    std::vector<std::vector<int>> edges;
    std::optional<std::string> error;
};

Built build(const Molecule& m, std::ptrdiff_t molecule = 3) {
    kit::ARGEdit edit;
    Built b;
    try {
        BuildMolecule(m.atomCount, m.bondCount, text(m.atoms), text(m.first), text(m.second), text(m.types), edit,
                      molecule);
    } catch (const std::exception& e) {
        b.error = e.what();
    }
    b.nodes.assign(edit.nodeAttrs().begin(), edit.nodeAttrs().end());
    for (const kit::Edge& e : edit.edges()) b.edges.push_back({e.from, e.to, static_cast<int>(e.attr)});
    return b;
}

TEST(BuildMolecule, AtomCodesAndBothDirectionsOfEveryBond) {
    const Built b = build({3, 2, "6,262,-1", "1,3", "2,2", "2,258"});
    ASSERT_EQ(b.error, std::nullopt);
    EXPECT_EQ(b.nodes, (std::vector<kit::Attr>{6, 6, 255}));
    EXPECT_EQ(b.edges, (std::vector<std::vector<int>>{{0, 1, 2}, {1, 0, 2}, {2, 1, 2}, {1, 2, 2}}));
}

TEST(BuildMolecule, UsesOnlyTheCountedBondsAndEveryAtom) {
    const Built b = build({1, 1, "6,7,8", "65537,9", "3,9", "1,1"});  // 65537 keeps 16 bits: atom 1
    ASSERT_EQ(b.error, std::nullopt);
    EXPECT_EQ(b.nodes.size(), 3u);
    EXPECT_EQ(b.edges, (std::vector<std::vector<int>>{{0, 2, 1}, {2, 0, 1}}));
}

TEST(BuildMolecule, RefusedMolecules) {
    struct Case {
        const char* name;
        Molecule m;
        std::string error;
    };
    const std::string tooMany = [] {
        std::string s;
        for (int i = 0; i < 65536; ++i) s += "6,";
        return s;
    }();
    const Case cases[] = {
        {"bad first atom", {2, 1, "6,6", "9", "2", "1"}, "Bad param 1 in ARGEdit::InsertEdge: 8"},
        {"bad second atom fails on the reverse edge",
         {2, 1, "6,6", "1", "9", "1"},
         "Bad param 1 in ARGEdit::InsertEdge: 8"},
        {"atom number 0", {2, 1, "6,6", "0", "1", "1"}, "Bad param 1 in ARGEdit::InsertEdge: 65535"},
        {"negative atom number", {2, 1, "6,6", "-1", "1", "1"}, "Bad param 1 in ARGEdit::InsertEdge: 65534"},
        {"bond given twice", {2, 2, "6,6", "1,2", "2,1", "1,1"}, "Bad param 2 in ARGEdit::InsertEdge: 0"},
        {"bond to itself", {2, 1, "6,6", "2", "2", "1"}, "Bad param 2 in ARGEdit::InsertEdge: 1"},
        {"negative atom count", {-1, 0, "6", "", "", ""}, "Negative atom count in target 3: -1"},
        {"negative bond count", {1, -2, "6", "", "", ""}, "Negative bond count in target 3: -2"},
        {"short first-atom list",
         {2, 2, "6,6", "1", "2,1", "1,1"},
         "First-atom list of target 3 has 1 tokens, fewer than the bond count 2"},
        {"short second-atom list",
         {2, 2, "6,6,6", "1,2", "2", "1,1"},
         "Second-atom list of target 3 has 1 tokens, fewer than the bond count 2"},
        {"huge bond count",
         {2, 2147483647, "6,6", "1", "2", "1"},
         "First-atom list of target 3 has 1 tokens, fewer than the bond count 2147483647"},
        {"lists are read bond by bond",
         {2, 3, "6,6", "1,1,1", "2,2,2", "1,1"},
         "Bad param 2 in ARGEdit::InsertEdge: 1"},
        {"short type list",
         {2, 1, "6,6", "1", "2", ",,"},
         "Bond type list of target 3 has 0 tokens, fewer than the bond count 1"},
        {"65536 atoms", {0, 0, tooMany, "", "", ""}, "More than 65535 atoms in the atom list of target 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(build(c.m).error, c.error) << c.name;
    EXPECT_EQ(build({1, -1, "6", "", "", ""}, kQuery).error, "Negative bond count in query: -1");
}

// Random molecule strings, valid and not: atom numbers run one past either end of the
// atom list, so that bad ends, bonds to themselves and bonds given twice all come up;
// some lists are short, some carry blanks and signs, and some molecules pass 64 atoms.
Molecule randomMolecule(std::mt19937& rng) {
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int atoms = pick(0, 1) ? pick(0, 8) : pick(60, 90);
    const int bonds = pick(0, atoms + 2);
    // Values from lo to hi, and now and then one past either end.
    const auto list = [&](int tokens, int lo, int hi) {
        std::string s;
        for (int t = 0; t < tokens; ++t) {
            if (pick(0, 40) == 0) s += pick(0, 1) ? " +" : ",,";
            s += std::to_string(pick(0, 200) == 0 ? (pick(0, 1) ? lo - 1 : hi + 1) : pick(lo, hi)) + ",";
        }
        return s;
    };
    Molecule m{atoms, bonds, list(atoms, 0, 300), "", "", ""};
    // A bond list may lack a token (or the count is negative) now and then.
    const auto tokens = [&] { return pick(0, 30) == 0 ? bonds - 1 : bonds; };
    m.first = list(tokens(), 1, std::max(atoms, 1));
    m.second = list(tokens(), 1, std::max(atoms, 1));
    m.types = list(tokens(), 1, 4);
    if (pick(0, 60) == 0) m.bondCount = -1;
    return m;
}

// The reader takes exactly what BuildMolecule takes, and builds the same compact graph,
// with arrays that the prescreen judges as it judges the graph; one reader serves every
// molecule in turn, large and small.
TEST(MoleculeReader, TakesWhatTheEditorTakesAndBuildsTheSameGraph) {
    std::mt19937 rng{0x5eed};
    kit::ARGEdit queryEdit;
    BuildMolecule(3, 2, text("6,6,8"), text("1,2"), text("2,3"), text("1,2"), queryEdit);
    Prescreen screen(queryEdit);
    MoleculeReader reader;
    int taken[2] = {0, 0};  // small, large molecules
    for (int round = 0; round < 4000; ++round) {
        const Molecule m = randomMolecule(rng);
        const std::vector<unsigned short> wide[] = {{m.atoms.begin(), m.atoms.end()},
                                                    {m.first.begin(), m.first.end()},
                                                    {m.second.begin(), m.second.end()},
                                                    {m.types.begin(), m.types.end()}};
        const auto wideText = [&](int i) { return Text<unsigned short>(wide[i].data(), wide[i].size()); };
        const Built built = build(m);
        ASSERT_EQ(reader.read(m.atomCount, m.bondCount, wideText(0), wideText(1), wideText(2), wideText(3)),
                  !built.error)
            << round << ": " << built.error.value_or("taken");
        if (built.error) continue;
        ++taken[m.atoms.size() > 200];
        kit::ARGEdit edit;
        BuildMolecule(m.atomCount, m.bondCount, text(m.atoms), text(m.first), text(m.second), text(m.types), edit);
        const kit::Graph expected(edit);
        kit::Graph graph;
        reader.buildGraph(graph);
        ASSERT_EQ(graph.nodeCount(), expected.nodeCount()) << round;
        ASSERT_EQ(graph.edgeCount(), expected.edgeCount()) << round;
        for (kit::NodeId u = 0; u < graph.nodeCount(); ++u) {
            ASSERT_EQ(graph.nodeAttr(u), expected.nodeAttr(u)) << round;
            ASSERT_EQ(graph.outBegin(u), expected.outBegin(u)) << round;
            ASSERT_EQ(graph.inDegree(u), expected.inDegree(u)) << round;
            ASSERT_EQ(reader.molecule().degrees[u], expected.outDegree(u)) << round;
        }
        for (std::uint32_t slot = 0; slot < graph.edgeCount(); ++slot) {
            ASSERT_EQ(graph.outNode(slot), expected.outNode(slot)) << round;
            ASSERT_EQ(graph.outAttr(slot), expected.outAttr(slot)) << round;
        }
        ASSERT_EQ(screen.mayContain(reader.molecule()), screen.mayContain(expected)) << round;
    }
    // Valid molecules of both kinds came up, not only failures.
    EXPECT_GT(taken[0], 300);
    EXPECT_GT(taken[1], 100);
}

}  // namespace
}  // namespace graphmatch
