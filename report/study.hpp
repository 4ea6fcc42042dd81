// The study as the page shows it: concord's pipeline run once, and per
// pairing the chance table's row at the chosen size and the map's best
// cells; for the pairings with detail the curve (with the band, without the
// p-values the page does not show), a coarse grid of the map and the genes at
// the size and at the best cells; before them concord-check's findings on the
// tree. Cells are the texts the tools write.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/tool_main.hpp"
#include "report/options.hpp"

namespace report {

// The chance table's columns at the chosen size, the best cells' and the
// curve's (those of the chance table that the page draws).
inline constexpr std::array<const char*, 19> kChanceColumns = {
    "n", "2L", "UU", "DD", "UU_DD", "UD_DU", "POG", "PAG", "U1", "D1", "U2", "D2",
    "ExpectedPOG", "ExpectedPAG", "POGLow95", "POGHigh95", "PValue", "Fold", "Log10PValue"};
inline constexpr std::array<const char*, 9> kBestColumns = {
    "Quadrant", "N", "Cells", "I", "J", "Overlap", "Expected", "SignedLog10P", "SignedLog10P_BY"};
inline constexpr std::array<const char*, 7> kCurveColumns = {
    "2L", "POG", "PAG", "ExpectedPOG", "ExpectedPAG", "POGLow95", "POGHigh95"};

// A gene both sides select: its quadrant (0-3: UU, DD, UD, DU), ranks, each
// side's identifiers (indices into Study::genes) and the key that matched it
// when that is not side 1's SpotId cell.
struct GeneRow {
    int quadrant;
    std::int64_t rank1, rank2;
    std::size_t gene1, gene2;
    std::optional<std::string> key;
};

struct Detail {
    std::vector<std::array<std::string, 7>> curve;  // kCurveColumns, along 2L
    // Per quadrant with cells: its name, the I list, the J list and
    // SignedLog10P row by row (2 decimals), each comma-separated.
    std::vector<std::array<std::string, 4>> grid;
    std::vector<GeneRow> atSize, atBest;
};

struct PairingReport {
    std::array<std::string, 8> names;  // as concord writes the pairing
    std::vector<std::string> at;       // kChanceColumns; none without genes to compare
    std::vector<std::array<std::string, 9>> best;  // kBestColumns, UU, DD, UD, DU
    std::optional<Detail> detail;
};

struct Study {
    std::vector<std::array<std::string, 2>> problems;  // severity, concord-check's line
    std::size_t errors = 0, warnings = 0, files = 0;
    // Which pairings have their detail: "all" and "", "named" and the texts of
    // --pairings, or "agreement" and k.
    std::array<std::string, 2> chosen;
    std::vector<PairingReport> pairings;
    // Each gene's SpotId, GenBankAcc, GeneIdMfr and GeneName, once, in the
    // order first listed.
    std::vector<std::array<std::string, 4>> genes;
};

// Runs the pipeline on concord's arguments among the report's own options
// (`args`, without -o and --title); progress lines go to `err`.
Study runStudy(const std::vector<std::string>& args, core::Writer& err);

// A pairing's gene selections: its measure, or "m1 vs m2" where they differ.
std::string selectionLabel(const std::array<std::string, 8>& names);

// Pairings detailed by agreement, about: k = max(1, kAgreementDetail / (2 x measures)).
inline constexpr std::size_t kAgreementDetail = 24;
// A pairing as the choice by agreement sees it.
struct Agreement {
    std::string measure;  // its gene selections
    double pog;           // at the chosen size; NaN without genes to compare
};
// The k per measure of the choice by agreement.
std::size_t agreementK(std::size_t measures);
// The pairings detailed by agreement, in their order: per measure the k of
// the highest POG and the k of the lowest (the earlier on ties), of those
// with genes to compare.
std::vector<std::size_t> byAgreement(const std::vector<Agreement>& pairings, std::size_t k);

// The n of the curve: 1, 2, 3, 4, 5, 6, 8 times each power of ten, up to
// `last` (not included; the chance table adds its last row itself).
std::vector<std::int64_t> curveNs(std::int64_t last);

}  // namespace report
