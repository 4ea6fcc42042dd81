/*
 * Holds the table of concord's comparison modes and the fixed texts that the page's Methods
 * section states. modeOf finds the mode among the command's tokens. renderPage shows the mode's
 * option and what it compares, adds kDependentNote when its last field is set, and lists
 * kStatistics and kCaveats, while pageData sends the mode's name to the page's script.
 */
#include "report/methods.hpp"

#include <algorithm>

namespace report {
namespace {

// Only -compare_normmethods and -compare_sigmeasures are marked dependent, so only those add
// kDependentNote to the Methods section. A mode missing from this table leaves the page with no
// mode name, a title ending in "report" and no text of what its pairings compare.
constexpr std::array<Mode, 4> kModes = {{
    {"-compare_sites", "sites", "the same sample pair at different test sites (experiments) of one platform", false},
    {"-compare_platforms_with_refseq_mapping", "platforms",
     "experiments on different platforms, genes matched through the reference sequence mapping", false},
    {"-compare_normmethods", "normmethods", "two normalizations of the same experiment", true},
    {"-compare_sigmeasures", "sigmeasures", "two gene-selection measures of the same comparison", true},
}};

}  // namespace

Mode modeOf(const std::vector<std::string>& command) {
    for (const std::string& token : command) {
        // Matching is exact: a token must equal the option, so a prefix, or an option with a value
        // joined to it, matches nothing.
        const auto found = std::find_if(kModes.begin(), kModes.end(), [&](const Mode& m) { return m.option == token; });
        if (found != kModes.end()) return *found;
    }
    return Mode{"", "", "", false};
}

// Each entry becomes one HTML-escaped list item; the array size must stay 4, the size appendList
// in page.cpp takes.
const std::array<std::string_view, 4> kStatistics = {
    "POG: the percentage of the 2L selected genes (the top n = 2L/2 per direction on each side) that both "
    "sides select in the same direction, 100 \u00d7 (UU + DD) / 2L; PAG the same for opposite directions.",
    "Expected by chance (ExpectedPOG) and the 95% band (POGLow95 to POGHigh95): under the null model each "
    "side's selection in each direction is a uniformly random n-subset of that side's ranked list in that "
    "direction, independently on the two sides and in the two directions; UU is hypergeometric given how "
    "many of side 1's selected genes side 2 ranks at all (concord-chance(1), THE NULL MODEL).",
    "p: P(UU + DD \u2265 observed) under the same model, summed exactly in log space; Fold: observed POG over "
    "expected POG.",
    "Rank-rank map: for each cell (top I of side 1's list, top J of side 2's) the hypergeometric "
    "SignedLog10P of the overlap among the N genes both sides rank, + for enrichment, \u2212 for depletion. The "
    "best cell of a quadrant has the greatest |SignedLog10P| on concord-map's grid (about 100 cells per "
    "axis unless --step and --max set it); SignedLog10P_BY is that value adjusted by Benjamini\u2013Yekutieli "
    "over the quadrant's cells (concord-map(1)). The map drawn on the page is a coarser grid of the same cells.",
};

// The same size rule as kStatistics holds: appendList takes exactly four items.
const std::array<std::string_view, 4> kCaveats = {
    "Genes are exchangeable: every entry of a list is as likely to be selected as any other. Genes that are "
    "regulated together move together, on both sides, so real overlaps scatter more than the band allows.",
    "The two sides are independent. They are not where both are computed from the same samples: in "
    "-compare_sigmeasures and -compare_normmethods the band and the p-values show agreement beyond random "
    "lists, not that a result reproduces.",
    "Several probes of one gene are several entries of a list: their selections go together, and the band is "
    "too narrow and the p-values too small.",
    "The band is for one n at a time: a curve over many n leaves it somewhere by chance more often than 5% of "
    "the time. The best cell of a map is the most extreme of many cells: judge it by SignedLog10P_BY.",
};

const std::string_view kDependentNote =
    "In this mode both sides come from the same samples: the band and the p-values show agreement beyond random "
    "lists, not that a result reproduces.";

}  // namespace report
