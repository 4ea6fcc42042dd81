/*
 * Writes the companion's table: the header, then rows for the genes that two ranked lists share at
 * their tops. Rows come either for each n and each of the four direction pairs, or for a cell
 * given by the caller. Each row is built in a TextBuffer from the pairing's prefix, the two
 * numbers, the pair's name, the gene's key, its 1-based ranks and four identifiers per side.
 */
#include "genes/table.hpp"

#include <string>
#include <string_view>

#include "concord/report.hpp"
#include "genes/shared_genes.hpp"

namespace genes {

std::string_view geneKey(const core::TestResult& test, const core::MfrRefSeqsMap* mapping, KeyDigits& digits) {
    // Without a mapping, a spot id that fits in 64 bits is formatted into the caller's digits, so
    // the returned view lives only as long as digits. Any other spot id is returned as its cell's
    // text.
    if (mapping == nullptr) {
        if (const auto id = test.spotId().asInt64()) {
            return {digits.data(), static_cast<std::size_t>(core::formatInt(*id, digits.data()) - digits.data())};
        }
        return test.spotIdCell();
    }
    // Across platforms the key is the first reference sequence listed for side 1's platform and
    // manufacturer gene id.
    const auto refSeqs = mapping->find(core::MfrKeyLess::Texts{test.platformId().text(), test.geneIdMfrText()});
    return refSeqs->second.front().text();
}

namespace {

// SpotId, GenBankAcc, GeneIdMfr and GeneName, each after a tab.
void writeIdentifiers(core::TextBuffer& out, const core::TestResult& test) {
    for (const std::string_view cell : {test.spotIdCell(), test.genBankAcc(), test.geneIdMfrText(), test.geneName()}) {
        out.put('\t');
        out.write(cell);
    }
}

}  // namespace

void writeHeader(core::Writer& out, bool cells) {
    out.write("Experiment1\tNormalization1\tSamplePair1\tGeneSelection1\tExperiment2\tNormalization2\tSamplePair2\t"
              "GeneSelection2\t");
    out.write(cells ? "I\tJ" : "n\t2L");
    out.write("\tDirections\tKey\tRank1\tRank2\tSpotId1\tGenBankAcc1\tGeneIdMfr1\tGeneName1\t"
              "SpotId2\tGenBankAcc2\tGeneIdMfr2\tGeneName2\n");
}

void writeGeneRows(core::TextBuffer& out, const std::string& prefix, std::int64_t first, std::int64_t second,
                   const DirectionPair& pair, const concord::RankedList& list1, std::int64_t top1,
                   const concord::RankedList& list2, std::int64_t top2, const core::MfrRefSeqsMap* mapping) {
    // sharedGenes gives each shared key once, in side 1's order, with 0-based positions that index
    // the tests of both lists.
    for (const SharedGene& gene : sharedGenes(list1.topGenes(static_cast<std::size_t>(top1)),
                                              list2.topGenes(static_cast<std::size_t>(top2)))) {
        const core::TestResult& test1 = list1.test(gene.rank1);
        out.write(prefix);
        out.writeInt(first);
        out.put('\t');
        out.writeInt(second);
        out.put('\t');
        out.write(pair.name);
        out.put('\t');
        // digits is made per row, so the view that geneKey returns stays valid until it is written
        // on the next line.
        KeyDigits digits;
        out.write(geneKey(test1, mapping, digits));
        out.put('\t');
        // Ranks are written 1-based, so position 0 becomes rank 1. Adding a long long keeps the
        // largest uint32 position from wrapping.
        out.writeInt(gene.rank1 + 1LL);
        out.put('\t');
        out.writeInt(gene.rank2 + 1LL);
        writeIdentifiers(out, test1);
        writeIdentifiers(out, list2.test(gene.rank2));
        out.put('\n');
    }
}

void writePairingGenes(core::TextBuffer& out, const concord::Pairing& pairing, const concord::RankedSides& ranked,
                       const std::vector<std::int64_t>& ns, const core::MfrRefSeqsMap* mapping) {
    const std::string prefix = concord::pairingCells(pairing);
    for (const std::int64_t n : ns) {
        for (const DirectionPair& pair : kDirectionPairs) {
            // In this mode both lists are cut at their top n and the second column is 2n; n 100
            // writes 100 and 200.
            writeGeneRows(out, prefix, n, 2 * n, pair, ranked.*pair.list1, n, ranked.*pair.list2, n, mapping);
        }
    }
}

}  // namespace genes
