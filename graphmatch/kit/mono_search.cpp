// Planning the node order of a query and the backtracking search over a target.
#include "mono_search.hpp"

#include <algorithm>
#include <queue>
#include <tuple>

namespace graphmatch::kit {
namespace {

// In-edges of every query node as slots of the query's out-edge arrays, grouped by node.
struct InEdges {
    std::vector<std::uint32_t> begin;  // nodeCount() + 1 entries
    std::vector<NodeId> from;
    std::vector<std::uint32_t> slot;

    explicit InEdges(const Graph& g) : begin(g.nodeCount() + 1, 0), from(g.edgeCount()), slot(g.edgeCount()) {
        const std::size_t n = g.nodeCount();
        for (std::size_t s = 0; s < g.edgeCount(); ++s) ++begin[g.outNode(static_cast<std::uint32_t>(s)) + 1];
        for (std::size_t i = 0; i < n; ++i) begin[i + 1] += begin[i];
        std::vector<std::uint32_t> fill(begin.begin(), begin.end() - 1);
        for (std::size_t u = 0; u < n; ++u) {
            const auto node = static_cast<NodeId>(u);
            for (std::uint32_t s = g.outBegin(node); s != g.outBegin(node) + g.outDegree(node); ++s) {
                const std::uint32_t at = fill[g.outNode(s)]++;
                from[at] = node;
                slot[at] = s;
            }
        }
    }
};

// Most edges to the placed nodes first, then highest degree, then lowest number. The
// depth at which each connected component starts goes to `starts`.
std::vector<NodeId> planOrder(const Graph& q, const InEdges& in, std::vector<std::uint32_t>& starts) {
    const std::size_t n = q.nodeCount();
    std::vector<std::uint32_t> degree(n), links(n, 0);
    std::vector<std::uint8_t> placed(n, 0);
    for (std::size_t u = 0; u < n; ++u) {
        degree[u] = q.outDegree(static_cast<NodeId>(u)) + q.inDegree(static_cast<NodeId>(u));
    }
    std::vector<NodeId> byDegree(n);
    for (std::size_t u = 0; u < n; ++u) byDegree[u] = static_cast<NodeId>(u);
    std::stable_sort(byDegree.begin(), byDegree.end(), [&](NodeId a, NodeId b) { return degree[a] > degree[b]; });

    using Entry = std::tuple<std::uint32_t, std::uint32_t, std::int32_t>;  // links, degree, -node
    std::priority_queue<Entry> frontier;                                   // stale entries are skipped when popped
    const auto link = [&](NodeId v) {
        if (!placed[v]) frontier.emplace(++links[v], degree[v], -std::int32_t{v});
    };
    std::vector<NodeId> order;
    order.reserve(n);
    std::size_t nextByDegree = 0;
    while (order.size() < n) {
        std::int32_t pick = -1;
        while (!frontier.empty() && pick < 0) {
            const auto [l, d, negNode] = frontier.top();
            frontier.pop();
            if (!placed[-negNode] && l == links[-negNode]) pick = -negNode;
        }
        if (pick < 0) {  // a new connected component: start from its highest degree
            while (placed[byDegree[nextByDegree]]) ++nextByDegree;
            pick = byDegree[nextByDegree];
            starts.push_back(static_cast<std::uint32_t>(order.size()));
        }
        const auto u = static_cast<NodeId>(pick);
        placed[u] = 1;
        order.push_back(u);
        for (std::uint32_t s = q.outBegin(u); s != q.outBegin(u) + q.outDegree(u); ++s) link(q.outNode(s));
        for (std::uint32_t i = in.begin[u]; i != in.begin[u + 1]; ++i) link(in.from[i]);
    }
    return order;
}

}  // namespace

MonoSearch::MonoSearch(const Graph& query) : query_(query) {
    const InEdges in(query);
    order_ = planOrder(query, in, componentStarts_);
    std::vector<std::uint32_t> depthOf(query.nodeCount());
    for (std::size_t d = 0; d < order_.size(); ++d) depthOf[order_[d]] = static_cast<std::uint32_t>(d);

    steps_.reserve(order_.size());
    for (std::size_t d = 0; d < order_.size(); ++d) {
        const NodeId u = order_[d];
        Step step{u, kNoParent, 0, query.nodeAttr(u), query.outDegree(u), query.inDegree(u), 0, 0};
        std::uint32_t parentSlot = kNoEdge;
        for (std::uint32_t i = in.begin[u]; i != in.begin[u + 1]; ++i) {
            const NodeId p = in.from[i];
            if (p != u && depthOf[p] < d && (step.parent == kNoParent || depthOf[p] < std::uint32_t(step.parent))) {
                step.parent = static_cast<std::int32_t>(depthOf[p]);
                parentSlot = in.slot[i];
            }
        }
        if (step.parent != kNoParent) step.parentEdgeAttr = query.outAttr(parentSlot);
        for (std::uint32_t s = query.outBegin(u); s != query.outBegin(u) + query.outDegree(u); ++s) {
            const NodeId v = query.outNode(s);
            if (depthOf[v] <= d) checks_.push_back(Check{depthOf[v], true, query.outAttr(s)});
        }
        for (std::uint32_t i = in.begin[u]; i != in.begin[u + 1]; ++i) {
            const NodeId p = in.from[i];  // a loop was taken as an out-edge above
            if (p != u && depthOf[p] < d && in.slot[i] != parentSlot) {
                checks_.push_back(Check{depthOf[p], false, query.outAttr(in.slot[i])});
            }
        }
        step.checksEnd = static_cast<std::uint32_t>(checks_.size());
        steps_.push_back(step);
    }
    planKinds();
}

void MonoSearch::planKinds() {
    const AttrComparator* nodeCmp = query_.nodeComparator();
    const AttrComparator* edgeCmp = query_.edgeComparator();
    kinds_.nodeBits = nodeCmp ? nodeCmp->equalBits() : 0;
    kinds_.edgeBits = edgeCmp ? edgeCmp->equalBits() : 0;
    if (kinds_.nodeBits == 0 || kinds_.nodeBits > 0xFF || kinds_.edgeBits == 0 || kinds_.edgeBits > 0xFF) return;

    // The first kLanes kinds of the query's out-edges, and slots for the attributes in them.
    std::vector<std::pair<Attr, Attr>> kinds;  // (node attribute, edge attribute), masked
    kinds_.nodeSlot.assign(kinds_.nodeBits + 1, 0);
    kinds_.edgeSlot.assign(kinds_.edgeBits + 1, 0);
    std::size_t nodeSlots = 1;
    kinds_.edgeSlots = 1;
    for (std::uint32_t s = 0; s < query_.edgeCount() && kinds.size() < kLanes; ++s) {
        const std::pair<Attr, Attr> kind{query_.nodeAttr(query_.outNode(s)) & kinds_.nodeBits,
                                         query_.outAttr(s) & kinds_.edgeBits};
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) continue;
        kinds.push_back(kind);
        if (kinds_.nodeSlot[kind.first] == 0) kinds_.nodeSlot[kind.first] = static_cast<std::uint8_t>(nodeSlots++);
        if (kinds_.edgeSlot[kind.second] == 0)
            kinds_.edgeSlot[kind.second] = static_cast<std::uint8_t>(kinds_.edgeSlots++);
    }
    if (kinds.empty()) return;
    kinds_.add.assign(nodeSlots * kinds_.edgeSlots, 0);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        kinds_.add[kinds_.nodeSlot[kinds[k].first] * kinds_.edgeSlots + kinds_.edgeSlot[kinds[k].second]] = laneOne(k);
    }
    for (Step& step : steps_) {
        if (query_.outDegree(step.node) > kLaneMax) return;  // a lane could overflow
        for (std::uint32_t s = query_.outBegin(step.node); s != query_.outBegin(step.node + 1); ++s) {
            step.kindsNeeded += kinds_.of(query_, s);
        }
    }
    kinds_.on = true;
}

