// Monomorphism search: one-to-one maps of all nodes of a query graph into a target graph
// that keep node attributes and carry every query edge onto a target edge with a
// compatible attribute (the target may have further nodes and edges).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "argedit.hpp"
#include "graph.hpp"
#include "lanes.hpp"

namespace graphmatch::kit {

// Called with each complete map: count pairs, queryNodes[i] maps to targetNodes[i].
// Answers true to stop the search.
using MatchVisitor = bool (*)(int count, const NodeId queryNodes[], const NodeId targetNodes[], void* usr);

// The search plan of one query, made once and run against any number of targets. Nodes
// are mapped in a fixed order chosen from the query alone (each next node the one with
// the most edges to the nodes already placed, as in the RI algorithm); a node's
// candidates are the out-neighbours of an already mapped node's image wherever the
// query has such an edge, and are pruned by degree before the attribute and edge tests.
// The query's comparators, installed before the search is made, decide compatibility.
// The query graph must outlive the search.
class MonoSearch {
public:
    explicit MonoSearch(const Graph& query);

    // Calls visitor on every complete map into target until it answers true; returns
    // whether it did. An empty query has exactly one (empty) map into any target.
    bool run(const Graph& target, MatchVisitor visitor, void* usr);

private:
    static constexpr std::int32_t kNoParent = -1;

    struct Step {
        NodeId node;
        std::int32_t parent;  // depth whose image's out-edges give the candidates, or kNoParent
        Attr parentEdgeAttr;  // attribute of the query edge parent -> node
        Attr nodeAttr;
        std::uint32_t outDegree;
        std::uint32_t inDegree;
        std::uint32_t checksEnd;    // this step's edge checks end here in checks_ (begin: previous step's end)
        std::uint64_t kindsNeeded;  // out-edges of each kind the node has (Kinds)
    };
    // Out-edges told apart by kind, the pair (edge attribute, attribute of the node it
    // leads to), where both comparators are bit equality within a byte: an image needs at
    // least as many out-edges of each kind as its query node, which rules out most
    // candidates that would fail deeper down. Up to kLanes kinds of the query are counted
    // (any fewer still only rule out what cannot map), in packed lanes.
    struct Kinds {
        bool on = false;
        Attr nodeBits = 0, edgeBits = 0;
        std::size_t edgeSlots = 0;                     // row width of add
        std::vector<std::uint8_t> nodeSlot, edgeSlot;  // per masked attribute; 0: in no counted kind
        std::vector<std::uint64_t> add;                // [node slot * edgeSlots + edge slot]: that kind's lane

        std::uint64_t of(const Graph& g, std::uint32_t slot) const {
            return add[nodeSlot[g.nodeAttr(g.outNode(slot)) & nodeBits] * edgeSlots +
                       edgeSlot[g.outAttr(slot) & edgeBits]];
        }
    };
    void planKinds();
    std::uint64_t targetKinds(const Graph& target, NodeId t);
    // A query edge between the node of this step and the node placed at `depth` (<= this
    // step; equal for a loop), other than the parent edge.
    struct Check {
        std::uint32_t depth;
        bool fromThisNode;  // edge runs this node -> node at depth (else the reverse)
        Attr attr;
    };

    // A graph's comparator as the search applies it: bit equality in place where the
    // comparator says it is just that, else its own test; without one, anything goes.
    struct Compare {
        const AttrComparator* comparator;
        Attr equalBits;

        explicit Compare(const AttrComparator* c) : comparator(c), equalBits(c ? c->equalBits() : 0) {}
        bool operator()(Attr query, Attr target) const {
            if (equalBits != 0) return ((query ^ target) & equalBits) == 0;
            return !comparator || comparator->compatible(query, target);
        }
    };

    bool search(std::size_t first, std::size_t last, const Graph& target, MatchVisitor visitor, void* usr);
    bool nextCandidate(std::size_t d, const Graph& target);
    bool edgesHold(std::size_t d, const Graph& target) const;

    const Graph& query_;
    std::vector<Step> steps_;
    std::vector<Check> checks_;
    std::vector<NodeId> order_;                   // query node of each depth, handed to the visitor
    std::vector<std::uint32_t> componentStarts_;  // depth of each connected component's first node
    Kinds kinds_;

    // Per-run state, kept to reuse its memory.
    std::vector<NodeId> map_;
    std::vector<std::uint32_t> cursor_;
    std::vector<std::uint32_t> end_;
    std::vector<std::uint8_t> used_;
    std::uint32_t run_ = 0;
    std::vector<std::uint32_t> kindsCounted_;  // per target node: the run that counted targetKinds_
    std::vector<std::uint64_t> targetKinds_;   // per target node: its out-edges of each kind
};

}  // namespace graphmatch::kit
