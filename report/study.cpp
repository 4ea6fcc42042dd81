/*
 * Builds the Study the page shows. runStudy runs concord's pipeline once, names every pairing and
 * collects concord-check's findings. For each pairing it then takes the overlaps, the chance row
 * at the chosen size and the full map's best cells; pairings chosen up front also get their Detail
 * (curve, coarse grid, gene rows) in that same pass. When the choice is by agreement, the pass
 * instead records each pairing's POG at the size; byAgreement picks the extremes per measure, and
 * a second pass recomputes ranked lists and overlaps for just those. One GeneIndex, shared by
 * every pairing, fills Study::genes, into which GeneRow indices point.
 */
#include "report/study.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

#include "chance/table.hpp"
#include "check/problems.hpp"
#include "check/run.hpp"
#include "concord/pipeline.hpp"
#include "concord/report.hpp"
#include "core/failure.hpp"
#include "core/format.hpp"
#include "core/text_form.hpp"
#include "genes/run.hpp"
#include "genes/shared_genes.hpp"
#include "genes/table.hpp"
#include "map/quadrant_best.hpp"
#include "map/significance.hpp"
#include "report/escape.hpp"

namespace report {
namespace {

// Cells along the longer axis of the coarse grid the page draws.
constexpr std::int64_t kDrawnCellsPerAxis = 24;

// The tab-separated cells of `line`.
std::vector<std::string> cellsOf(std::string_view line) {
    // The loop runs while at <= size, so "a\tb" gives {"a","b"}, "a\t" gives {"a",""} and an empty
    // line gives one empty cell.
    std::vector<std::string> cells;
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t end = std::min(line.find('\t', at), line.size());
        cells.emplace_back(line.substr(at, end - at));
        at = end + 1;
    }
    return cells;
}

// A pairing's eight names, as concord writes them; a name holding a tab or a
// line break could not be told apart in the page's tables and downloads.
std::array<std::string, 8> namesOf(const concord::Pairing& pairing) {
    // Once the trailing tab is cut, eight names give exactly eight cells; more cells mean a name
    // held a tab. A line break is searched for separately because cellsOf splits only on tabs.
    const std::string cells = concord::pairingCells(pairing);
    const std::string_view text = std::string_view(cells).substr(0, cells.size() - 1);  // without its last tab
    const std::vector<std::string> split = cellsOf(text);
    if (split.size() != 8 || text.find('\n') != std::string_view::npos) {
        throw core::Failure("a name in the tree holds a tab or a line break: " + core::quoted(text));
    }
    std::array<std::string, 8> names;
    std::copy(split.begin(), split.end(), names.begin());
    return names;
}

std::string intText(long long value) { return core::formatInt(value); }
std::string realText(double value) { return core::formatReal(value); }

// A value for the drawing: two decimals, no trailing zeros, no "-0": the
// hundredths as a whole number r, written as r / 100 would be by "%.2f"
// (which gives r's digits back for any |r| below 2^53 / 100); printf itself
// for the rest. The page draws tens of thousands of such cells.
void appendRounded(std::string& out, double value) {
    // Worked cases: 3.14159 gives 314 hundredths and "3.14"; 2.5 gives 250 and "2.5"; 1.0 gives
    // "1".
    const double hundredths = std::round(value * 100);
    // The negated test also sends NaN and the infinities to snprintf. 512 bytes hold "%.2f" of the
    // largest double, whose integer part has 309 digits.
    if (!(std::fabs(hundredths) < 1e13)) {
        char text[512];
        std::snprintf(text, sizeof text, "%.2f", hundredths / 100);
        std::string_view s(text);
        while (s.back() == '0') s.remove_suffix(1);
        if (s.back() == '.') s.remove_suffix(1);
        out += s;
        return;
    }
    // Below 1e13 the hundredths fit a long long exactly. For -1.25, r = -125 gives "-", then 1,
    // then ".25"; -0.004 rounds to -0, whose cast is 0, so it gets no sign.
    auto r = static_cast<long long>(hundredths);
    if (r < 0) {
        out += '-';
        r = -r;
    }
    out += core::formatInt(r / 100);
    const long long fraction = r % 100;
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
    }
}

