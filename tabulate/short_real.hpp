// Reals as the table writes them: core::formatReal's text, with a first tier
// for the values that test result files hold (group means, p-values), which
// have at most 15 significant digits. Their digits come from one scaling and
// one exact check instead of the shortest-digit search, which is most of the
// cost of writing a line.
#pragma once

#include "core/format.hpp"

namespace tabulate {

// The digits of a positive finite `positive` when some decimal of at most 15
// significant digits reads back to it (then they are the ones formatReal
// defines); false when there is none, or it lies outside [1e-8, 1e15).
bool shortDigits(double positive, core::detail::Digits& out);

// core::formatReal(value, out): the same text at `out` (core::kMaxRealChars
// of room); returns its end.
char* formatReal(double value, char* out);

}  // namespace tabulate
