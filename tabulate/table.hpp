// The summary table on standard output: one heading line, then one line per
// reference sequence of each (Exp, NormMethod) group. Cells are separated by
// tabs and written as they are, without quoting.
#pragma once

#include "core/ids.hpp"
#include "core/thread_pool.hpp"
#include "core/writer.hpp"
#include "tabulate/attr_maps.hpp"
#include "tabulate/layout.hpp"

namespace tabulate {

void writeColumnNames(core::Writer& out, const Layout& layout);

// One line per row reference sequence of the layout, whether or not the
// group has values for it. Only writes: every value was converted when the
// maps were built. With a pool of more than one job, the workers render the
// lines, a piece at a time, and this thread writes them in order.
void writeOutput(core::Writer& out, const Layout& layout, const core::Exp& exp, const core::NormMethod& normMethod,
                 const TestAttrMaps& maps, core::ThreadPool& pool);

}  // namespace tabulate