// Comma-joined integers; an empty list gives "".
std::string listText(const std::vector<std::int64_t>& values) {
    std::string text;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k > 0) text += ',';
        text += intText(values[k]);
    }
    return text;
}

// A quadrant's best cell as concord-map's summary picks it.
struct BestCell {
    std::int64_t i, j;
};
using BestCells = std::array<std::optional<BestCell>, 4>;

// The best-cell rows of the overview, and the cells for the genes.
BestCells bestCells(const map::PairingMap& map, std::vector<std::array<std::string, 9>>& rows) {
    BestCells cells;
    const auto quadrants = map.quadrants();
    for (std::size_t k = 0; k < quadrants.size(); ++k) {
        const map::QuadrantMap& q = quadrants[k];
        std::array<std::string, 9>& row = rows.emplace_back();
        row[0] = q.name;
        row[1] = intText(map.population());
        row[2] = intText(static_cast<long long>(q.cells()));
        const std::optional<map::QuadrantBest> found = map::quadrantBest(map.population(), q);
        // A quadrant without a best cell gets "NA" in columns 3 to 8 and no BestCell, so it
        // contributes no gene rows at the best cells.
        if (!found) {
            std::fill(row.begin() + 3, row.end(), "NA");
            continue;
        }
        const map::CellDraw cell{map.population(), q.rows->draws[found->row], q.columns->draws[found->column],
                                 found->overlap};
        row[3] = intText(found->i);
        row[4] = intText(found->j);
        row[5] = intText(found->overlap);
        row[6] = realText(map::expectedOverlap(cell));
        row[7] = realText(found->best.signedLog10P);
        row[8] = realText(found->best.adjusted);
        cells[k] = BestCell{found->i, found->j};
    }
    return cells;
}

// The coarse grid's step: the longest list of the pairing in kDrawnCellsPerAxis steps.
map::MapOptions drawnGrid(const concord::RankedSides& ranked, std::int32_t limit) {
    // Each list counts only up to limit (a negative limit as 0), and the longest is at least 1, so
    // the step is at least 1.
    std::size_t longest = 1;
    for (const concord::RankedList* list : {&ranked.u1, &ranked.d1, &ranked.u2, &ranked.d2}) {
        longest = std::max(longest, std::min(list->size(), static_cast<std::size_t>(std::max(limit, 0))));
    }
    map::MapOptions grid;
    // Ceiling division: a longest list of 1000 gives step 42, which spans it in 24 steps.
    grid.step = (static_cast<std::int64_t>(longest) + kDrawnCellsPerAxis - 1) / kDrawnCellsPerAxis;
    return grid;
}

std::vector<std::array<std::string, 4>> drawnMap(const concord::RankedSides& ranked, std::int32_t limit) {
    const map::PairingMap map(ranked, limit, drawnGrid(ranked, limit));
    std::vector<std::array<std::string, 4>> grid;
    for (const map::QuadrantMap& q : map.quadrants()) {
        // Quadrants without cells get no row, so the grid can have fewer than four rows.
        if (q.cells() == 0) continue;
        std::array<std::string, 4>& row = grid.emplace_back();
        row[0] = q.name;
        row[1] = listText(q.rows->places);
        row[2] = listText(q.columns->places);
        q.forEachRow([&](std::size_t a, const std::vector<std::int64_t>& overlaps) {
            for (std::size_t b = 0; b < overlaps.size(); ++b) {
                // All rows of a quadrant go into one comma-separated list, row after row; only the
                // very first value, a + b = 0, has no comma before it.
                if (a + b > 0) row[3] += ',';
                appendRounded(row[3], map::signedLog10P({map.population(), q.rows->draws[a], q.columns->draws[b],
                                                        overlaps[b]}));
            }
        });
    }
    return grid;
}

