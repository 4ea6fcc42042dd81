#include "tabulate/table.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "tabulate/short_real.hpp"

namespace tabulate {
namespace {

void writeReal(core::Writer& out, bool present, double value) {
    out.put('\t');
    if (!present) return;
    char text[core::kMaxRealChars];
    out.write(std::string_view(text, static_cast<std::size_t>(formatReal(value, text) - text)));
}

void writeInt(core::Writer& out, bool present, std::int32_t value) {
    out.put('\t');
    if (present) out.writeInt(value);
}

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

void writeCells(core::Writer& out, const PackedCell<STAttrs>& cell) {
    if (!cell.filled) {
        out.write("\t\t\t");
        return;
    }
    writeReal(out, cell.hasMean, cell.mean);
    writeInt(out, true, cell.count);
    writeInt(out, cell.hasBadFlags, cell.badFlags);
}

void writeCells(core::Writer& out, const PackedCell<SPTAttrs>& cell) {
    if (!cell.filled) {
        out.write("\t\t");
        return;
    }
    writeReal(out, cell.hasDiffMeans, cell.diffMeans);
    writeReal(out, cell.hasPVal, cell.pVal);
}

// Writes one row's cells of a grid by its plan; `tabs` holds enough tabs for any run.
template <class T>
void writeColumns(core::Writer& out, const Grid<T>& grid, const ColumnPlan& plan, std::size_t row,
                  std::string_view tabs) {
    static const PackedCell<T> kEmpty;
    const PackedCell<T>* const cells = grid.rowCells(row);
    for (std::size_t i = 0; i < plan.slots.size(); ++i) {
        out.write(tabs.substr(0, plan.tabsBefore[i]));
        writeCells(out, cells != nullptr ? cells[plan.slots[i]] : kEmpty);
    }
    out.write(tabs.substr(0, plan.tabsAfter));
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

void writeOutput(core::Writer& out, const Layout& layout, const core::Exp& exp, const core::NormMethod& normMethod,
                 const TestAttrMaps& maps) {
    const std::string groupCells = core::expName(exp) + '\t' + core::normMethodName(normMethod) + '\t';
    const std::size_t samples = layout.sampleNames.size();
    const std::size_t pairs = layout.columnPairs.size();
    // The rest of a line whose reference sequence the group has no value for.
    const std::string emptyCells(3 * samples + 2 * pairs, '\t');
    const ColumnPlan samplePlan = planOf(maps.refSeqSTAttrs, samples, 3);
    const ColumnPlan pairPlan = planOf(maps.refSeqSPTAttrs, pairs, 2);
    for (std::size_t row = 0; row < layout.rowRefSeqs.size(); ++row) {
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
        writeColumns(out, maps.refSeqSTAttrs, samplePlan, row, emptyCells);
        writeColumns(out, maps.refSeqSPTAttrs, pairPlan, row, emptyCells);
        out.put('\n');
    }
}

}  // namespace tabulate
