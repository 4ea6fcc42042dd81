#include "report/run.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "chance/table.hpp"
#include "check/problems.hpp"
#include "check/run.hpp"
#include "concord/list_sizes.hpp"
#include "concord/pipeline.hpp"
#include "concord/report.hpp"
#include "core/failure.hpp"
#include "core/text_form.hpp"
#include "genes/cells.hpp"
#include "genes/run.hpp"
#include "genes/table.hpp"
#include "map/options.hpp"
#include "map/quadrant_best.hpp"
#include "map/significance.hpp"

namespace report {
namespace {

// The report's options: the list size as n, genes per direction (2L = 200
// when absent), and which pairings get their detail; fails on any option that
// is not the report's or concord's.
ReportOptions reportOptions(const std::vector<std::string>& args) {
    std::vector<concord::CompanionOption> known = map::gridOptions();
    known.push_back({"-2L", "SIZE", "a list size", "-2L 200"});
    known.push_back({"--pairings", "TEXT", "texts that a pairing's names contain, as in siteA,siteB",
                     "--pairings siteA,siteB"});
    known.push_back({"--detail", "all", "the word all", "--detail all"});
    const concord::CompanionOptions options(args, known);
    ReportOptions chosen;
    chosen.grid = map::gridOf(options);
    if (const std::string* text = options.valueOf("-2L")) {
        const std::vector<std::int64_t> sizes = concord::sizes2L(*text, "-2L");
        if (sizes.size() != 1) throw core::Failure("-2L takes one list size for the report, as in -2L 200");
        chosen.n = sizes.front() / 2;
    }
    const std::string* detail = options.valueOf("--detail");
    const std::string* named = options.valueOf("--pairings");
    if (detail != nullptr && *detail != "all") {
        throw core::Failure("--detail takes the word all (every pairing's detail), as in --detail all");
    }
    if (detail != nullptr && named != nullptr) {
        throw core::Failure("--detail all and --pairings both choose the pairings with detail: give one");
    }
    if (detail != nullptr) chosen.rule = DetailRule::all;
    if (named != nullptr) {
        chosen.rule = DetailRule::named;
        for (std::size_t at = 0; at <= named->size();) {
            const std::size_t end = std::min(named->find(',', at), named->size());
            if (end > at) chosen.texts.push_back(named->substr(at, end - at));
            at = end + 1;
        }
        if (chosen.texts.empty()) throw core::Failure("--pairings takes texts of names, as in --pairings siteA,siteB");
    }
    return chosen;
}

// A pairing's eight names, as concord writes them.
std::vector<std::string> namesOf(const concord::Pairing& pairing) {
    const std::string cells = concord::pairingCells(pairing);
    std::vector<std::string> names;
    for (std::size_t at = 0; at < cells.size();) {
        const std::size_t end = cells.find('\t', at);
        names.push_back(cells.substr(at, end - at));
        at = end + 1;
    }
    return names;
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

std::size_t agreementK(std::size_t measures) {
    return std::max<std::size_t>(1, kAgreementDetail / (2 * std::max<std::size_t>(measures, 1)));
}

std::vector<std::size_t> byAgreement(const std::vector<Agreement>& pairings, std::size_t k) {
    std::map<std::string, std::vector<std::size_t>> byMeasure;
    for (std::size_t p = 0; p < pairings.size(); ++p) {
        if (!std::isnan(pairings[p].pog)) byMeasure[pairings[p].measure].push_back(p);
    }
    std::vector<bool> chosen(pairings.size(), false);
    for (auto& [measure, members] : byMeasure) {
        std::stable_sort(members.begin(), members.end(),
                         [&](std::size_t a, std::size_t b) { return pairings[a].pog > pairings[b].pog; });
        for (std::size_t r = 0; r < std::min(k, members.size()); ++r) chosen[members[r]] = true;
        std::stable_sort(members.begin(), members.end(),
                         [&](std::size_t a, std::size_t b) { return pairings[a].pog < pairings[b].pog; });
        for (std::size_t r = 0; r < std::min(k, members.size()); ++r) chosen[members[r]] = true;
    }
    std::vector<std::size_t> indices;
    for (std::size_t p = 0; p < chosen.size(); ++p) {
        if (chosen[p]) indices.push_back(p);
    }
    return indices;
}

std::vector<std::int64_t> curveNs(std::int64_t last) {
    std::vector<std::int64_t> ns;
    for (std::int64_t power = 1; power < last; power *= 10) {
        for (const std::int64_t k : {1, 2, 3, 4, 5, 6, 8}) {
            if (k * power < last) ns.push_back(k * power);
        }
    }
    return ns;
}

namespace {

// What the page details of a pairing: its curve, its coarse map and its genes.
void writeDetail(core::Writer& out, std::size_t index, const concord::Pairing& pairing,
                 const concord::RankedSides& ranked, const std::vector<concord::GLOverlap>& overlaps,
                 std::int32_t limit, std::int64_t listed, const map::MapOptions& grid,
                 const core::MfrRefSeqsMap* mapping) {
    out.write("detail\t");
    out.writeInt(static_cast<long long>(index));
    out.put('\n');
    const std::size_t prefixSize = concord::pairingCells(pairing).size();
    const auto last = static_cast<std::int64_t>(overlaps.size());
    writeChanceRows(out, chance::pairingRows(chance::Form::summary, pairing, ranked, overlaps, curveNs(last)),
                    prefixSize, "curve\t", false);
    writeGrid(out, map::PairingMap(ranked, limit, drawnGrid(ranked, limit)));
    core::TextBuffer geneRows;
    for (const genes::DirectionPair& pair : genes::kDirectionPairs) {
        genes::writeGeneRows(geneRows, "genes\tsize\t", listed, 2 * listed, pair, ranked.*pair.list1, listed,
                             ranked.*pair.list2, listed, mapping);
    }
    genes::writePairingCellGenes(geneRows, "genes\tbest\t", ranked, limit, grid, genes::CellChoice{true, 0, 0},
                                 mapping);
    out.write(geneRows.text);
}

std::string measureOf(const std::vector<std::string>& names) {
    return names[3] == names[7] ? names[3] : names[3] + " vs " + names[7];
}

// Which pairings get their detail in the pass over all of them (none when
// the choice is by agreement, made after it); fails when --pairings names none.
std::vector<bool> detailedUpFront(const ReportOptions& options, const std::vector<concord::Pairing>& pairings) {
    if (options.rule != DetailRule::named) {
        const bool all = options.rule == DetailRule::all || pairings.size() <= kAllDetailUpTo;
        return std::vector<bool>(pairings.size(), all);
    }
    std::vector<bool> detailed(pairings.size(), false);
    bool any = false;
    for (std::size_t p = 0; p < pairings.size(); ++p) {
        const std::vector<std::string> names = namesOf(pairings[p]);
        detailed[p] = std::all_of(options.texts.begin(), options.texts.end(), [&](const std::string& text) {
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string& name) { return name.find(text) != std::string::npos; });
        });
        any = any || detailed[p];
    }
    if (!any) {
        std::string texts;
        for (const std::string& text : options.texts) texts += (texts.empty() ? "" : ", ") + core::quoted(text);
        throw core::Failure("--pairings: no pairing has names containing " + texts);
    }
    return detailed;
}

}  // namespace

void runReportData(const std::vector<std::string>& args, core::Streams streams) {
    const concord::CommandLine line = concord::parseCommandLine(args);
    const ReportOptions options = reportOptions(args);
    const map::MapOptions& grid = options.grid;
    concord::Pipeline pipeline(line);
    const std::vector<concord::Pairing>& pairings = pipeline.pairings();
    const std::vector<bool> detailed = detailedUpFront(options, pairings);
    const bool chooseByAgreement = options.rule == DetailRule::few && pairings.size() > kAllDetailUpTo;
    std::vector<Agreement> agreement;
    std::set<std::string> measures;
    for (const concord::Pairing& pairing : pairings) measures.insert(measureOf(namesOf(pairing)));
    const std::size_t k = agreementK(measures.size());

    streams.out.write("version\t" CONCORD_VERSION "\n");
    writeCheck(streams.out, line);
    streams.out.write("chosen\t");
    if (options.rule == DetailRule::named) {
        streams.out.write("named\t");
        for (std::size_t t = 0; t < options.texts.size(); ++t) {
            if (t > 0) streams.out.put(',');
            streams.out.write(options.texts[t]);
        }
    } else if (chooseByAgreement) {
        streams.out.write("agreement\t");
        streams.out.writeInt(static_cast<long long>(k));
    } else {
        streams.out.write("all\t");
    }
    streams.out.put('\n');

    const std::int32_t limit = pipeline.opts().maxSelLmt();
    for (std::size_t index = 0; index < pairings.size(); ++index) {
        const concord::Pairing& pairing = pairings[index];
        const concord::PairingGroup& group = pipeline.groupFor(pairing);
        const concord::RankedSides ranked = concord::Pipeline::ranked(pairing, group);
        const std::vector<concord::GLOverlap> overlaps = concord::overlapsOf(limit, ranked);
        concord::writeProgress(streams.err, pairing, group.counts, overlaps.size());
        const std::string cells = concord::pairingCells(pairing);
        streams.out.write("pairing\t");
        streams.out.write(std::string_view(cells).substr(0, cells.size() - 1));  // without its last tab
        streams.out.put('\n');
        const auto last = static_cast<std::int64_t>(overlaps.size());  // 0: no chance rows, no genes at the size
        const std::int64_t listed = std::min(options.n, last);
        writeChanceRows(streams.out,
                        chance::pairingRows(chance::Form::summary, pairing, ranked, overlaps, {listed}),
                        cells.size(), "at\t", true);
        writeBestCells(streams.out, map::PairingMap(ranked, limit, grid));
        const core::MfrRefSeqsMap* mapping = genes::keyMapping(pipeline, pairing);
        if (detailed[index]) writeDetail(streams.out, index, pairing, ranked, overlaps, limit, listed, grid, mapping);
        if (chooseByAgreement) {
            const concord::GLOverlap* at = listed > 0 ? &overlaps[static_cast<std::size_t>(listed - 1)] : nullptr;
            agreement.push_back({measureOf(namesOf(pairing)),
                                 at ? 100.0 * (at->olUpReg + at->olDownReg) / (2.0 * static_cast<double>(listed))
                                    : std::nan("")});
        }
    }
    if (!chooseByAgreement) return;
    for (const std::size_t index : byAgreement(agreement, k)) {
        const concord::Pairing& pairing = pairings[index];
        const concord::RankedSides ranked = concord::Pipeline::ranked(pairing, pipeline.groupFor(pairing));
        const std::vector<concord::GLOverlap> overlaps = concord::overlapsOf(limit, ranked);
        const std::int64_t listed = std::min(options.n, static_cast<std::int64_t>(overlaps.size()));
        writeDetail(streams.out, index, pairing, ranked, overlaps, limit, listed, grid,
                    genes::keyMapping(pipeline, pairing));
    }
}

}  // namespace report