// Each gene's identifiers once per page. Within one pairing a test's
// identifiers are looked up once (its gene rows at the size and at the best
// cells list mostly the same tests); `forget` before the next pairing, whose
// tests may lie where this one's did.
class GeneIndex {
public:
    explicit GeneIndex(std::vector<std::array<std::string, 4>>& genes) : genes_(genes) {}

    void forget() { byTest_.clear(); }

    // Tests are cached by address, and try_emplace both looks them up and reserves the slot, so
    // each test's identifiers are built once per pairing. The addresses belong to the current
    // pairing's ranked lists, which is why forget must come between pairings.
    std::size_t of(const core::TestResult& test) {
        const auto [known, added] = byTest_.try_emplace(&test, 0);
        if (added) known->second = byIdentifiers(test);
        return known->second;
    }

private:
    std::size_t byIdentifiers(const core::TestResult& test) {
        const std::string_view cells[] = {test.spotIdCell(), test.genBankAcc(), test.geneIdMfrText(), test.geneName()};
        // The key is the four cells, each made valid UTF-8 by appendValidUtf8 and followed by a
        // tab. Two tests with the same four identifiers share one entry in genes_.
        key_.clear();
        for (const std::string_view cell : cells) {
            appendValidUtf8(key_, cell);
            key_ += '\t';
        }
        const auto found = index_.find(key_);
        if (found != index_.end()) return found->second;
        std::array<std::string, 4>& ids = genes_.emplace_back();
        // A new gene's four identifiers are read back out of the key, tab by tab, so genes_ holds
        // the same UTF-8-checked text that index_ keys on.
        for (std::size_t k = 0, at = 0; k < ids.size(); ++k) {
            const std::size_t end = key_.find('\t', at);
            ids[k] = key_.substr(at, end - at);
            at = end + 1;
        }
        index_.emplace(key_, genes_.size() - 1);
        // Indices are positions in Study::genes, in the order genes are first seen across all
        // pairings.
        return genes_.size() - 1;
    }

    std::vector<std::array<std::string, 4>>& genes_;
    std::unordered_map<std::string, std::size_t> index_;  // the identifiers, each followed by a tab
    std::unordered_map<const core::TestResult*, std::size_t> byTest_;
    std::string key_;
};

// The genes that the top `top1` of a quadrant's list 1 and the top `top2` of
// its list 2 share, as concord-genes lists them.
void addGeneRows(std::vector<GeneRow>& rows, GeneIndex& index, std::size_t quadrant,
                 const concord::RankedSides& ranked, std::int64_t top1, std::int64_t top2,
                 const core::MfrRefSeqsMap* mapping) {
    // The quadrant picks, through pointers to members, which two of the four ranked lists are
    // compared.
    const genes::DirectionPair& pair = genes::kDirectionPairs[quadrant];
    const concord::RankedList& list1 = ranked.*pair.list1;
    const concord::RankedList& list2 = ranked.*pair.list2;
    for (const genes::SharedGene& gene : genes::sharedGenes(list1.topGenes(static_cast<std::size_t>(top1)),
                                                            list2.topGenes(static_cast<std::size_t>(top2)))) {
        const core::TestResult& test1 = list1.test(gene.rank1);
        GeneRow& row = rows.emplace_back();
        row.quadrant = static_cast<int>(quadrant);
        // Ranks are stored 1-based.
        row.rank1 = gene.rank1 + 1LL;
        row.rank2 = gene.rank2 + 1LL;
        row.gene1 = index.of(test1);
        row.gene2 = index.of(list2.test(gene.rank2));
        genes::KeyDigits digits;
        const std::string_view key = genes::geneKey(test1, mapping, digits);
        // The key is stored only when the matching key differs from side 1's SpotId cell.
        if (key != test1.spotIdCell()) row.key = std::string(key);
    }
}

