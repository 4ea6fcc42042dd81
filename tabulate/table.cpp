#include "tabulate/table.hpp"

#include <string>

namespace tabulate {
namespace {

void writeCell(core::Writer& out, const std::optional<double>& value) {
    out.put('\t');
    if (value) out.writeReal(*value);
}

void writeCell(core::Writer& out, const std::optional<std::int32_t>& value) {
    out.put('\t');
    if (value) out.writeInt(*value);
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
        for (std::size_t x = 0; x < samples; ++x) {
            const std::optional<STAttrs> attrs = maps.refSeqSTAttrs.find(row, x);
            if (!attrs) {
                out.write("\t\t\t");
                continue;
            }
            writeCell(out, attrs->taGrpMean);
            writeCell(out, std::optional<std::int32_t>(attrs->taGrpCount));
            writeCell(out, attrs->taBadFlags);
        }
        for (std::size_t p = 0; p < pairs; ++p) {
            const std::optional<SPTAttrs> attrs = maps.refSeqSPTAttrs.find(row, p);
            if (!attrs) {
                out.write("\t\t");
                continue;
            }
            writeCell(out, attrs->taDiffMeans);
            writeCell(out, attrs->taPVal);
        }
        out.put('\n');
    }
}

}  // namespace tabulate
