// The search against brute force on small random labelled graphs: the maps it reports
// are exactly the one-to-one maps that keep every node code and carry every edge onto
// an edge of the same code, and the prescreen never rejects a molecule that has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/argedit.hpp"
#include "kit/graph.hpp"
#include "kit/mono_search.hpp"
#include "policies.hpp"
#include "prescreen.hpp"

namespace graphmatch {
namespace {

// A target or query held as a dense matrix, nodes numbered 0 to n-1. Every edge code drawn here is
// at least 0, so -1 can only mean "no edge".
struct Labelled {
    std::vector<int> codes;
    std::vector<std::vector<int>> edge;  // edge[u][v]: code of u -> v, or -1
};

// Settings for randomGraph. When symmetric is set, each edge is mirrored so that u->v and v->u
// carry the same code. When loops is set, u->u may be drawn. density is the chance that each
// considered pair gets an edge. nodeCodes and edgeCodes set how many codes are drawn from.
struct Shape {
    const char* name;
    bool symmetric;
    bool loops;
    double density;
    int nodeCodes;
    int edgeCodes;
};

// When symmetric, only pairs with v >= u are drawn and then mirrored, so density applies once per
// unordered pair. n = 0 gives an empty graph. The draws are made in a fixed order, so the seed
// alone fixes every case.
Labelled randomGraph(std::mt19937& rng, int n, const Shape& s) {
    Labelled g{std::vector<int>(n), std::vector<std::vector<int>>(n, std::vector<int>(n, -1))};
    std::uniform_int_distribution<int> node(0, s.nodeCodes - 1), edge(0, s.edgeCodes - 1);
    std::bernoulli_distribution present(s.density);
    for (int& c : g.codes) c = node(rng);
    for (int u = 0; u < n; ++u) {
        for (int v = s.symmetric ? u : 0; v < n; ++v) {
            if ((u == v && !s.loops) || !present(rng)) continue;
            g.edge[u][v] = edge(rng);
            if (s.symmetric) g.edge[v][u] = g.edge[u][v];
        }
    }
    return g;
}

// The query laid into a random part of the target, so that about half the cases match.
void embed(std::mt19937& rng, const Labelled& q, Labelled& t) {
    // at is a random permutation of the target's indices, and query node u lands on at[u]. Its
    // first query-size entries are distinct, so the placement is one-to-one; this needs a query no
    // larger than the target. Target edges outside the copied ones are left in place, which keeps
    // the match, since only the query's edges must be carried.
    std::vector<int> at(t.codes.size());
    for (std::size_t i = 0; i < at.size(); ++i) at[i] = static_cast<int>(i);
    std::shuffle(at.begin(), at.end(), rng);
    for (std::size_t u = 0; u < q.codes.size(); ++u) {
        t.codes[at[u]] = q.codes[u];
        for (std::size_t v = 0; v < q.codes.size(); ++v) {
            if (q.edge[u][v] >= 0) t.edge[at[u]][at[v]] = q.edge[u][v];
        }
    }
}

// Nodes are inserted in index order, so each NodeId equals the Labelled index. collect and
// bruteForce both depend on this to describe maps the same way.
void build(const Labelled& g, kit::ARGEdit& edit, kit::Graph& out) {
    for (const int c : g.codes) edit.InsertNode(static_cast<kit::Attr>(c));
    for (std::size_t u = 0; u < g.codes.size(); ++u) {
        for (std::size_t v = 0; v < g.codes.size(); ++v) {
            if (g.edge[u][v] >= 0)
                edit.InsertEdge(static_cast<kit::NodeId>(u), static_cast<kit::NodeId>(v),
                                static_cast<kit::Attr>(g.edge[u][v]));
        }
    }
    out.assign(edit);
    out.setNodeReleaser(std::make_unique<AtomReleaser>());
    out.setEdgeReleaser(std::make_unique<BondReleaser>());
    out.setNodeComparator(std::make_unique<AtomMatcher>());
    out.setEdgeComparator(std::make_unique<BondMatcher>());
}

// f[u] is the target index of query node u. A query edge facing a missing target edge fails,
// because -1 never equals a drawn code. Extra target edges are ignored. Distinctness of f is not
// checked here; bruteForce ensures it through used.
bool keepsEverything(const Labelled& q, const Labelled& t, const std::vector<int>& f) {
    for (std::size_t u = 0; u < q.codes.size(); ++u) {
        if (q.codes[u] != t.codes[f[u]]) return false;
        for (std::size_t v = 0; v < q.codes.size(); ++v) {
            if (q.edge[u][v] >= 0 && q.edge[u][v] != t.edge[f[u]][f[v]]) return false;
        }
    }
    return true;
}

// Every one-to-one map of the query's nodes into the target's, tried in turn.
std::set<std::vector<int>> bruteForce(const Labelled& q, const Labelled& t) {
    std::set<std::vector<int>> maps;
    std::vector<int> f;
    std::vector<bool> used(t.codes.size());
    // The lambda passes itself in because it cannot name itself. The recursion tries every unused
    // target node at each depth. For 5 query and 7 target nodes that is 7·6·5·4·3 = 2520 maps.
    // With 0 query nodes the empty map is kept, so a match is expected. With a target smaller than
    // the query, no map reaches full size.
    const auto extend = [&](auto&& self) -> void {
        if (f.size() == q.codes.size()) {
            if (keepsEverything(q, t, f)) maps.insert(f);
            return;
        }
        for (std::size_t x = 0; x < t.codes.size(); ++x) {
            if (used[x]) continue;
            used[x] = true;
            f.push_back(static_cast<int>(x));
            self(self);
            f.pop_back();
            used[x] = false;
        }
    };
    extend(extend);
    return maps;
}

// repeats counts maps the search reported more than once.
struct Found {
    std::set<std::vector<int>> maps;
    int repeats = 0;
};

// The i-th pair maps queryNodes[i] to targetNodes[i]. f is filled by query node so that it
// compares directly with bruteForce's maps. Returning false keeps the search going, so every map
// is reported.
bool collect(int count, const kit::NodeId queryNodes[], const kit::NodeId targetNodes[], void* usr) {
    auto& found = *static_cast<Found*>(usr);
    std::vector<int> f(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) f[queryNodes[i]] = targetNodes[i];
    if (!found.maps.insert(f).second) ++found.repeats;
    return false;
}

// Returning true asks the search to stop at its first map, so usr is set only when one was found.
bool stopAtFirst(int, const kit::NodeId[], const kit::NodeId[], void* usr) {
    *static_cast<bool*>(usr) = true;
    return true;
}

// Printed with each failure, so the failing instance can be rebuilt by hand.
std::string describe(const Labelled& g) {
    std::ostringstream out;
    out << "codes";
    for (const int c : g.codes) out << ' ' << c;
    out << "; edges";
    for (std::size_t u = 0; u < g.codes.size(); ++u) {
        for (std::size_t v = 0; v < g.codes.size(); ++v) {
            if (g.edge[u][v] >= 0) out << ' ' << u << "->" << v << ':' << g.edge[u][v];
        }
    }
    return out.str();
}

TEST(MonoSearch, AgreesWithBruteForce) {
    // The shapes with one code admit many maps per instance, which tests the enumeration. The
    // directed shapes test loops and one-way edges.
    const Shape shapes[] = {
        {"sparse directed with loops", false, true, 0.3, 3, 2},
        {"dense directed", false, true, 0.8, 2, 2},
        {"molecule-like", true, false, 0.35, 3, 2},
        {"symmetric, one code", true, false, 0.5, 1, 1},
        {"complete, one code", true, false, 1.0, 1, 1},
        {"disconnected, one code", true, false, 0.15, 1, 1},
    };
    std::mt19937 rng{0x5eed};
    for (const Shape& shape : shapes) {
        int matched = 0;
        for (int round = 0; round < 300; ++round) {
            // The target may have one node fewer than the query, so some rounds can have no map at
            // all.
            const int queryNodes = std::uniform_int_distribution<int>(0, 5)(rng);
            const int targetNodes = std::uniform_int_distribution<int>(queryNodes > 0 ? queryNodes - 1 : 0, 7)(rng);
            const Labelled q = randomGraph(rng, queryNodes, shape);
            Labelled t = randomGraph(rng, targetNodes, shape);
            // Only even rounds that fit get an embedded copy, so roughly half the cases have a
            // match.
            if (round % 2 == 0 && queryNodes <= targetNodes) embed(rng, q, t);

            kit::ARGEdit queryEdit, targetEdit;
            kit::Graph query, target;
            build(q, queryEdit, query);
            build(t, targetEdit, target);
            kit::MonoSearch search(query);
            Found found;
            EXPECT_FALSE(search.run(target, collect, &found));
            bool any = false;
            // A second run tests stopping early: any must equal whether a map exists.
            search.run(target, stopAtFirst, &any);
            const auto expected = bruteForce(q, t);
            const std::string instance =
                std::string(shape.name) + "\n query: " + describe(q) + "\n target: " + describe(t);
            EXPECT_EQ(found.maps, expected) << instance;
            EXPECT_EQ(found.repeats, 0) << instance;
            EXPECT_EQ(any, !expected.empty()) << instance;
            // The prescreen may reject a non-match, so it is tested only where a map exists. It is
            // also tested only on symmetric shapes, in both its ARGEdit and its Graph form.
            if (expected.empty()) continue;
            ++matched;
            if (shape.symmetric) {  // the prescreen is made for molecules: bonds both ways, one code
                EXPECT_TRUE(Prescreen(query).mayContain(target)) << "prescreen rejected a match\n" << instance;
                EXPECT_TRUE(Prescreen(queryEdit).mayContain(targetEdit)) << "prescreen rejected a match\n" << instance;
            }
        }
        // Guards against a generator that seldom yields matches. Such a run would pass while
        // checking little.
        EXPECT_GT(matched, 50) << shape.name << ": too few matching cases to mean much";
    }
}

}  // namespace
}  // namespace graphmatch
