// Fuzz target: molecule strings, BuildMolecule and the substructure search.
// The input is up to twelve newline-separated fields: the query's atom list,
// first-atom list, second-atom list, bond type list, bond count and atom
// count, then the same six for the target. Malformed molecules must surface
// as the library's exceptions (never a crash, another exception type, or a
// half-built graph); the narrow and the UTF-16 readers must build the same
// editor, and the reader of a call's targets the same graph; and on small
// molecules the search must report exactly the maps a brute-force enumeration
// finds, with the prescreen never rejecting a match.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failure.hpp"
#include "fuzz_check.hpp"
#include "kit/argedit.hpp"
#include "kit/graph.hpp"
#include "kit/mono_search.hpp"
#include "molecule.hpp"
#include "policies.hpp"
#include "prescreen.hpp"

namespace {

using fuzz::check;
using graphmatch::kit::ARGEdit;
using graphmatch::kit::Graph;
using graphmatch::kit::NodeId;

constexpr std::size_t kFields = 6;

struct Molecule {
    std::string_view field[kFields];
};

// A molecule's fields in the character type given.
template <class Char>
struct Texts {
    std::vector<Char> wide[kFields];

    explicit Texts(const Molecule& m) {
        for (std::size_t i = 0; i < kFields; ++i) {
            for (const char ch : m.field[i]) wide[i].push_back(static_cast<Char>(static_cast<unsigned char>(ch)));
        }
    }
    graphmatch::Text<Char> operator()(std::size_t i) const { return {wide[i].data(), wide[i].size()}; }
};

// Builds one molecule from its strings in the character type given; no value
// when the strings break the calling contract, after checking the message.
template <class Char>
bool build(const Molecule& m, ARGEdit& edit, std::ptrdiff_t which) {
    const Texts<Char> text(m);
    try {
        graphmatch::BuildMolecule(graphmatch::readInteger(text(5)), graphmatch::readInteger(text(4)), text(0), text(1),
                                  text(2), text(3), edit, which);
        return true;
    } catch (const graphmatch::Failure& failure) {
        check(failure.kind() == graphmatch::JavaError::IllegalArgument, "a molecule failure is an illegal argument",
              failure.what());
    } catch (const graphmatch::kit::GraphError& error) {
        const std::string_view message = error.what();
        check(message.starts_with("Bad param 1 in ARGEdit::InsertEdge: ") ||
                  message.starts_with("Bad param 2 in ARGEdit::InsertEdge: ") ||
                  message.starts_with("Too many nodes in ARGEdit::InsertNode"),
              "a kit failure names its cause", message);
    }
    return false;
}

bool sameEditor(const ARGEdit& a, const ARGEdit& b) {
    const auto ae = a.edges();
    const auto be = b.edges();
    return std::ranges::equal(a.nodeAttrs(), b.nodeAttrs()) && ae.size() == be.size() &&
           std::equal(ae.begin(), ae.end(), be.begin(), [](const auto& x, const auto& y) {
               return x.from == y.from && x.to == y.to && x.attr == y.attr;
           });
}

bool sameGraph(const Graph& a, const Graph& b) {
    if (a.nodeCount() != b.nodeCount() || a.edgeCount() != b.edgeCount()) return false;
    for (NodeId u = 0; u < a.nodeCount(); ++u) {
        if (a.nodeAttr(u) != b.nodeAttr(u) || a.outBegin(u) != b.outBegin(u) || a.inDegree(u) != b.inDegree(u)) {
            return false;
        }
    }
    for (std::uint32_t slot = 0; slot < a.edgeCount(); ++slot) {
        if (a.outNode(slot) != b.outNode(slot) || a.outAttr(slot) != b.outAttr(slot)) return false;
    }
    return true;
}

// The reader of a call's many targets takes exactly the molecules the editor
// takes, and builds the same compact graph from them.
bool readerAgrees(const Molecule& m, const ARGEdit& edit, bool built) {
    const Texts<unsigned short> text(m);
    graphmatch::MoleculeReader reader;
    const bool read = reader.read(graphmatch::readInteger(text(5)), graphmatch::readInteger(text(4)), text(0), text(1),
                                  text(2), text(3));
    if (read != built) return false;
    if (!read) return true;
    Graph graph;
    reader.buildGraph(graph);
    return sameGraph(graph, Graph(edit));
}

void installPolicies(Graph& g) {
    g.setNodeReleaser(std::make_unique<graphmatch::AtomReleaser>());
    g.setEdgeReleaser(std::make_unique<graphmatch::BondReleaser>());
    g.setNodeComparator(std::make_unique<graphmatch::AtomMatcher>());
    g.setEdgeComparator(std::make_unique<graphmatch::BondMatcher>());
}

// The edge code from u to v, or no value.
std::optional<std::uint8_t> edgeCode(const Graph& g, NodeId u, NodeId v) {
    const std::uint32_t slot = g.findEdge(u, v);
    if (slot == Graph::kNoEdge) return std::nullopt;
    return graphmatch::codeOf(g.outAttr(slot));
}

// True when `image` (query node -> target node) is a one-to-one map keeping
// every atom code and carrying every query edge onto an edge of its code.
bool isMonomorphism(const Graph& q, const Graph& t, const std::vector<NodeId>& image) {
    std::vector<bool> used(t.nodeCount());
    for (NodeId u = 0; u < q.nodeCount(); ++u) {
        if (image[u] >= t.nodeCount() || used[image[u]]) return false;
        used[image[u]] = true;
        if (graphmatch::codeOf(q.nodeAttr(u)) != graphmatch::codeOf(t.nodeAttr(image[u]))) return false;
    }
    for (NodeId u = 0; u < q.nodeCount(); ++u) {
        for (std::uint32_t s = q.outBegin(u); s != q.outBegin(u) + q.outDegree(u); ++s) {
            if (edgeCode(t, image[u], image[q.outNode(s)]) != graphmatch::codeOf(q.outAttr(s))) return false;
        }
    }
    return true;
}

// Every monomorphism by trying every injective map.
std::size_t bruteForceCount(const Graph& q, const Graph& t) {
    std::vector<NodeId> image(q.nodeCount());
    std::size_t count = 0;
    const auto place = [&](auto& self, std::size_t depth) -> void {
        if (depth == q.nodeCount()) {
            count += isMonomorphism(q, t, image);
            return;
        }
        for (NodeId v = 0; v < t.nodeCount(); ++v) {
            if (std::find(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(depth), v) !=
                image.begin() + static_cast<std::ptrdiff_t>(depth)) {
                continue;
            }
            image[depth] = v;
            self(self, depth + 1);
        }
    };
    place(place, 0);
    return count;
}

struct Visit {
    const Graph* query;
    const Graph* target;
    std::size_t maps = 0;
    bool stopAtFirst = false;
};

bool visitMap(int count, const NodeId queryNodes[], const NodeId targetNodes[], void* usr) {
    auto& visit = *static_cast<Visit*>(usr);
    check(static_cast<std::size_t>(count) == visit.query->nodeCount(), "a map covers every query atom");
    std::vector<NodeId> image(visit.query->nodeCount(), graphmatch::kit::kNoNode);
    for (int i = 0; i < count; ++i) {
        check(queryNodes[i] < image.size() && image[queryNodes[i]] == graphmatch::kit::kNoNode,
              "a map names each query atom once");
        image[queryNodes[i]] = targetNodes[i];
    }
    check(isMonomorphism(*visit.query, *visit.target, image), "a reported map is a monomorphism");
    ++visit.maps;
    return visit.stopAtFirst;
}

Molecule fields(std::string_view input, std::size_t first) {
    Molecule m;
    for (std::size_t i = 0; i < first + kFields; ++i) {
        const std::size_t end = std::min(input.find('\n'), input.size());
        if (i >= first) m.field[i - first] = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
    }
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytes(data, size);
    const Molecule molecules[2] = {fields(input, 0), fields(input, kFields)};
    ARGEdit edits[2];
    for (std::ptrdiff_t i = 0; i < 2; ++i) {
        ARGEdit wide;
        const bool narrowBuilt = build<char>(molecules[i], edits[i], i - 1);
        const bool wideBuilt = build<unsigned short>(molecules[i], wide, i - 1);
        check(narrowBuilt == wideBuilt && sameEditor(edits[i], wide), "UTF-16 text builds the same molecule");
        check(readerAgrees(molecules[i], edits[i], narrowBuilt), "the reader takes what the editor takes, alike");
        if (!narrowBuilt) return 0;
    }

    // A molecule that was built has both directions of every bond, so the
    // compact graph takes it without a dangling edge.
    Graph query(edits[0]);
    Graph target;
    installPolicies(query);
    installPolicies(target);
    target.assign(edits[1]);

    graphmatch::kit::MonoSearch search(query);
    graphmatch::Prescreen screen(query);
    // As the library does: the search runs only where the prescreen allows.
    Visit first{&query, &target, 0, true};
    const bool screened = screen.mayContain(target);
    const bool found = screened && search.run(target, visitMap, &first);
    check(found == (first.maps == 1), "the search stops at the first map it reports");

    if (query.nodeCount() <= 5 && target.nodeCount() <= 7) {
        Visit all{&query, &target, 0, false};
        search.run(target, visitMap, &all);
        const std::size_t expected = bruteForceCount(query, target);
        check(all.maps == expected, "the search reports every map exactly once");
        check(found == (expected > 0), "the search finds a map exactly when one exists");
        check(screened || expected == 0, "the prescreen rejects only targets without a match");
    }
    // The same search state serves a second target, as in a call with many.
    Visit again{&query, &target, 0, true};
    check(!screened || search.run(target, visitMap, &again) == found, "a search is repeatable");
    return 0;
}
