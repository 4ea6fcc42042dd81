// Two comparisons that were surely meant to pair but are named apart: their
// normalization and sample pair are the same but for case, a file-name
// suffix that users append (".txt", ".tsv", ".csv", ".gz", ".xls" and the
// like; "day.1" and "day.2" are two names), the order of the two samples, or
// their encoding (a name in UTF-8 at one site, in Latin-1 at the other).
#pragma once

#include <optional>
#include <string>

#include "core/catalogue.hpp"

namespace check {

// The text that near misses share: in UTF-8, case folded (ASCII and Latin-1
// letters), the second sample's file-name suffixes taken off and the two
// samples in order; the normalization is part of it
// only when `withMethod` (the modes that pair within one experiment compare
// sample pairs alone). Comparisons with equal keys are near misses or pair.
std::string nearMissKey(const core::SampleComparison& c, bool withMethod);

// How `a` and `b` differ, as in `sample pairs "x_vs_y.txt" and "x_vs_y"
// differ by the suffix ".txt"`, when they are a near miss; no value when
// they are named alike (they pair) or otherwise apart.
std::optional<std::string> nearMiss(const core::SampleComparison& a, const core::SampleComparison& b, bool withMethod);

}  // namespace check
