/*
 * Writes concord-map's table: the header for the chosen form, then the four quadrants of each
 * pairing. For each quadrant it writes either one line per cell, streamed row by row from the
 * overlap grid, or one summary line built from quadrantBest. Each line starts with a prefix built
 * once per quadrant: the pairing's identifying texts, the quadrant name and N. CellWriter supplies
 * the I, J, Overlap and Expected columns that both forms share.
 */
#include "map/table.hpp"

#include "concord/report.hpp"
#include "map/quadrant_best.hpp"
#include "map/significance.hpp"

namespace map {
namespace {

// The cells' statistics and the columns I J Overlap Expected, each followed by a tab.
struct CellWriter {
    std::int64_t population;
    const QuadrantMap& q;

    // i and j are the gridded lists' draws, not their places, so a repeated key or a key ranked on
    // one side only does not enlarge them.
    CellDraw draw(std::size_t a, std::size_t b, std::int64_t overlap) const {
        return {population, q.rows->draws[a], q.columns->draws[b], overlap};
    }
    void writeCell(core::TextBuffer& out, std::size_t a, std::size_t b, const CellDraw& cell) const {
        out.writeInt(q.rows->places[a]);
        out.put('\t');
        out.writeInt(q.columns->places[b]);
        out.put('\t');
        out.writeInt(cell.overlap);
        out.put('\t');
        out.writeReal(expectedOverlap(cell));
        out.put('\t');
    }
};

void writeMapRows(core::TextBuffer& out, const std::string& prefix, const CellWriter& cells) {
    cells.q.forEachRow([&](std::size_t a, const std::vector<std::int64_t>& overlaps) {
        for (std::size_t b = 0; b < overlaps.size(); ++b) {
            const CellDraw cell = cells.draw(a, b, overlaps[b]);
            out.write(prefix);
            cells.writeCell(out, a, b, cell);
            out.writeReal(signedLog10P(cell));
            out.put('\n');
        }
    });
}

void writeSummaryRow(core::TextBuffer& out, const std::string& prefix, const CellWriter& cells) {
    out.write(prefix);
    out.writeInt(static_cast<long long>(cells.q.cells()));
    out.put('\t');
    const std::optional<QuadrantBest> found = quadrantBest(cells.population, cells.q);
    if (!found) {
        out.write("NA\tNA\tNA\tNA\tNA\tNA\n");
        return;
    }
    // The best cell is written through the same writeCell as the map form, so its I, J, Overlap
    // and Expected match that cell's map line.
    cells.writeCell(out, found->row, found->column, cells.draw(found->row, found->column, found->overlap));
    out.writeReal(found->best.signedLog10P);
    out.put('\t');
    out.writeReal(found->best.adjusted);
    out.put('\n');
}

}  // namespace

std::string tableHeader(bool summary) {
    const std::string ids =
        "Experiment1\tNormalization1\tSamplePair1\tGeneSelection1\tExperiment2\tNormalization2\tSamplePair2\t"
        "GeneSelection2\tQuadrant\tN\t";
    return ids + (summary ? "Cells\tI\tJ\tOverlap\tExpected\tSignedLog10P\tSignedLog10P_BY\n"
                          : "I\tJ\tOverlap\tExpected\tSignedLog10P\n");
}

void writePairingRows(core::TextBuffer& out, bool summary, const concord::Pairing& pairing, const PairingMap& map) {
    const std::string ids = concord::pairingCells(pairing);
    for (const QuadrantMap& q : map.quadrants()) {
        std::string prefix = ids;
        prefix += q.name;
        prefix += '\t';
        prefix += std::to_string(map.population());
        prefix += '\t';
        // The population is the same for all four quadrants, since N belongs to the pairing rather
        // than to a quadrant.
        const CellWriter cells{map.population(), q};
        if (summary) {
            writeSummaryRow(out, prefix, cells);
        } else {
            writeMapRows(out, prefix, cells);
        }
    }
}

}  // namespace map
