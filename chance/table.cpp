/*
 * Formats the companion table: the header and, per pairing, text rows that put concord's overlap
 * cells beside the list lengths and the chance baseline. pairingRows picks which overlaps become
 * rows and computes the pairing's list pairs once for all of them. writeRow lays out one row's
 * cells in the header's column order, and the summary form adds the p-value, fold and log10
 * p-value.
 */
#include "chance/table.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "concord/report.hpp"
#include "core/format.hpp"
#include "core/writer.hpp"

namespace chance {
namespace {

// A pairing's rows, built in memory so that they are written whole.
using RowBuffer = core::TextBuffer;

// P below the least normal double cannot be written with all its digits:
// it is written as that bound ("<2.2250738585072014e-308"), and
// Log10PValue carries the value.
void writePValue(RowBuffer& row, double logP) {
    const double p = std::exp(logP);
    // A logP of -800 gives p below DBL_MIN, written as the bound, while Log10PValue shows -800 /
    // ln 10, about -347.4; a logP of -infinity gives p = 0, written plainly.
    if (logP != -INFINITY && p < DBL_MIN) {
        row.put('<');
        row.writeReal(DBL_MIN);
    } else {
        row.writeReal(p);
    }
}

void writeRow(RowBuffer& row, Form form, const std::string& prefix, const concord::GLOverlap& o,
              const concord::RankedSides& ranked, const PairingLists& lists) {
    const std::int64_t n = o.olNumSelEachDirection;
    row.write(prefix);
    row.writeInt(n);
    row.put('\t');
    concord::writeOverlapCells(row, o);
    for (const concord::RankedList* list : {&ranked.u1, &ranked.d1, &ranked.u2, &ranked.d2}) {
        row.put('\t');
        row.writeInt(static_cast<long long>(list->size()));
    }
    const RowBaseline baseline = rowBaseline(lists, n);
    for (const double v : {baseline.expectedPOG, baseline.expectedPAG, baseline.pogLow95, baseline.pogHigh95}) {
        row.put('\t');
        row.writeReal(v);
    }
    if (form == Form::summary) {
        // The cast makes the sum of UU and DD in 64 bits.
        const Significance s = significance(lists, n, static_cast<std::int64_t>(o.olUpReg) + o.olDownReg);
        row.put('\t');
        writePValue(row, s.logPValue);
        row.put('\t');
        row.writeReal(s.fold);
        row.put('\t');
        row.writeReal(s.logPValue / std::log(10.0));
    }
    row.put('\n');
}

}  // namespace

std::string tableHeader(Form form) {
    std::string header =
        "Experiment1\tNormalization1\tSamplePair1\tGeneSelection1\tExperiment2\tNormalization2\tSamplePair2\t"
        "GeneSelection2\tn\t2L\tUU\tDD\tUU_DD\tUD_DU\tPOG\tPAG\tU1\tD1\tU2\tD2\tExpectedPOG\tExpectedPAG\t"
        "POGLow95\tPOGHigh95";
    if (form == Form::summary) header += "\tPValue\tFold\tLog10PValue";
    return header + "\n";
}

std::string pairingRows(Form form, const concord::Pairing& pairing, const concord::RankedSides& ranked,
                        const std::vector<concord::GLOverlap>& overlaps, const std::vector<std::int64_t>& summaryNs) {
    RowBuffer rows;
    // A pairing with no overlaps yields no rows, not even its prefix.
    if (overlaps.empty()) return rows.text;
    const std::string prefix = concord::pairingCells(pairing);
    const PairingLists lists = pairingLists(ranked);
    if (form == Form::full) {
        for (const concord::GLOverlap& o : overlaps) {
            if (concord::shouldOutputOverlap(o)) writeRow(rows, form, prefix, o, ranked, lists);
        }
        return rows.text;
    }
    const auto last = static_cast<std::int64_t>(overlaps.size());
    for (const std::int64_t n : summaryNs) {
        // Each summary size n is looked up as overlaps[n - 1], with no shouldOutputOverlap filter.
        // Sizes at or past the last are left to the final row, which is always written. For
        // example, 300 overlaps and sizes {10, 250, 500} give rows from overlaps[9], overlaps[249]
        // and overlaps[299].
        if (n < last) writeRow(rows, form, prefix, overlaps[static_cast<std::size_t>(n - 1)], ranked, lists);
    }
    writeRow(rows, form, prefix, overlaps.back(), ranked, lists);
    return rows.text;
}

}  // namespace chance
