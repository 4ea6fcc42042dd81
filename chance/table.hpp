// The companion's table: concord's columns per (pairing, n), the lengths of
// the four ranked lists and the chance baseline; in the summary form only
// chosen list sizes, with the significance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chance/baseline.hpp"
#include "concord/overlap.hpp"
#include "concord/pairing.hpp"

namespace chance {

// full: every n that concord writes; summary: chosen sizes, with the
// significance; band: the summary's sizes without it (a curve with its band,
// which costs a fraction of the p-values).
enum class Form { full, summary, band };

std::string tableHeader(Form form);

// The rows of a pairing, whole: in the full form one per n that concord
// writes; in the summary and band forms one per n of `summaryNs` up to N and
// one for N.
std::string pairingRows(Form form, const concord::Pairing& pairing, const concord::RankedSides& ranked,
                        const std::vector<concord::GLOverlap>& overlaps, const std::vector<std::int64_t>& summaryNs);

}  // namespace chance
