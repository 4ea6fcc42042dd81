// The prescreen rejects targets for each of its reasons, and only for them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kit/argedit.hpp"
#include "kit/graph.hpp"
#include "molecule.hpp"
#include "prescreen.hpp"

namespace graphmatch {
namespace {

// Each list is comma-separated, and bond ends are 1-based atom positions. The chain below, for
// example, bonds i to i+1.
struct Mol {
    std::string_view atoms, first, second, types;
    int bonds;
};

// Text wraps each view's pointer and size, so the strings behind a Mol must outlive this call.
kit::ARGEdit edit(const Mol& m) {
    const auto text = [](std::string_view s) { return Text<char>(s.data(), s.size()); };
    kit::ARGEdit e;
    BuildMolecule(0, m.bonds, text(m.atoms), text(m.first), text(m.second), text(m.types), e);
    return e;
}

TEST(Prescreen, RejectsOnlyWhatCannotMatch) {
    struct Case {
        const char* name;
        Mol query, target;
        bool mayContain;
    };
    // co is a single bond between codes 6 and 8. star is one atom bonded to three others, so its
    // centre has degree 3.
    const Mol co{"6,8", "1", "2", "1", 1};
    const Mol star{"6,6,6,6", "1,1,1", "2,3,4", "1,1,1", 3};
    // A chain of 100 atoms of as many codes, its bonds of two types.
    std::string chain, bonds, bonds2, types, otherTypes;
    // Builds codes 1 to 100 and bonds i–(i+1) for i = 1 to 99; the break stops the bond lists one
    // short. types alternates 1 and 2, while otherTypes is all 1. A query using type-2 bonds must
    // therefore be rejected by a target typed otherTypes.
    for (int i = 1; i <= 100; ++i) {
        chain += std::to_string(i) + ",";
        if (i == 100) break;
        bonds += std::to_string(i) + ",";
        bonds2 += std::to_string(i + 1) + ",";
        types += i % 2 ? "1," : "2,";
        otherTypes += "1,";
    }
    const std::string_view wideChain = chain, wideBonds = bonds, wideBonds2 = bonds2, wideTypes = types,
                           wideOtherTypes = otherTypes;
    // In the shape case, the query is a triangle and the target a square. Their codes, bond counts
    // and degrees all fit, yet the triangle is not in the square. The expected true shows that
    // only such tallies are compared.
    const Case cases[] = {
        {"contains it", co, {"8,6,6", "1,2", "2,3", "1,1", 2}, true},
        {"fewer atoms", star, {"6,6,6", "1,2", "2,3", "1,1", 2}, false},
        {"no atom of a code", co, {"6,6,7", "1,2", "2,3", "1,1", 2}, false},
        {"no bond of a type", co, {"6,8", "1", "2", "2", 1}, false},
        {"too few bonds of a type", {"6,6,6", "1,2", "2,3", "2,2", 2}, {"6,6,6", "1,2", "2,3", "2,1", 2}, false},
        {"no atom of the degree", star, {"6,6,6,6", "1,2,3", "2,3,4", "1,1,1", 3}, false},
        {"the bond type only between other codes", co, {"6,8,6", "1,1", "3,2", "1,2", 2}, false},
        {"too few bonds of a type between two codes",
         {"6,8,6", "1,3", "2,2", "1,1", 2},
         {"6,8,6,6", "1,3,4", "2,4,1", "1,1,1", 3},
         false},
        {"the bond's atoms either way round", co, {"8,6", "1", "2", "1", 1}, true},
        {"too many codes to tell bonds by their atoms: bond types alone",
         {wideChain, wideBonds, wideBonds2, wideTypes, 99},
         {wideChain, wideBonds, wideBonds2, wideTypes, 99},
         true},
        {"too many codes to tell bonds by their atoms, a bond type missing",
         {wideChain, wideBonds, wideBonds2, wideTypes, 99},
         {wideChain, wideBonds, wideBonds2, wideOtherTypes, 99},
         false},
        {"codes, bonds and degrees suffice, shape does not",
         {"6,6,6", "1,2,3", "2,3,1", "1,1,1", 3},
         {"6,6,6,6", "1,2,3,4", "2,3,4,1", "1,1,1,1", 4},
         true},
        {"empty query", {"", "", "", "", 0}, {"", "", "", "", 0}, true},
    };
    // Small targets are tallied in packed counters; the same targets with 130 more atoms,
    // of a code no query has and without bonds, in plain ones, with the same answers.
    std::string padding;
    // The padding is appended after the existing atoms, so the bond numbers still name the same
    // atoms. Code 200 appears in no query.
    for (int i = 0; i < 130; ++i) padding += ",200";
    for (const Case& c : cases) {
        const std::string paddedAtoms = std::string(c.target.atoms) + padding;
        const Mol padded{paddedAtoms, c.target.first, c.target.second, c.target.types, c.target.bonds};
        for (const bool pad : {false, true}) {
            const Mol& t = pad ? padded : c.target;
            const char* name = pad ? " (130 more atoms)" : "";
            const kit::ARGEdit query = edit(c.query), target = edit(t);
            // The same query and target, built as Graph, must give the same answer as the ARGEdit
            // form.
            const kit::Graph queryGraph(query), targetGraph(target);
            EXPECT_EQ(Prescreen(query).mayContain(target), c.mayContain) << c.name << name;
            EXPECT_EQ(Prescreen(queryGraph).mayContain(targetGraph), c.mayContain) << c.name << name << " (graphs)";
        }
    }
}

}  // namespace
}  // namespace graphmatch
