#include "tabulate/table.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/ordered.hpp"
#include "tabulate/short_real.hpp"

namespace tabulate {
namespace {

// The numeric cells of a line are rendered into a line buffer (each with
// the tab before it) and handed to the writer at once; each put returns the
// buffer's new end.
// Means and p-values are written as the files hold them, mostly with a few
// digits (the first tier of formatReal here); differences of means mostly
// need 16 or 17 and go to core's formatReal directly.
char* putReal(char* at, bool present, double value, char* (*format)(double, char*) = formatReal) {
    *at++ = '\t';
    return present ? format(value, at) : at;
}

char* putInt(char* at, bool present, std::int32_t value) {
    *at++ = '\t';
    return present ? core::formatInt(value, at) : at;
}

char* putTabs(char* at, std::size_t count) {
    std::memset(at, '\t', count);
    return at + count;
}

char* putCells(char* at, const PackedCell<STAttrs>& cell) {
    if (!cell.filled) return putTabs(at, 3);
    at = putReal(at, cell.hasMean, cell.mean);
    at = putInt(at, true, cell.count);
    return putInt(at, cell.hasBadFlags, cell.badFlags);
}

char* putCells(char* at, const PackedCell<SPTAttrs>& cell) {
    if (!cell.filled) return putTabs(at, 2);
    at = putReal(at, cell.hasDiffMeans, cell.diffMeans, core::formatReal);
    return putReal(at, cell.hasPVal, cell.pVal);
}

// How far ahead of the row being written its maps' cells are fetched.
constexpr std::size_t kRowsAhead = 2;

// The most a filled cell of each kind takes in the line buffer.
constexpr std::size_t kMaxSampleChars = 3 + core::kMaxRealChars + 2 * core::kMaxIntChars;
constexpr std::size_t kMaxPairChars = 2 + 2 * core::kMaxRealChars;

// Which columns of a grid the group can fill (as the grid's slots), and how
// many empty cells (tabs) come before each of them and after the last: most
// columns of a wide table are empty for a group that compares few samples,
// and are written as one run of tabs instead of column by column.
struct ColumnPlan {
    std::vector<std::size_t> slots;
    std::vector<std::size_t> tabsBefore;
    std::size_t tabsAfter = 0;
};

template <class T>
ColumnPlan planOf(const Grid<T>& grid, std::size_t columns, std::size_t cellsPerColumn) {
    ColumnPlan plan;
    std::size_t gap = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        if (!grid.holds(c)) {
            gap += cellsPerColumn;
            continue;
        }
        plan.slots.push_back(grid.slot(c));
        plan.tabsBefore.push_back(gap);
        gap = 0;
    }
    plan.tabsAfter = gap;
    return plan;
}

// One row's cells of a grid by its plan.
template <class T>
char* putColumns(char* at, const Grid<T>& grid, const ColumnPlan& plan, std::size_t row) {
    static const PackedCell<T> kEmpty;
    const PackedCell<T>* const cells = grid.rowCells(row);
    for (std::size_t i = 0; i < plan.slots.size(); ++i) {
        at = putTabs(at, plan.tabsBefore[i]);
        at = putCells(at, cells != nullptr ? cells[plan.slots[i]] : kEmpty);
    }
    return putTabs(at, plan.tabsAfter);
}

}  // namespace

void writeColumnNames(core::Writer& out, const Layout& layout) {
    out.write("Exp\tNormMethod\tRefSeq\tMfrGeneId");
    for (const std::string& x : layout.sampleNames) {
        out.put('\t');
        out.write(x);
        out.put('\t');
        out.write(x);
        out.write(" count\t");
        out.write(x);
        out.write(" bad flags");
    }
    for (const core::SamplePair& pair : layout.columnPairs) {
        out.put('\t');
        out.write(pair.first);
        out.put('-');
        out.write(pair.second);
        out.put('\t');
        out.write(pair.first);
        out.write(" vs. ");
        out.write(pair.second);
        out.write(" p-value");
    }
    out.put('\n');
}

namespace {

// What every line of a group's table needs, worked out once per group.
struct GroupLines {
    const Layout& layout;
    const TestAttrMaps& maps;
    std::string groupCells;
    // The rest of a line whose reference sequence the group has no value for.
    std::string emptyCells;
    ColumnPlan samplePlan, pairPlan;
    // Room for the numeric cells of any line and its newline: every empty
    // cell a tab, every filled one at its longest.
    std::size_t lineRoom;

    GroupLines(const Layout& layout, const core::Exp& exp, const core::NormMethod& normMethod, const TestAttrMaps& maps)
        : layout(layout),
          maps(maps),
          groupCells(core::expName(exp) + '\t' + core::normMethodName(normMethod) + '\t'),
          emptyCells(3 * layout.sampleNames.size() + 2 * layout.columnPairs.size(), '\t'),
          samplePlan(planOf(maps.refSeqSTAttrs, layout.sampleNames.size(), 3)),
          pairPlan(planOf(maps.refSeqSPTAttrs, layout.columnPairs.size(), 2)),
          lineRoom(emptyCells.size() + samplePlan.slots.size() * kMaxSampleChars +
                   pairPlan.slots.size() * kMaxPairChars + 1) {}

    // The lines of rows [first, last), to a core::Writer or core::TextBuffer.
    template <class Sink>
    void write(Sink& out, std::size_t first, std::size_t last) const {
        std::vector<char> line(lineRoom);
        const std::size_t rows = layout.rowRefSeqs.size();
        for (std::size_t row = first; row < last; ++row) {
            if (const std::size_t ahead = row + kRowsAhead; ahead < rows) {
                maps.refSeqSTAttrs.prefetch(ahead);
                maps.refSeqSPTAttrs.prefetch(ahead);
                __builtin_prefetch(maps.refSeqMfrGeneIds[ahead]);
            }
            out.write(groupCells);
            out.write(layout.rowRefSeqs[row].text());
            out.put('\t');
            const core::MfrGeneId* geneId = maps.refSeqMfrGeneIds[row];
            if (!geneId) {
                out.write(emptyCells);
                out.put('\n');
                continue;
            }
            out.write(geneId->text());
            char* at = putColumns(line.data(), maps.refSeqSTAttrs, samplePlan, row);
            at = putColumns(at, maps.refSeqSPTAttrs, pairPlan, row);
            *at++ = '\n';
            out.write(std::string_view(line.data(), static_cast<std::size_t>(at - line.data())));
        }
    }
};

// Rows a worker renders at a time: a few hundred kilobytes of text.
constexpr std::size_t kRowsPerPiece = 2048;

}  // namespace

void writeOutput(core::Writer& out, const Layout& layout, const core::Exp& exp, const core::NormMethod& normMethod,
                 const TestAttrMaps& maps, core::ThreadPool& pool) {
    const GroupLines lines(layout, exp, normMethod, maps);
    const std::size_t rows = layout.rowRefSeqs.size();
    if (pool.jobs() == 1) {
        lines.write(out, 0, rows);
        return;
    }
    // Pieces of lines rendered on the workers, written in order here.
    core::runOrdered(
        pool, (rows + kRowsPerPiece - 1) / kRowsPerPiece,
        [&](std::size_t piece) {
            core::TextBuffer text;
            const std::size_t first = piece * kRowsPerPiece;
            lines.write(text, first, std::min(rows, first + kRowsPerPiece));
            return std::move(text.text);
        },
        [&](std::size_t, const std::string& text) { out.write(text); });
}

}  // namespace tabulate
