// The prescreen rejects targets for each of its reasons, and only for them.
#include <gtest/gtest.h>

#include <string_view>

#include "kit/argedit.hpp"
#include "kit/graph.hpp"
#include "molecule.hpp"
#include "prescreen.hpp"

namespace graphmatch {
namespace {

struct Mol {
    std::string_view atoms, first, second, types;
    int bonds;
};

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
    const Mol co{"6,8", "1", "2", "1", 1};
    const Mol star{"6,6,6,6", "1,1,1", "2,3,4", "1,1,1", 3};
    const Case cases[] = {
        {"contains it", co, {"8,6,6", "1,2", "2,3", "1,1", 2}, true},
        {"fewer atoms", star, {"6,6,6", "1,2", "2,3", "1,1", 2}, false},
        {"no atom of a code", co, {"6,6,7", "1,2", "2,3", "1,1", 2}, false},
        {"no bond of a type", co, {"6,8", "1", "2", "2", 1}, false},
        {"too few bonds of a type", {"6,6,6", "1,2", "2,3", "2,2", 2}, {"6,6,6", "1,2", "2,3", "2,1", 2}, false},
        {"no atom of the degree", star, {"6,6,6,6", "1,2,3", "2,3,4", "1,1,1", 3}, false},
        {"codes, bonds and degrees suffice, shape does not",
         {"6,6,6", "1,2,3", "2,3,1", "1,1,1", 3},
         {"6,6,6,6", "1,2,3,4", "2,3,4,1", "1,1,1,1", 4},
         true},
        {"empty query", {"", "", "", "", 0}, {"", "", "", "", 0}, true},
    };
    for (const Case& c : cases) {
        const kit::ARGEdit query = edit(c.query), target = edit(c.target);
        const kit::Graph queryGraph(query), targetGraph(target);
        EXPECT_EQ(Prescreen(query).mayContain(target), c.mayContain) << c.name;
        EXPECT_EQ(Prescreen(queryGraph).mayContain(targetGraph), c.mayContain) << c.name << " (compact graphs)";
    }
}

}  // namespace
}  // namespace graphmatch
