/*
 * Fixes the table's shape from the catalogue and the mapping, then finds positions in it by binary
 * search. Sample names pass through an ordered set, and reference sequences are sorted and
 * deduplicated, so both come out ascending without repeats. Column pairs are built from the sorted
 * names in an order that is already sorted. The three lookups rely on exactly these orders.
 */
#include "tabulate/layout.hpp"

#include <algorithm>
#include <set>

namespace tabulate {
namespace {

// Position of `value` in the ascending `sorted`, or no value.
template <class T, class Less = std::less<>>
std::optional<std::size_t> indexIn(const std::vector<T>& sorted, const T& value, Less less = {}) {
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), value, less);
    // lower_bound finds the first element not less than the value, so the value is absent when
    // that element is greater. For example, with {a, c} and b, the search stops at c, and less(b,
    // c) gives no value.
    if (it == sorted.end() || less(value, *it)) return std::nullopt;
    return static_cast<std::size_t>(it - sorted.begin());
}

}  // namespace

std::vector<std::string> sampleNames(const core::Catalogue& catalogue) {
    std::set<std::string> names;
    for (const core::SampleComparison& c : catalogue) {
        names.insert(c.scSamplePair.first);
        names.insert(c.scSamplePair.second);
    }
    return {names.begin(), names.end()};
}

std::vector<core::SamplePair> columnPairs(const std::vector<std::string>& names) {
    // With the names ascending, pairing each name with every lesser one, in
    // this loop order, is already ordered by the greater name, then the lesser.
    std::vector<core::SamplePair> pairs;
    // Reserves n(n-1)/2 pairs, so 4 names give 6 pairs; the guard keeps 0 - 1 from wrapping when
    // there are no names.
    pairs.reserve(names.size() * (names.size() - (names.empty() ? 0 : 1)) / 2);
    for (std::size_t greater = 0; greater < names.size(); ++greater) {
        for (std::size_t lesser = 0; lesser < greater; ++lesser) pairs.push_back({names[greater], names[lesser]});
    }
    return pairs;
}

std::vector<core::RefSeq> rowRefSeqs(const core::MfrRefSeqsMap& mapping) {
    std::vector<core::RefSeq> refSeqs;
    for (const auto& entry : mapping) refSeqs.insert(refSeqs.end(), entry.second.begin(), entry.second.end());
    // A sequence that several gene ids map to appears once per id, so sort followed by unique
    // leaves each sequence once.
    std::sort(refSeqs.begin(), refSeqs.end());
    refSeqs.erase(std::unique(refSeqs.begin(), refSeqs.end()), refSeqs.end());
    return refSeqs;
}

Layout makeLayout(const core::Catalogue& catalogue, const core::MfrRefSeqsMap& mapping) {
    // The column pairs are filled afterwards because they derive from the layout's own sample
    // names.
    Layout layout{sampleNames(catalogue), {}, rowRefSeqs(mapping)};
    layout.columnPairs = columnPairs(layout.sampleNames);
    return layout;
}

std::optional<std::size_t> sampleIndex(const Layout& layout, const std::string& name) {
    return indexIn(layout.sampleNames, name);
}

std::optional<std::size_t> columnPairIndex(const Layout& layout, const core::SamplePair& pair) {
    return indexIn(layout.columnPairs, pair);
}

std::optional<std::size_t> rowIndex(const Layout& layout, const core::RefSeq& refSeq) {
    return indexIn(layout.rowRefSeqs, refSeq);
}

}  // namespace tabulate
