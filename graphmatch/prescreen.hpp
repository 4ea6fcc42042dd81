// A cheap test run before each search that can only reject: a target that has fewer
// atoms, fewer atoms of some code, fewer atoms of at least some degree, or fewer bonds
// of some type between atoms of some two codes than the query cannot contain it. Made for molecules as BuildMolecule
// makes them (every bond two edges, one each way, of the same code), and taken from
// the editor, the compact graph or the reader's flat arrays alike, so that a target can
// be screened before its compact graph is built.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "kit/argedit.hpp"
#include "kit/graph.hpp"
#include "kit/lanes.hpp"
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
    // What the query needs of one kind (atom codes, bond codes, bonds by their codes and
    // those of their atoms): the keys it uses get tally slots 1, 2, ...; slot 0 gathers
    // every other key, so a target is tallied in one pass with no clean-up.
    struct Needs {
        explicit Needs(std::size_t keys) : slotOf(keys, 0) {}

        std::vector<std::uint16_t> slotOf;  // per key
        std::vector<std::uint32_t> least;   // per slot: how many the query has (slot 0: none)
        std::vector<std::uint32_t> tally;   // per slot, twice (even and odd positions): scratch

        void add(std::size_t key);
        void clearTally() { std::fill(tally.begin(), tally.end(), 0); }
        bool met() const;
    };

    // The same needs as counts packed into one word per kind, 7 bits a lane, one lane per
    // slot (degrees: per degree d >= 1, atoms of degree d or more): a target of at most
    // kPackedMax atoms and bonds is tallied by one add per atom or bond, in a register, and
    // its lanes are compared all at once. For queries with at most 8 slots of each kind.
    static constexpr std::size_t kPackedMax = kit::kLaneMax;
    struct Packed {
        bool usable = false;
        std::array<std::uint64_t, 256> atomAdd{};  // per atom code: 1 in its slot's lane
        std::vector<std::uint64_t> degreeAdd;      // per degree (the top one: or more): 1 in lanes 1..degree
        std::vector<std::uint64_t> bondAdd;        // per bond key, or per bond code without bond keys
        std::uint64_t atomNeed = 0, degreeNeed = 0, bondNeed = 0;
    };

    template <class Molecule>
    void init(const Molecule& query);
    void initPacked();
    template <class Molecule>
    bool screen(const Molecule& target);
    template <class Molecule>
    bool screenPacked(const Molecule& target) const;

    // The key of a bond: its code's slot and the slots of its two atoms' codes, the lower first.
    std::size_t bondKey(std::uint16_t atomSlot1, std::uint16_t atomSlot2, std::uint8_t code) const {
        const std::size_t low = std::min(atomSlot1, atomSlot2), high = std::max(atomSlot1, atomSlot2);
        return (low * atomSlots_ + high) * bondSlots_ + bondCodes_.slotOf[code];
    }

    std::size_t atoms_ = 0;
    Needs atomCodes_{256};
    Needs bondCodes_{256};
    // Bonds by their code and their atoms' codes, for a query whose codes give few enough
    // such keys (else the bond codes alone are tallied).
    static constexpr std::size_t kMaxBondKeys = 1 << 14;
    std::size_t atomSlots_ = 0, bondSlots_ = 0;
    Needs bonds_{0};
    std::vector<std::uint32_t> degreeLeast_{0};  // [d]: query atoms of out-degree >= d (d >= 1)
    std::vector<std::uint32_t> degreeTally_;     // [d], twice: target atoms of out-degree d (the top one: or more)
    Packed packed_;
};

}  // namespace graphmatch