// The rows of the chance table at `ns` (and the last n), each split into cells
// without the pairing's.
std::vector<std::vector<std::string>> chanceRows(chance::Form form, const concord::Pairing& pairing,
                                                 const concord::RankedSides& ranked,
                                                 const std::vector<concord::GLOverlap>& overlaps,
                                                 const std::vector<std::int64_t>& ns) {
    const std::string text = chance::pairingRows(form, pairing, ranked, overlaps, ns);
    std::vector<std::vector<std::string>> rows;
    // The text is taken as newline-terminated rows, each split at its tabs.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        std::vector<std::string> cells = cellsOf(std::string_view(text).substr(at, end - at));
        // The first eight cells are the pairing's names, which the report already holds in
        // PairingReport::names, so the remaining cells line up with kChanceColumns.
        cells.erase(cells.begin(), cells.begin() + 8);
        rows.push_back(std::move(cells));
        at = end + 1;
    }
    return rows;
}

// What a pairing's detail needs of the pass over all pairings.
struct Counted {
    // Each reference is to a local of the pass in runStudy, valid only while that pairing is being
    // handled.
    const concord::Pairing& pairing;
    const concord::RankedSides& ranked;
    const std::vector<concord::GLOverlap>& overlaps;
    std::int64_t listed;  // genes per direction at the chosen size
    const BestCells& best;
    const core::MfrRefSeqsMap* mapping;
};

Detail detailOf(const Counted& c, std::int32_t limit, GeneIndex& index) {
    // Cleared first, because the previous pairing's tests, and their addresses, are gone.
    index.forget();
    Detail detail;
    const auto last = static_cast<std::int64_t>(c.overlaps.size());
    // These indices into kChanceColumns are 2L, POG, PAG, ExpectedPOG, ExpectedPAG, POGLow95 and
    // POGHigh95, the order of kCurveColumns.
    const std::size_t curveColumns[] = {1, 6, 7, 12, 13, 14, 15};  // of kChanceColumns
    for (const std::vector<std::string>& cells :
         chanceRows(chance::Form::band, c.pairing, c.ranked, c.overlaps, curveNs(last))) {
        std::array<std::string, 7>& point = detail.curve.emplace_back();
        for (std::size_t k = 0; k < point.size(); ++k) point[k] = cells[curveColumns[k]];
    }
    detail.grid = drawnMap(c.ranked, limit);
    for (std::size_t q = 0; q < genes::kDirectionPairs.size(); ++q) {
        // At the size, both lists contribute their top `listed` genes.
        addGeneRows(detail.atSize, index, q, c.ranked, c.listed, c.listed, c.mapping);
    }
    for (std::size_t q = 0; q < genes::kDirectionPairs.size(); ++q) {
        if (c.best[q]) addGeneRows(detail.atBest, index, q, c.ranked, c.best[q]->i, c.best[q]->j, c.mapping);
    }
    return detail;
}

