// The graph-matching kit: editor checks and messages, the compact graph's layout and
// ownership of attributes and policies, and the search's visitor protocol.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kit/argedit.hpp"
#include "kit/graph.hpp"
#include "kit/mono_search.hpp"

namespace graphmatch::kit {
namespace {

// Inserts the edges in order, each with attribute 0, and returns the message of the first
// GraphError, or nullopt when all of them went in. Edges after the failing one are never tried.
std::optional<std::string> insertAll(ARGEdit& edit, const std::vector<std::pair<int, int>>& edges) {
    try {
        for (const auto& [from, to] : edges) edit.InsertEdge(static_cast<NodeId>(from), static_cast<NodeId>(to), 0);
    } catch (const GraphError& e) {
        return e.what();
    }
    return std::nullopt;
}

// Each node's attribute is its own index, which lets the Graph test expect nodeAttr(2) == 2.
ARGEdit withNodes(std::size_t n) {
    ARGEdit edit;
    for (std::size_t i = 0; i < n; ++i) edit.InsertNode(i);
    return edit;
}

TEST(ARGEdit, InsertEdgeChecksFromNodeAndRepeatedPairs) {
    struct Case {
        const char* name;
        std::size_t nodes;
        std::vector<std::pair<int, int>> edges;
        std::optional<std::string> error;
    };
    // The messages show that param 1 is the from-node, refused when it is not below the node count
    // (65535 against one node, 0 against none). Param 2 is the to-node of a pair already inserted,
    // and a loop repeats like any other pair. A to-node beyond the nodes passes here; only
    // building a Graph refuses it.
    const Case cases[] = {
        {"unknown from-node", 2, {{0, 1}, {2, 0}}, "Bad param 1 in ARGEdit::InsertEdge: 2"},
        {"from-node 65535", 1, {{65535, 0}}, "Bad param 1 in ARGEdit::InsertEdge: 65535"},
        {"no nodes at all", 0, {{0, 0}}, "Bad param 1 in ARGEdit::InsertEdge: 0"},
        {"same edge twice", 3, {{0, 1}, {1, 2}, {0, 1}}, "Bad param 2 in ARGEdit::InsertEdge: 1"},
        {"loop twice", 2, {{1, 1}, {1, 1}}, "Bad param 2 in ARGEdit::InsertEdge: 1"},
        {"reverse edge is new", 2, {{0, 1}, {1, 0}}, std::nullopt},
        {"to-node is not checked", 1, {{0, 7}}, std::nullopt},
    };
    for (const Case& c : cases) {
        ARGEdit edit = withNodes(c.nodes);
        EXPECT_EQ(insertAll(edit, c.edges), c.error) << c.name;
    }
}

// Enough edges from one node to make the pair set grow several times, then the same
// editor reused: every repeat must be caught and nothing may survive clear().
TEST(ARGEdit, RepeatsFoundAcrossGrowthAndReuse) {
    ARGEdit edit = withNodes(300);
    for (int round = 0; round < 2; ++round) {
        // Stepping by 7 gives 43 source nodes with 300 edges each. The probe loop then retries
        // every 13th target of those sources, and all of those pairs exist, so each one must
        // throw.
        for (int from = 0; from < 300; from += 7) {
            for (int to = 0; to < 300; ++to) edit.InsertEdge(static_cast<NodeId>(from), static_cast<NodeId>(to), 0);
        }
        for (int from = 0; from < 300; from += 7) {
            for (int to = 0; to < 300; to += 13) {
                EXPECT_THROW(edit.InsertEdge(static_cast<NodeId>(from), static_cast<NodeId>(to), 0), GraphError);
            }
        }
        // The 300 nodes come back after clear, so the second round's inserts succeed only if clear
        // dropped every pair recorded in the first round.
        edit.clear();
        for (int i = 0; i < 300; ++i) edit.InsertNode(0);
    }
}

TEST(ARGEdit, HoldsAtMost65535Nodes) {
    // A full editor holds 65535 nodes. Node 65534 is then still a valid from-node, and one more
    // node is refused.
    ARGEdit edit = withNodes(kMaxNodes);
    EXPECT_EQ(edit.nodeCount(), 65535u);
    EXPECT_NO_THROW(edit.InsertEdge(65534, 0, 0));
    EXPECT_THROW(edit.InsertNode(0), GraphError);
}

TEST(Graph, KeepsNumbersAttributesAndEdgeOrder) {
    ARGEdit edit = withNodes(3);
    // Node 2's out-edges keep their insertion order, so its first slot leads to 0 and the next to
    // 1. Node 1 receives edges from 0, from 2 and from itself, which gives in-degree 3.
    ASSERT_EQ(insertAll(edit, {{2, 0}, {0, 1}, {2, 1}, {1, 1}}), std::nullopt);
    const Graph g(edit);
    ASSERT_EQ(g.nodeCount(), 3u);
    ASSERT_EQ(g.edgeCount(), 4u);
    EXPECT_EQ(g.nodeAttr(2), 2u);
    EXPECT_EQ(g.outDegree(2), 2u);
    EXPECT_EQ(g.outNode(g.outBegin(2)), 0);
    EXPECT_EQ(g.outNode(g.outBegin(2) + 1), 1);
    EXPECT_EQ(g.inDegree(1), 3u);
    EXPECT_EQ(g.inDegree(2), 0u);
    // The loop 1->1 is found, but 1->0 was never inserted, so findEdge gives kNoEdge for it.
    EXPECT_NE(g.findEdge(1, 1), kNoEdge);
    EXPECT_EQ(g.findEdge(1, 0), kNoEdge);
}

TEST(Graph, RefusesEdgeToMissingNode) {
    ARGEdit edit = withNodes(1);
    // The editor takes to-node 4 without a check; assign then throws and leaves the graph with no
    // nodes.
    edit.InsertEdge(0, 4, 0);
    Graph g;
    try {
        g.assign(edit);
        FAIL() << "dangling edge accepted";
    } catch (const GraphError& e) {
        EXPECT_STREQ(e.what(), "Bad edge in ARGEdit: node 4 does not exist");
    }
    EXPECT_EQ(g.nodeCount(), 0u);
}

// Counts what it releases and when it is destroyed.
struct Tally {
    std::vector<Attr> released;
    int destroyed = 0;
};

// Appends every attribute it is handed to the shared tally and counts its own destruction. This
// lets the test see both when a graph releases attributes and when it destroys a releaser it owns.
class CountingReleaser final : public AttrReleaser {
public:
    explicit CountingReleaser(Tally& t) : tally_(t) {}
    ~CountingReleaser() override { ++tally_.destroyed; }
    void release(std::span<const Attr> attrs) override {
        tally_.released.insert(tally_.released.end(), attrs.begin(), attrs.end());
    }

private:
    Tally& tally_;
};

TEST(Graph, ReleasesEachAttributeOnceAndOwnsItsPolicies) {
    Tally nodes, edges, replaced;
    {
        ARGEdit edit;
        edit.InsertNode(10);
        edit.InsertNode(11);
        edit.InsertEdge(0, 1, 20);
        edit.InsertEdge(1, 0, 21);
        Graph g(edit);
        // Replacing the node releaser destroys the first one. That releaser never releases
        // anything, since replaced.released stays empty to the end.
        g.setNodeReleaser(std::make_unique<CountingReleaser>(replaced));
        g.setNodeReleaser(std::make_unique<CountingReleaser>(nodes));
        EXPECT_EQ(replaced.destroyed, 1);
        g.setEdgeReleaser(std::make_unique<CountingReleaser>(edges));

        ARGEdit next;
        next.InsertNode(12);
        // assign passes the old graph's node attributes 10 and 11, and its two edge attributes, to
        // the installed releasers. The graph keeps the releasers, so none has been destroyed yet.
        g.assign(next);  // lets go of the first graph's attributes
        EXPECT_EQ(nodes.released, (std::vector<Attr>{10, 11}));
        EXPECT_EQ(edges.released.size(), 2u);
        EXPECT_EQ(nodes.destroyed, 0);
    }
    // Destroying g releases the second graph's node 12. The edge releaser gets nothing more, since
    // that graph has no edges, and then each releaser is destroyed exactly once.
    EXPECT_EQ(nodes.released, (std::vector<Attr>{10, 11, 12}));
    EXPECT_EQ(edges.released.size(), 2u);
    EXPECT_TRUE(replaced.released.empty());
    EXPECT_EQ(nodes.destroyed, 1);
    EXPECT_EQ(edges.destroyed, 1);
}

// n nodes (attribute 0) with both directions of the given bonds.
ARGEdit bonds(std::size_t n, const std::vector<std::pair<int, int>>& list) {
    ARGEdit edit;
    for (std::size_t i = 0; i < n; ++i) edit.InsertNode(0);
    for (const auto& [a, b] : list) {
        edit.InsertEdge(static_cast<NodeId>(a), static_cast<NodeId>(b), 0);
        edit.InsertEdge(static_cast<NodeId>(b), static_cast<NodeId>(a), 0);
    }
    return edit;
}

struct Visits {
    int calls = 0;
    int lastCount = -1;
    bool stop = false;
};

// The visitor counts its calls, keeps the count it was given and returns Visits::stop. Returning
// true is what ends a run.
bool record(int count, const NodeId[], const NodeId[], void* usr) {
    auto& v = *static_cast<Visits*>(usr);
    ++v.calls;
    v.lastCount = count;
    return v.stop;
}

TEST(MonoSearch, VisitsEveryMapUntilTheVisitorStops) {
    struct Case {
        const char* name;
        ARGEdit query, target;
        bool stop;
        int calls;
        bool stopped;
    };
    // A triangle maps onto a triangle in 3! = 6 ways. A three-node path also maps into a triangle
    // 6 ways, because extra target edges are allowed. A triangle finds no place in a path, an
    // empty query yields one empty map, and a query with more nodes than the target yields none.
    Case cases[] = {
        {"triangle onto triangle, all maps", bonds(3, {{0, 1}, {1, 2}, {2, 0}}), bonds(3, {{0, 1}, {1, 2}, {2, 0}}),
         false, 6, false},
        {"triangle onto triangle, first map", bonds(3, {{0, 1}, {1, 2}, {2, 0}}), bonds(3, {{0, 1}, {1, 2}, {2, 0}}),
         true, 1, true},
        {"path into triangle (not induced)", bonds(3, {{0, 1}, {1, 2}}), bonds(3, {{0, 1}, {1, 2}, {2, 0}}), false, 6,
         false},
        {"triangle into path", bonds(3, {{0, 1}, {1, 2}, {2, 0}}), bonds(4, {{0, 1}, {1, 2}, {2, 3}}), false, 0, false},
        {"empty query", bonds(0, {}), bonds(0, {}), true, 1, true},
        {"more nodes than the target", bonds(3, {}), bonds(2, {}), false, 0, false},
    };
    for (const Case& c : cases) {
        const Graph query(c.query), target(c.target);
        MonoSearch search(query);
        Visits v;
        v.stop = c.stop;
        // run gives true only when the visitor stopped it. That needs both stop set and at least
        // one map found.
        EXPECT_EQ(search.run(target, record, &v), c.stopped) << c.name;
        EXPECT_EQ(v.calls, c.calls) << c.name;
        if (v.calls > 0) {
            // Every visit reports the whole query's node count.
            EXPECT_EQ(v.lastCount, static_cast<int>(c.query.nodeCount())) << c.name;
        }
    }
}

// Query code 0 stands for any code: a comparator with a test of its own, which names no
// equal bits, so the search must ask it.
class Wildcard final : public AttrComparator {
public:
    // Built with the base's default, so no equal bits are named and the search has to call
    // compatible for every pair.
    bool compatible(Attr query, Attr target) const override { return query == 0 || query == target; }
};

// Equality of the low byte, named as such: the search may compare the bits itself.
class LowByte final : public AttrComparator {
public:
    LowByte() : AttrComparator(0xFF) {}
    bool compatible(Attr query, Attr target) const override { return ((query ^ target) & 0xFF) == 0; }
};

TEST(MonoSearch, ComparesAsTheInstalledComparatorsSay) {
    // Two nodes with the given attributes, joined both ways by an edge of the given attribute.
    const auto pair = [](Attr a, Attr b, Attr bond) {
        ARGEdit edit;
        edit.InsertNode(a);
        edit.InsertNode(b);
        edit.InsertEdge(0, 1, bond);
        edit.InsertEdge(1, 0, bond);
        return edit;
    };
    struct Case {
        const char* name;
        bool wildcard;  // else LowByte, on nodes and edges alike
        ARGEdit query, target;
        bool found;
    };
    // Wildcard compares whole values, so 5 does not match 0x105. LowByte ignores bits above 0xFF,
    // so 5 matches 0x105, but a query code 0 no longer matches 7.
    Case cases[] = {
        {"wildcard node", true, pair(0, 5, 1), pair(7, 5, 1), true},
        {"wildcard edge", true, pair(5, 5, 0), pair(5, 5, 9), true},
        {"no wildcard, codes differ", true, pair(6, 5, 1), pair(7, 5, 1), false},
        {"wildcard compares whole words", true, pair(5, 5, 1), pair(0x105, 5, 1), false},
        {"low byte: 0 is a code like any other", false, pair(0, 5, 1), pair(7, 5, 1), false},
        {"low byte: nodes' high bits ignored", false, pair(5, 5, 1), pair(0x105, 0x205, 1), true},
        {"low byte: edges' high bits ignored", false, pair(5, 5, 1), pair(5, 5, 0x301), true},
        {"low byte: edge codes differ", false, pair(5, 5, 1), pair(5, 5, 2), false},
    };
    for (const Case& c : cases) {
        Graph query(c.query);
        const Graph target(c.target);
        // Comparators go on the query graph before the search is made from it; the target keeps
        // its defaults.
        if (c.wildcard) {
            query.setNodeComparator(std::make_unique<Wildcard>());
            query.setEdgeComparator(std::make_unique<Wildcard>());
        } else {
            query.setNodeComparator(std::make_unique<LowByte>());
            query.setEdgeComparator(std::make_unique<LowByte>());
        }
        MonoSearch search(query);
        Visits v;
        // Stopping at the first map makes run report whether any map exists.
        v.stop = true;
        EXPECT_EQ(search.run(target, record, &v), c.found) << c.name;
    }
}

// One search serves many targets in turn, as the library runs it: what it learns of one
// target must not carry over to the next, small or large, and a node with more edges
// than its tallies count (a star of 130 leaves) is still searched right.
TEST(MonoSearch, ReusedAcrossTargetsAnswersAsAFreshOne) {
    const auto withComparators = [](Graph& g) {
        g.setNodeComparator(std::make_unique<LowByte>());
        g.setEdgeComparator(std::make_unique<LowByte>());
    };
    // n nodes of codes 0..codes-1 and random bonds (both ways) of types 1..2.
    std::mt19937 rng{0x5eed};
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto randomMolecule = [&](int n, int codes, double density) {
        ARGEdit edit;
        for (int i = 0; i < n; ++i) edit.InsertNode(static_cast<Attr>(pick(0, codes - 1)));
        for (int a = 0; a < n; ++a) {
            for (int b = a + 1; b < n; ++b) {
                if (std::uniform_real_distribution<double>(0, 1)(rng) >= density) continue;
                const auto type = static_cast<Attr>(pick(1, 2));
                edit.InsertEdge(static_cast<NodeId>(a), static_cast<NodeId>(b), type);
                edit.InsertEdge(static_cast<NodeId>(b), static_cast<NodeId>(a), type);
            }
        }
        return edit;
    };
    const auto star = [](int leaves, Attr leafCode) {
        ARGEdit edit;
        edit.InsertNode(0);
        for (int i = 1; i <= leaves; ++i) {
            edit.InsertNode(leafCode);
            edit.InsertEdge(0, static_cast<NodeId>(i), 1);
            edit.InsertEdge(static_cast<NodeId>(i), 0, 1);
        }
        return edit;
    };
    int found = 0;
    for (int round = 0; round < 40; ++round) {
        // Round 0's query is a star of 3 leaves with code 1; other rounds use 2 to 4 nodes with
        // codes 0 or 1.
        Graph query(round == 0 ? star(3, 1) : randomMolecule(pick(2, 4), 2, 0.6));
        withComparators(query);
        MonoSearch reused(query);
        for (int t = 0; t < 30; ++t) {
            const ARGEdit edit =
                t % 10 == 9 ? star(130, static_cast<Attr>(t % 20 == 9)) : randomMolecule(pick(1, 9), 2, 0.4);
            const Graph target(edit);
            // A search made for this target alone gives the reference answer. The reused search,
            // built once per query, must agree with it over all 30 targets in turn.
            MonoSearch fresh(query);
            Visits first, again;
            first.stop = again.stop = true;
            const bool expected = fresh.run(target, record, &first);
            EXPECT_EQ(reused.run(target, record, &again), expected) << "round " << round << ", target " << t;
            found += expected;
        }
    }
    // There are 40 × 30 = 1200 runs in all. Requiring more than 200 and fewer than 1000 matches
    // makes sure both outcomes occurred.
    EXPECT_GT(found, 200);  // matches and misses both came up
    EXPECT_LT(found, 1000);

    Graph small(star(3, 1));
    withComparators(small);
    const Graph large(star(130, 1));
    Visits v;
    v.stop = true;
    // A fresh search with the small star as query must find a place in the 130-leaf star of the
    // same leaf code.
    EXPECT_TRUE(MonoSearch(small).run(large, record, &v)) << "a star of 3 in a star of 130";
}

}  // namespace
}  // namespace graphmatch::kit
