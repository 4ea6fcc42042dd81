/*
 * Runs every check of a tree. It reads the optional mapping file first, then walks the tree,
 * handing it the mapping. Next it checks the mapping against the platforms the tree found and
 * reports unpaired comparisons from the tree's catalogue. runCheck prints problems as they are
 * added, then a summary line.
 */
#include "check/run.hpp"

#include <memory>

#include "check/mapping_check.hpp"
#include "check/pairing_check.hpp"
#include "check/tree_check.hpp"
#include "core/failure.hpp"
#include "core/jobs.hpp"

namespace check {
namespace {

std::string counted(std::size_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

}  // namespace

Summary checkAll(const std::string& top, const std::optional<std::string>& mapPath, Report& report) {
    // A one-thread pool serves callers that give none.
    core::ThreadPool oneJob(1);
    return checkAll(top, mapPath, report, oneJob);
}

Summary checkAll(const std::string& top, const std::optional<std::string>& mapPath, Report& report,
                 core::ThreadPool& pool) {
    Summary summary;
    std::unique_ptr<MappingCheck> mapping;
    // This stays null without a map path, so checkTree gets a null mapping and the platform check
    // is skipped.
    if (mapPath) mapping = std::make_unique<MappingCheck>(*mapPath, report, summary.bytes);
    const TreeCheck tree = checkTree(top, mapping.get(), report, summary.bytes, pool);
    summary.files = tree.files;
    // This needs the tree's platforms, so it must follow checkTree.
    if (mapping) mapping->reportAgainstTree(tree.platforms, report);
    reportUnpaired(top, tree.catalogue, report);
    return summary;
}

void runCheck(const std::vector<std::string>& args, core::Streams streams) {
    if (args.size() != 1 && args.size() != 2) throw core::Failure("Usage: concord-check DIR [MAPFILE]");
    core::ThreadPool pool(core::jobsFromEnvironment());
    Report report(&streams.out);
    const Summary summary = checkAll(args[0], args.size() == 2 ? std::optional(args[1]) : std::nullopt, report, pool);
    // The summary line reads, for example, "1 error, 0 warnings in 3 test result files".
    const std::string line = counted(report.errors(), "error") + ", " + counted(report.warnings(), "warning") + " in " +
                             counted(summary.files, "test result file") +
                             (args.size() == 2 ? " and the mapping file" : "") + "\n";
    streams.out.write(line);
    if (report.errors() != 0) {
        // The summary is flushed before the throw so it is printed ahead of the failure.
        streams.out.flush();
        throw core::Failure(counted(report.errors(), "error") + " found");
    }
}

}  // namespace check
