#include "report/run.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "chance/table.hpp"
#include "check/problems.hpp"
#include "check/run.hpp"
#include "concord/list_sizes.hpp"
#include "concord/pipeline.hpp"
#include "concord/report.hpp"
#include "core/failure.hpp"
#include "genes/cells.hpp"
#include "genes/run.hpp"
#include "genes/table.hpp"
#include "map/options.hpp"
#include "map/quadrant_best.hpp"
#include "map/significance.hpp"

namespace report {
namespace {

// The report's list size as n, genes per direction (2L = 200 when absent);
// fails on any option that is not the report's or concord's.
std::int64_t chosenN(const std::vector<std::string>& args) {
    std::vector<concord::CompanionOption> known = map::gridOptions();
    known.push_back({"-2L", "SIZE", "a list size", "-2L 200"});
    const concord::CompanionOptions options(args, known);
    const std::string* text = options.valueOf("-2L");
    if (text == nullptr) return 100;
    const std::vector<std::int64_t> sizes = concord::sizes2L(*text, "-2L");
    if (sizes.size() != 1) throw core::Failure("-2L takes one list size for the report, as in -2L 200");
    return sizes.front() / 2;
}

void writeCheck(core::Writer& out, const concord::CommandLine& line) {
    check::Report found;
    const check::Summary summary = check::checkAll(line.dir, line.mappingPath, found);
    for (const check::Problem& problem : found.problems()) {
        out.write(problem.severity == check::Severity::error ? "problem\terror\t" : "problem\twarning\t");
        out.write(check::formatProblem(problem));
        out.put('\n');
    }
    out.write("checked\t");
    out.writeInt(static_cast<long long>(found.errors()));
    out.put('\t');
    out.writeInt(static_cast<long long>(found.warnings()));
    out.put('\t');
    out.writeInt(static_cast<long long>(summary.files));
    out.put('\n');
}

// The chance table's rows with `tag` in place of the pairing's cells.
void writeChanceRows(core::Writer& out, const std::string& rows, std::size_t prefixSize, std::string_view tag,
                     bool firstOnly) {
    for (std::size_t at = 0; at < rows.size();) {
        const std::size_t end = rows.find('\n', at) + 1;
        out.write(tag);
        out.write(std::string_view(rows).substr(at + prefixSize, end - at - prefixSize));
        if (firstOnly) return;
        at = end;
    }
}

void writeList(core::Writer& out, const std::vector<std::int64_t>& values) {
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k > 0) out.put(',');
        out.writeInt(values[k]);
    }
}

// A value for the drawing: two decimals, no "-0".
void writeRounded(core::Writer& out, double value) {
    char text[32];
    const double rounded = std::round(value * 100) / 100;
    std::snprintf(text, sizeof text, "%.2f", rounded == 0.0 ? 0.0 : rounded);
    std::string_view s(text);
    while (s.back() == '0') s.remove_suffix(1);
    if (s.back() == '.') s.remove_suffix(1);
    out.write(s);
}

void writeBestCells(core::Writer& out, const map::PairingMap& map) {
    for (const map::QuadrantMap& q : map.quadrants()) {
        out.write("best\t");
        out.write(q.name);
        out.put('\t');
        out.writeInt(map.population());
        out.put('\t');
        out.writeInt(static_cast<long long>(q.cells()));
        const std::optional<map::QuadrantBest> found = map::quadrantBest(map.population(), q);
        if (!found) {
            out.write("\tNA\tNA\tNA\tNA\tNA\tNA\n");
            continue;
        }
        const map::CellDraw cell{map.population(), q.rows->draws[found->row], q.columns->draws[found->column],
                                 found->overlap};
        for (const std::int64_t v : {found->i, found->j, found->overlap}) {
            out.put('\t');
            out.writeInt(v);
        }
        for (const double v : {map::expectedOverlap(cell), found->best.signedLog10P, found->best.adjusted}) {
            out.put('\t');
            out.writeReal(v);
        }
        out.put('\n');
    }
}

