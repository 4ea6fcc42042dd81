#include "genes/table.hpp"

#include <string>
#include <string_view>

#include "concord/report.hpp"
#include "genes/shared_genes.hpp"

namespace genes {
namespace {

struct DirectionPair {
    std::string_view name;
    const concord::RankedList concord::RankedSides::*list1;
    const concord::RankedList concord::RankedSides::*list2;
};

// In the order of the rows: side 1's direction, then side 2's.
constexpr DirectionPair kDirectionPairs[] = {
    {"UU", &concord::RankedSides::u1, &concord::RankedSides::u2},
    {"DD", &concord::RankedSides::d1, &concord::RankedSides::d2},
    {"UD", &concord::RankedSides::u1, &concord::RankedSides::d2},
    {"DU", &concord::RankedSides::d1, &concord::RankedSides::u2},
};

// The key that matched the gene on both sides, from side 1's test: within a
// platform the spot id in decimal (beyond 64 bits, the cell as side 1's file
// writes it), across platforms the primary reference sequence.
void writeKey(core::Writer& out, const core::TestResult& test, const core::MfrRefSeqsMap* mapping) {
    if (mapping == nullptr) {
        if (const auto id = test.spotId().asInt64()) {
            out.writeInt(*id);
        } else {
            out.write(test.spotIdCell());
        }
        return;
    }
    const auto refSeqs = mapping->find(core::MfrKeyLess::Texts{test.platformId().text(), test.geneIdMfrText()});
    out.write(refSeqs->second.front().text());
}

void writeIdentifiers(core::Writer& out, const core::TestResult& test) {
    for (const std::string_view cell : {test.spotIdCell(), test.genBankAcc(), test.geneIdMfrText(), test.geneName()}) {
        out.put('\t');
        out.write(cell);
    }
}

}  // namespace

void writeHeader(core::Writer& out) {
    out.write(
        "Experiment1\tNormalization1\tSamplePair1\tGeneSelection1\tExperiment2\tNormalization2\tSamplePair2\t"
        "GeneSelection2\tn\t2L\tDirections\tKey\tRank1\tRank2\tSpotId1\tGenBankAcc1\tGeneIdMfr1\tGeneName1\t"
        "SpotId2\tGenBankAcc2\tGeneIdMfr2\tGeneName2\n");
}

void writePairingGenes(core::Writer& out, const concord::Pairing& pairing, const concord::RankedSides& ranked,
                       const std::vector<std::int64_t>& ns, const core::MfrRefSeqsMap* mapping) {
    const std::string prefix = concord::pairingCells(pairing);
    for (const std::int64_t n : ns) {
        for (const DirectionPair& pair : kDirectionPairs) {
            const concord::RankedList& list1 = ranked.*pair.list1;
            const concord::RankedList& list2 = ranked.*pair.list2;
            const auto top = static_cast<std::size_t>(n);
            for (const SharedGene& gene : sharedGenes(list1.topGenes(top), list2.topGenes(top))) {
                const core::TestResult& test1 = list1.test(gene.rank1);
                out.write(prefix);
                out.writeInt(n);
                out.put('\t');
                out.writeInt(2 * n);
                out.put('\t');
                out.write(pair.name);
                out.put('\t');
                writeKey(out, test1, mapping);
                out.put('\t');
                out.writeInt(gene.rank1 + 1LL);
                out.put('\t');
                out.writeInt(gene.rank2 + 1LL);
                writeIdentifiers(out, test1);
                writeIdentifiers(out, list2.test(gene.rank2));
                out.put('\n');
            }
        }
    }
}

}  // namespace genes