// The out-edges of each kind of a target node, counted when first asked for in a run
// (most nodes never are). A node with more out-edges than a lane holds passes any test.
std::uint64_t MonoSearch::targetKinds(const Graph& target, NodeId t) {
    if (kindsCounted_[t] == run_) return targetKinds_[t];
    kindsCounted_[t] = run_;
    std::uint64_t kinds = kAllLanesFull;
    if (target.outDegree(t) <= kLaneMax) {
        kinds = 0;
        for (std::uint32_t s = target.outBegin(t), end = s + target.outDegree(t); s != end; ++s) {
            kinds += kinds_.of(target, s);
        }
    }
    return targetKinds_[t] = kinds;
}

bool MonoSearch::run(const Graph& target, MatchVisitor visitor, void* usr) {
    const std::size_t n = steps_.size();
    if (n > target.nodeCount()) return false;
    if (n == 0) return visitor(0, order_.data(), map_.data(), usr);

    if (kinds_.on) {
        if (kindsCounted_.size() < target.nodeCount()) {
            kindsCounted_.resize(target.nodeCount(), 0);
            targetKinds_.resize(target.nodeCount());
        }
        if (++run_ == 0) {  // the run numbers wrapped: no count may pass for this run's
            std::fill(kindsCounted_.begin(), kindsCounted_.end(), 0);
            run_ = 1;
        }
    }
    map_.resize(n);
    cursor_.resize(n);
    end_.resize(n);
    if (used_.size() < target.nodeCount()) used_.resize(target.nodeCount(), 0);  // all clear between runs
    // With several components, the whole search tries every placement of the earlier
    // components before it finds that a later one fits nowhere, which takes exponential
    // time (eight small fragments against a target of thirty atoms ran for hours). So
    // each component must first fit on its own; only then are they placed together.
    if (componentStarts_.size() > 1) {
        for (std::size_t c = 0; c < componentStarts_.size(); ++c) {
            const std::size_t last = c + 1 < componentStarts_.size() ? componentStarts_[c + 1] : n;
            if (!search(componentStarts_[c], last, target, nullptr, nullptr)) return false;
        }
    }
    return search(0, n, target, visitor, usr);
}

