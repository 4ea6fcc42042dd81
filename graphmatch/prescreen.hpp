// A cheap test run before each search that can only reject: a target that has fewer
// atoms, fewer atoms of some code, fewer bonds of some type or fewer atoms of at least
// some degree than the query cannot contain it. Made for molecules as BuildMolecule
// makes them (every bond two edges, one each way, of the same code), and taken from
// the editor, the compact graph or the reader's flat arrays alike, so that a target can
// be screened before its compact graph is built.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/argedit.hpp"
#include "kit/graph.hpp"
#include "molecule.hpp"

namespace graphmatch {

class Prescreen {
public:
    explicit Prescreen(const kit::ARGEdit& query);
    explicit Prescreen(const kit::Graph& query);

    // False only when the target cannot contain the query.
    bool mayContain(const kit::ARGEdit& target);
    bool mayContain(const kit::Graph& target);
    bool mayContain(const MoleculeArrays& target);

private:
    // What the query needs of one kind (atom codes, bond codes): the codes it uses get
    // tally slots 1, 2, ...; slot 0 gathers every other code, so a target is tallied in
    // one pass with no clean-up.
    struct Needs {
        std::array<std::uint8_t, 256> slotOf{};
        std::vector<std::uint32_t> least;  // per slot: how many the query has (slot 0: none)
        std::vector<std::uint32_t> tally;  // per slot, twice (even and odd positions): scratch

        void add(std::uint8_t code);
        void clearTally() { std::fill(tally.begin(), tally.end(), 0); }
        bool met() const;
    };

    template <class Molecule>
    void init(const Molecule& query);
    template <class Molecule>
    bool screen(const Molecule& target);

    std::size_t atoms_ = 0;
    Needs atomCodes_;
    Needs bondCodes_;
    std::vector<std::uint32_t> degreeLeast_{0};  // [d]: query atoms of out-degree >= d (d >= 1)
    std::vector<std::uint32_t> degreeTally_;     // [d], twice: target atoms of out-degree d (the top one: or more)
};

}  // namespace graphmatch
