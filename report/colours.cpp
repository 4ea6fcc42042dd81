/*
 * Gives each gene-selection label a colour for the page: the six measures keep the fixed colours
 * of kMeasureColours, and any other label takes the next of kSpareColours. measureIndex ranks a
 * label by its place in kMeasureColours, and that rank both sorts labels (inMeasureOrder) and
 * picks their colours (coloursFor). kMapPalette is exported unchanged for the map.
 */
#include "report/colours.hpp"

#include <algorithm>
#include <array>

namespace report {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kMeasureColours = {{
    {"p", "#1f77b4"},
    {"fc", "#d62728"},
    {"fc|p<1.0e-2", "#ff7f0e"},
    {"fc|p<5.0e-2", "#8c564b"},
    {"p|fc>2^1.0", "#17becf"},
    {"p|fc>2^0.5", "#9467bd"},
}};

constexpr std::array<std::string_view, 20> kSpareColours = {
    "#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf",
    "#aec7e8", "#ffbb78", "#98df8a", "#ff9896", "#c5b0d5", "#c49c94", "#f7b6d2", "#c7c7c7", "#dbdb8d", "#9edae5"};

// The label's place in kMeasureColours, or 6 (the array's size) when no measure matches, so every
// unknown label ranks after every measure.
std::size_t measureIndex(const std::string& label) {
    const auto found = std::find_if(kMeasureColours.begin(), kMeasureColours.end(),
                                    [&](const auto& measure) { return measure.first == label; });
    return static_cast<std::size_t>(found - kMeasureColours.begin());
}

}  // namespace

const std::vector<std::string_view> kMapPalette = {"#053061", "#2166ac", "#4393c3", "#92c5de",
                                                   "#d1e5f0", "#f7f7f7", "#fddbc7", "#f4a582",
                                                   "#d6604d", "#b2182b", "#67001f"};

std::vector<std::string> inMeasureOrder(std::vector<std::string> labels) {
    // stable_sort keeps unknown labels, all at index 6, in their given order: {"x", "fc", "p"} has
    // indexes 6, 1, 0 and becomes {"p", "fc", "x"}.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const std::string& a, const std::string& b) { return measureIndex(a) < measureIndex(b); });
    return labels;
}

std::vector<std::pair<std::string, std::string_view>> coloursFor(const std::vector<std::string>& labels) {
    std::vector<std::pair<std::string, std::string_view>> colours;
    // Advances only for labels that are not measures, so the first unknown label gets the first
    // spare colour wherever it stands; a repeated unknown label takes a new spare colour each
    // time, and after 20 unknown labels the rest keep the fallback.
    std::size_t spare = 0;
    for (const std::string& label : labels) {
        const std::size_t measure = measureIndex(label);
        std::string_view colour = "#000000";
        if (measure < kMeasureColours.size()) {
            colour = kMeasureColours[measure].second;
        } else if (spare < kSpareColours.size()) {
            colour = kSpareColours[spare++];
        }
        colours.emplace_back(label, colour);
    }
    return colours;
}

}  // namespace report
