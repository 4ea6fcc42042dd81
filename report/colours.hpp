// The colours the page draws with. plot/concord_plot/style.py is their
// source (concord-plot's figures use the same): the measures' colours, the
// spare colours of other labels and the map's palette are copied here, and
// tests/report checks that the page's colours equal style.py's.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace report {

// SignedLog10P from most negative to most positive (ColorBrewer's RdBu).
extern const std::vector<std::string_view> kMapPalette;

// The six measures of concord, in its order, then other labels in the order
// given.
std::vector<std::string> inMeasureOrder(std::vector<std::string> labels);

// The colour of each gene-selection label, in the order given: a measure's
// own colour, else the next spare one, else black.
std::vector<std::pair<std::string, std::string_view>> coloursFor(const std::vector<std::string>& labels);

}  // namespace report
