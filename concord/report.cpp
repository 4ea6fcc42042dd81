/*
 * Renders pairings as text: a fifteen-column tab-separated header, and rows of eight side cells
 * followed by the overlap cells. A progress line goes to the error writer. Each side has two
 * spellings: the progress line uses textForm with quoted samples, and the report cells use plain
 * names with the pair joined by "_vs_". overlapRows builds all of a pairing's rows in one buffer
 * so a caller can write them in one go.
 */
#include "concord/report.hpp"

#include <string>

#include "core/format.hpp"
#include "core/text_form.hpp"

namespace concord {
namespace {

// "Exp \"..\" NormMethod \"..\" (\"first\",\"second\") measure"
void appendSideForm(std::string& line, const core::SampleComparison& c, const core::SigMeasure& m) {
    line += core::textForm(c.scExp);
    line += ' ';
    line += core::textForm(c.scNormMethod);
    line += " (";
    core::appendQuoted(line, c.scSamplePair.first);
    line += ',';
    core::appendQuoted(line, c.scSamplePair.second);
    line += ") ";
    line += m.smName;
}

// Four cells, each ending in a tab, so two sides fill columns 1 to 8 and the overlap cells follow
// with no separator of their own.
void appendSideCells(std::string& cells, const core::SampleComparison& c, const core::SigMeasure& m) {
    cells += core::expName(c.scExp);
    cells += '\t';
    cells += core::normMethodName(c.scNormMethod);
    cells += '\t';
    cells += core::samplePairText(c.scSamplePair);
    cells += '\t';
    cells += m.smName;
    cells += '\t';
}

// For example, up 12 and down 3 give "(12,3)".
void appendCountPair(std::string& line, std::size_t up, std::size_t down) {
    line += '(';
    line += core::formatInt(static_cast<long long>(up));
    line += ',';
    line += core::formatInt(static_cast<long long>(down));
    line += ')';
}

}  // namespace

void writeHeader(core::Writer& out) {
    // The column order must match pairingCells followed by writeOverlapCells.
    out.write(
        "Experiment1\tNormalization1\tSamplePair1\tGeneSelection1\tExperiment2\tNormalization2\t"
        "SamplePair2\tGeneSelection2\t2L\tUU\tDD\tUU_DD\tUD_DU\tPOG\tPAG\n");
}

void writeProgress(core::Writer& err, const Pairing& pairing, const DirectionCounts& counts, std::size_t overlapCount) {
    std::string line;
    appendSideForm(line, *pairing.comparison1, *pairing.measure1);
    line += ' ';
    appendSideForm(line, *pairing.comparison2, *pairing.measure2);
    line += " (";
    line += core::formatInt(static_cast<long long>(overlapCount));
    line += " overlaps computed, up/down counts = ";
    appendCountPair(line, counts.up1, counts.down1);
    line += ", ";
    appendCountPair(line, counts.up2, counts.down2);
    line += ")\n";
    err.write(line);
    // Flushed so each pairing's progress shows as soon as it is written.
    err.flush();
}

std::string pairingCells(const Pairing& pairing) {
    std::string cells;
    appendSideCells(cells, *pairing.comparison1, *pairing.measure1);
    appendSideCells(cells, *pairing.comparison2, *pairing.measure2);
    return cells;
}

std::string overlapRows(const Pairing& pairing, const std::vector<GLOverlap>& overlaps) {
    // The eight side cells are built once and repeated at the start of every kept row.
    const std::string prefix = pairingCells(pairing);
    core::TextBuffer rows;
    for (const GLOverlap& o : overlaps) {
        // Rejected overlaps leave no row but still count in the total the caller takes from the
        // full vector.
        if (!shouldOutputOverlap(o)) continue;
        rows.write(prefix);
        writeOverlapCells(rows, o);
        rows.put('\n');
    }
    return std::move(rows.text);
}

}  // namespace concord