void writeGrid(core::Writer& out, const map::PairingMap& map) {
    for (const map::QuadrantMap& q : map.quadrants()) {
        if (q.cells() == 0) continue;
        out.write("grid\t");
        out.write(q.name);
        out.put('\t');
        writeList(out, q.rows->places);
        out.put('\t');
        writeList(out, q.columns->places);
        out.put('\t');
        q.forEachRow([&](std::size_t a, const std::vector<std::int64_t>& overlaps) {
            for (std::size_t b = 0; b < overlaps.size(); ++b) {
                if (a + b > 0) out.put(',');
                writeRounded(out, map::signedLog10P({map.population(), q.rows->draws[a], q.columns->draws[b],
                                                     overlaps[b]}));
            }
        });
        out.put('\n');
    }
}

// The coarse grid's step: the longest list of the pairing in kDrawnCellsPerAxis steps.
map::MapOptions drawnGrid(const concord::RankedSides& ranked, std::int32_t limit) {
    std::size_t longest = 1;
    for (const concord::RankedList* list : {&ranked.u1, &ranked.d1, &ranked.u2, &ranked.d2}) {
        longest = std::max(longest, std::min(list->size(), static_cast<std::size_t>(std::max(limit, 0))));
    }
    map::MapOptions grid;
    grid.step = (static_cast<std::int64_t>(longest) + kDrawnCellsPerAxis - 1) / kDrawnCellsPerAxis;
    return grid;
}

}  // namespace

std::vector<std::int64_t> curveNs(std::int64_t last) {
    std::vector<std::int64_t> ns;
    for (std::int64_t power = 1; power < last; power *= 10) {
        for (const std::int64_t k : {1, 2, 3, 4, 5, 6, 8}) {
            if (k * power < last) ns.push_back(k * power);
        }
    }
    return ns;
}

void runReportData(const std::vector<std::string>& args, core::Streams streams) {
    const concord::CommandLine line = concord::parseCommandLine(args);
    const std::int64_t n = chosenN(args);
    const map::MapOptions grid = map::parseMapOptions(args);
    streams.out.write("version\t" CONCORD_VERSION "\n");
    writeCheck(streams.out, line);
    concord::Pipeline pipeline(line);
    const std::int32_t limit = pipeline.opts().maxSelLmt();
    for (const concord::Pairing& pairing : pipeline.pairings()) {
        const concord::PairingGroup& group = pipeline.groupFor(pairing);
        const concord::RankedSides ranked = concord::Pipeline::ranked(pairing, group);
        const std::vector<concord::GLOverlap> overlaps = concord::overlapsOf(limit, ranked);
        concord::writeProgress(streams.err, pairing, group.counts, overlaps.size());
        const std::string cells = concord::pairingCells(pairing);
        streams.out.write("pairing\t");
        streams.out.write(std::string_view(cells).substr(0, cells.size() - 1));  // without its last tab
        streams.out.put('\n');
        const auto last = static_cast<std::int64_t>(overlaps.size());  // 0: no chance rows, no genes at the size
        const std::int64_t listed = std::min(n, last);
        writeChanceRows(streams.out,
                        chance::pairingRows(chance::Form::summary, pairing, ranked, overlaps, {listed}),
                        cells.size(), "at\t", true);
        writeChanceRows(streams.out,
                        chance::pairingRows(chance::Form::summary, pairing, ranked, overlaps, curveNs(last)),
                        cells.size(), "curve\t", false);
        const map::PairingMap best(ranked, limit, grid);
        writeBestCells(streams.out, best);
        const map::PairingMap drawn(ranked, limit, drawnGrid(ranked, limit));
        writeGrid(streams.out, drawn);
        const core::MfrRefSeqsMap* mapping = genes::keyMapping(pipeline, pairing);
        for (const genes::DirectionPair& pair : genes::kDirectionPairs) {
            genes::writeGeneRows(streams.out, "genes\tsize\t", listed, 2 * listed, pair, ranked.*pair.list1, listed,
                                 ranked.*pair.list2, listed, mapping);
        }
        genes::writePairingCellGenes(streams.out, "genes\tbest\t", ranked, limit, grid, genes::CellChoice{true, 0, 0},
                                     mapping);
    }
}

}  // namespace report
