#include "map/table.hpp"

#include "concord/report.hpp"
#include "map/best_cell.hpp"
#include "map/significance.hpp"

namespace map {
namespace {

CellDraw drawAt(std::int64_t population, const QuadrantMap& q, std::size_t a, std::size_t b) {
    return {population, q.draws1[a], q.draws2[b], q.overlaps[a * q.places2.size() + b]};
}

void writeCell(core::Writer& out, const QuadrantMap& q, std::size_t a, std::size_t b, const CellDraw& cell) {
    out.writeInt(q.places1[a]);
    out.put('\t');
    out.writeInt(q.places2[b]);
    out.put('\t');
    out.writeInt(cell.overlap);
    out.put('\t');
    out.writeReal(expectedOverlap(cell));
    out.put('\t');
}

void writeMapRows(core::Writer& out, const std::string& prefix, std::int64_t population, const QuadrantMap& q) {
    for (std::size_t a = 0; a < q.places1.size(); ++a) {
        for (std::size_t b = 0; b < q.places2.size(); ++b) {
            const CellDraw cell = drawAt(population, q, a, b);
            out.write(prefix);
            writeCell(out, q, a, b, cell);
            out.writeReal(signedLog10P(cell));
            out.put('\n');
        }
    }
}

void writeSummaryRow(core::Writer& out, const std::string& prefix, std::int64_t population, const QuadrantMap& q) {
    out.write(prefix);
    out.writeInt(static_cast<long long>(q.cells()));
    out.put('\t');
    if (q.cells() == 0) {
        out.write("NA\tNA\tNA\tNA\tNA\tNA\n");
        return;
    }
    std::vector<double> values(q.cells());
    for (std::size_t a = 0; a < q.places1.size(); ++a) {
        for (std::size_t b = 0; b < q.places2.size(); ++b) {
            values[a * q.places2.size() + b] = signedLog10P(drawAt(population, q, a, b));
        }
    }
    const BestCell best = bestCell(values);
    const std::size_t a = best.index / q.places2.size(), b = best.index % q.places2.size();
    writeCell(out, q, a, b, drawAt(population, q, a, b));
    out.writeReal(best.signedLog10P);
    out.put('\t');
    out.writeReal(best.adjusted);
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

void writePairingRows(core::Writer& out, bool summary, const concord::Pairing& pairing, const PairingMap& map) {
    const std::string cells = concord::pairingCells(pairing);
    for (const QuadrantMap& q : map.quadrants) {
        std::string prefix = cells;
        prefix += q.name;
        prefix += '\t';
        prefix += std::to_string(map.population);
        prefix += '\t';
        if (summary) {
            writeSummaryRow(out, prefix, map.population, q);
        } else {
            writeMapRows(out, prefix, map.population, q);
        }
    }
}

}  // namespace map