// Backtracks over depths [first, last): the nodes of whole components, so that no step
// refers to a depth outside the range. Without a visitor, stops at the first map.
bool MonoSearch::search(std::size_t first, std::size_t last, const Graph& target, MatchVisitor visitor, void* usr) {
    if (last - first > target.nodeCount()) return false;
    std::size_t d = first;
    cursor_[d] = 0;  // a component's first node never has a parent: every target node is a candidate
    end_[d] = static_cast<std::uint32_t>(target.nodeCount());
    for (;;) {
        if (!nextCandidate(d, target)) {
            if (d == first) return false;
            --d;
            used_[map_[d]] = 0;
            continue;
        }
        if (d + 1 == last) {
            if (!visitor || visitor(static_cast<int>(last - first), order_.data() + first, map_.data() + first, usr)) {
                for (std::size_t i = first; i < d; ++i) used_[map_[i]] = 0;
                return true;
            }
            continue;
        }
        used_[map_[d]] = 1;
        ++d;
        const Step& s = steps_[d];
        if (s.parent == kNoParent) {
            cursor_[d] = 0;
            end_[d] = static_cast<std::uint32_t>(target.nodeCount());
        } else {
            const NodeId image = map_[static_cast<std::size_t>(s.parent)];
            cursor_[d] = target.outBegin(image);
            end_[d] = target.outBegin(image) + target.outDegree(image);
        }
    }
}

// Advances depth d to its next feasible target node (left in map_[d]); false when none.
bool MonoSearch::nextCandidate(std::size_t d, const Graph& target) {
    const Step& s = steps_[d];
    const Compare nodeCompatible(query_.nodeComparator()), edgeCompatible(query_.edgeComparator());
    while (cursor_[d] != end_[d]) {
        const std::uint32_t c = cursor_[d]++;
        NodeId t;
        if (s.parent == kNoParent) {
            t = static_cast<NodeId>(c);
        } else {
            if (!edgeCompatible(s.parentEdgeAttr, target.outAttr(c))) continue;
            t = target.outNode(c);
        }
        if (used_[t] || target.outDegree(t) < s.outDegree || target.inDegree(t) < s.inDegree) continue;
        if (!nodeCompatible(s.nodeAttr, target.nodeAttr(t))) continue;
        if (kinds_.on && !lanesMet(targetKinds(target, t), s.kindsNeeded)) continue;
        map_[d] = t;
        if (edgesHold(d, target)) return true;
    }
    return false;
}

bool MonoSearch::edgesHold(std::size_t d, const Graph& target) const {
    const Compare edgeCompatible(query_.edgeComparator());
    const NodeId t = map_[d];
    for (std::uint32_t i = d == 0 ? 0 : steps_[d - 1].checksEnd; i != steps_[d].checksEnd; ++i) {
        const Check& c = checks_[i];
        const NodeId other = map_[c.depth];
        const std::uint32_t slot = c.fromThisNode ? target.findEdge(t, other) : target.findEdge(other, t);
        if (slot == kNoEdge) return false;
        if (!edgeCompatible(c.attr, target.outAttr(slot))) return false;
    }
    return true;
}

}  // namespace graphmatch::kit
