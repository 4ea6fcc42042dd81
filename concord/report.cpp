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

void appendCountPair(std::string& line, std::size_t up, std::size_t down) {
    line += '(';
    line += core::formatInt(static_cast<long long>(up));
    line += ',';
    line += core::formatInt(static_cast<long long>(down));
    line += ')';
}

}  // namespace

void writeHeader(core::Writer& out) {
    out.write("Experiment1\tNormalization1\tSamplePair1\tGeneSelection1\tExperiment2\tNormalization2\t"
              "SamplePair2\tGeneSelection2\t2L\tUU\tDD\tUU_DD\tUD_DU\tPOG\tPAG\n");
}

void writeOverlaps(core::Writer& out, core::Writer& err, const Pairing& pairing, const DirectionCounts& counts,
                   const std::vector<GLOverlap>& overlaps) {
    std::string line;
    appendSideForm(line, *pairing.comparison1, *pairing.measure1);
    line += ' ';
    appendSideForm(line, *pairing.comparison2, *pairing.measure2);
    line += " (";
    line += core::formatInt(static_cast<long long>(overlaps.size()));
    line += " overlaps computed, up/down counts = ";
    appendCountPair(line, counts.up1, counts.down1);
    line += ", ";
    appendCountPair(line, counts.up2, counts.down2);
    line += ")\n";
    err.write(line);
    err.flush();

    std::string prefix;
    appendSideCells(prefix, *pairing.comparison1, *pairing.measure1);
    appendSideCells(prefix, *pairing.comparison2, *pairing.measure2);
    for (const GLOverlap& o : overlaps) {
        if (!shouldOutputOverlap(o)) continue;
        const long long twoN = 2LL * o.olNumSelEachDirection;
        const long long same = static_cast<long long>(o.olUpReg) + o.olDownReg;
        out.write(prefix);
        out.writeInt(twoN);
        out.put('\t');
        out.writeInt(o.olUpReg);
        out.put('\t');
        out.writeInt(o.olDownReg);
        out.put('\t');
        out.writeInt(same);
        out.put('\t');
        out.writeInt(o.olWrongReg);
        out.put('\t');
        // Quotient first, then times 100: the order shows in the last digits.
        out.writeReal(static_cast<double>(same) / static_cast<double>(twoN) * 100.0);
        out.put('\t');
        out.writeReal(static_cast<double>(o.olWrongReg) / static_cast<double>(twoN) * 100.0);
        out.put('\n');
    }
}

}  // namespace concord