// Which pairings get their detail in the pass over all of them (none when
// the choice is by agreement, made after it); fails when --pairings names none.
std::vector<bool> detailedUpFront(const ReportOptions& options, const std::vector<PairingReport>& pairings) {
    if (options.rule != DetailRule::named) {
        // For rules other than named, either every pairing is detailed (all, or few with at most
        // kAllDetailUpTo pairings) or none is, leaving the choice to agreement after the pass.
        const bool all = options.rule == DetailRule::all || pairings.size() <= kAllDetailUpTo;
        return std::vector<bool>(pairings.size(), all);
    }
    std::vector<bool> detailed(pairings.size(), false);
    bool any = false;
    for (std::size_t p = 0; p < pairings.size(); ++p) {
        const std::array<std::string, 8>& names = pairings[p].names;
        // A pairing is named when every text appears within at least one of its eight names, so
        // texts {"liver", "up"} need both. An empty list of texts names every pairing.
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

void checkTree(Study& study, const concord::CommandLine& line) {
    check::Report found;
    // Every problem becomes a severity word and concord-check's formatted line, followed by the
    // error, warning and file counts.
    const check::Summary summary = check::checkAll(line.dir, line.mappingPath, found);
    for (const check::Problem& problem : found.problems()) {
        study.problems.push_back({problem.severity == check::Severity::error ? "error" : "warning",
                                  check::formatProblem(problem)});
    }
    study.errors = found.errors();
    study.warnings = found.warnings();
    study.files = summary.files;
}

}  // namespace

std::string selectionLabel(const std::array<std::string, 8>& names) {
    // names[3] and names[7] are the two sides' selections; when they are equal the label is that
    // one text.
    return names[3] == names[7] ? names[3] : names[3] + " vs " + names[7];
}

std::size_t agreementK(std::size_t measures) {
    // Three measures give 24 / 6 = 4, so the 4 highest and 4 lowest per measure. Thirteen measures
    // give 0, raised to 1; no measures count as one, giving 12.
    return std::max<std::size_t>(1, kAgreementDetail / (2 * std::max<std::size_t>(measures, 1)));
}

std::vector<std::size_t> byAgreement(const std::vector<Agreement>& pairings, std::size_t k) {
    std::map<std::string, std::vector<std::size_t>> byMeasure;
    for (std::size_t p = 0; p < pairings.size(); ++p) {
        // Pairings with a NaN POG take no part, and std::map groups the rest by measure.
        if (!std::isnan(pairings[p].pog)) byMeasure[pairings[p].measure].push_back(p);
    }
    std::vector<bool> chosen(pairings.size(), false);
    for (auto& [measure, members] : byMeasure) {
        // Stable sorts keep the earlier pairing first on ties. A pairing that is among both the
        // highest and the lowest is marked once; with 3 members and k = 4, all three are chosen.
        std::stable_sort(members.begin(), members.end(),
                         [&](std::size_t a, std::size_t b) { return pairings[a].pog > pairings[b].pog; });
        for (std::size_t r = 0; r < std::min(k, members.size()); ++r) chosen[members[r]] = true;
        std::stable_sort(members.begin(), members.end(),
                         [&](std::size_t a, std::size_t b) { return pairings[a].pog < pairings[b].pog; });
        for (std::size_t r = 0; r < std::min(k, members.size()); ++r) chosen[members[r]] = true;
    }
    std::vector<std::size_t> indices;
    // Indices come back in ascending pairing order.
    for (std::size_t p = 0; p < chosen.size(); ++p) {
        if (chosen[p]) indices.push_back(p);
    }
    return indices;
}

std::vector<std::int64_t> curveNs(std::int64_t last) {
    std::vector<std::int64_t> ns;
    // For last = 250 this gives 1 to 6 and 8, 10 to 60 and 80, then 100 and 200. When last is 1 or
    // less the list is empty.
    for (std::int64_t power = 1; power < last; power *= 10) {
        for (const std::int64_t k : {1, 2, 3, 4, 5, 6, 8}) {
            if (k * power < last) ns.push_back(k * power);
        }
    }
    return ns;
}

Study runStudy(const std::vector<std::string>& args, core::Writer& err) {
    const concord::CommandLine line = concord::parseCommandLine(args);
    // The report's options are read from the same arguments that concord's parser takes.
    const ReportOptions options = reportOptions(args);
    concord::Pipeline pipeline(line);
    Study study;
    study.pairings.reserve(pipeline.pairings().size());
    for (const concord::Pairing& pairing : pipeline.pairings()) study.pairings.push_back({namesOf(pairing), {}, {}, {}});
    // Computed before any pairing is ranked, so --pairings naming nothing fails before the costly
    // pass.
    const std::vector<bool> detailed = detailedUpFront(options, study.pairings);
    // Exactly the case in which detailedUpFront marked no pairing, leaving the choice to
    // agreement.
    const bool chooseByAgreement = options.rule == DetailRule::few && study.pairings.size() > kAllDetailUpTo;
    std::set<std::string> measures;
    for (const PairingReport& p : study.pairings) measures.insert(selectionLabel(p.names));
    // k depends on the number of distinct selection labels, not on the number of pairings.
    const std::size_t k = agreementK(measures.size());
    checkTree(study, line);
    if (options.rule == DetailRule::named) {
        study.chosen = {"named", ""};
        for (std::size_t t = 0; t < options.texts.size(); ++t) study.chosen[1] += (t > 0 ? "," : "") + options.texts[t];
    } else if (chooseByAgreement) {
        study.chosen = {"agreement", intText(static_cast<long long>(k))};
    } else {
        study.chosen = {"all", ""};
    }

    GeneIndex index(study.genes);
    const std::int32_t limit = pipeline.opts().maxSelLmt();
    std::vector<Agreement> agreement;
    // The best cells are kept only for the second pass, because detail at the best cells needs
    // them.
    std::vector<BestCells> best(chooseByAgreement ? study.pairings.size() : 0);
    for (std::size_t p = 0; p < study.pairings.size(); ++p) {
        const concord::Pairing& pairing = pipeline.pairings()[p];
        PairingReport& report = study.pairings[p];
        const concord::PairingGroup& group = pipeline.groupFor(pairing);
        // The ranked lists and overlaps are locals of this iteration; the second pass has to
        // compute them again.
        const concord::RankedSides ranked = concord::Pipeline::ranked(pairing, group);
        const std::vector<concord::GLOverlap> overlaps = concord::overlapsOf(limit, ranked);
        concord::writeProgress(err, pairing, group.counts, overlaps.size());
        const auto last = static_cast<std::int64_t>(overlaps.size());  // 0: no chance rows, no genes at the size
        // With n above the overlap count, the size is the last row; if n is 0 or less, listed is
        // not positive and the POG below is NaN.
        const std::int64_t listed = std::min(options.n, last);
        if (last > 0) report.at = chanceRows(chance::Form::summary, pairing, ranked, overlaps, {listed}).front();
        // This is the map at the report's own grid, not the coarse grid drawnMap draws.
        const BestCells cells = bestCells(map::PairingMap(ranked, limit, options.grid), report.best);
        if (detailed[p]) {
            report.detail = detailOf({pairing, ranked, overlaps, listed, cells, genes::keyMapping(pipeline, pairing)},
                                     limit, index);
        }
        if (chooseByAgreement) {
            best[p] = cells;
            const concord::GLOverlap* at = listed > 0 ? &overlaps[static_cast<std::size_t>(listed - 1)] : nullptr;
            agreement.push_back({selectionLabel(report.names),
                                 at ? 100.0 * (at->olUpReg + at->olDownReg) / (2.0 * static_cast<double>(listed))
                                    : std::nan("")});
        }
    }
    if (!chooseByAgreement) return study;
    // Pairings are detailed in ascending order, so Study::genes still fills in pairing order.
    for (const std::size_t p : byAgreement(agreement, k)) {
        const concord::Pairing& pairing = pipeline.pairings()[p];
        const concord::RankedSides ranked = concord::Pipeline::ranked(pairing, pipeline.groupFor(pairing));
        const std::vector<concord::GLOverlap> overlaps = concord::overlapsOf(limit, ranked);
        const std::int64_t listed = std::min(options.n, static_cast<std::int64_t>(overlaps.size()));
        study.pairings[p].detail =
            detailOf({pairing, ranked, overlaps, listed, best[p], genes::keyMapping(pipeline, pairing)}, limit, index);
    }
    return study;
}

}  // namespace report
