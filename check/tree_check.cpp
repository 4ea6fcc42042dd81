#include "check/tree_check.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "check/exp_name_check.hpp"
#include "check/mapping_check.hpp"
#include "check/test_result_check.hpp"
#include "core/dirs.hpp"
#include "core/failure.hpp"
#include "core/ordered.hpp"

namespace check {
namespace {

// A directory's visible entries as the tools see them, in name order.
struct Listing {
    std::vector<std::string> dirs;
    std::vector<std::string> files;
    std::vector<std::string> unreadable;  // listed, but their status cannot be read
};

std::optional<Listing> list(const std::string& dir, Report& report) {
    try {
        Listing listing{core::getSubDirs(dir), core::getFiles(dir), core::getDirItems(dir)};
        for (auto* names : {&listing.dirs, &listing.files, &listing.unreadable})
            std::sort(names->begin(), names->end());
        std::vector<std::string> seen;
        std::merge(listing.dirs.begin(), listing.dirs.end(), listing.files.begin(), listing.files.end(),
                   std::back_inserter(seen));
        std::vector<std::string> unreadable;
        std::set_difference(listing.unreadable.begin(), listing.unreadable.end(), seen.begin(), seen.end(),
                            std::back_inserter(unreadable));
        listing.unreadable = std::move(unreadable);
        for (const std::string& name : listing.unreadable) {
            report.add(dir + "/" + name, Severity::warning,
                       "its status cannot be read (a broken link?): the tools skip it");
        }
        return listing;
    } catch (const core::Failure& failure) {
        report.add(dir, Severity::error, withoutPath(failure.what(), dir));
        return std::nullopt;
    }
}

std::size_t separators(const std::string& name) {
    std::size_t count = 0;
    for (std::size_t at = name.find("_vs_"); at != std::string::npos; at = name.find("_vs_", at + 4)) ++count;
    return count;
}

// The test result files of one normalization directory: one group of
// tabulate, checked in the order of their sample pairs (whether a later
// comparison of the group takes a count's place depends on it) and reported
// in name order, as the tree is walked.
void checkMethod(const std::string& exp, const std::string& method, const std::string& methodDir,
                 const std::vector<std::string>& files, MappingCheck* mapping, TreeCheck& tree, Report& report,
                 std::uint64_t& bytesRead, core::ThreadPool& pool) {
    const core::Exp expId(exp);
    const core::Platform platform = core::platformFromExp(expId);
    struct Entry {
        std::string path;
        std::optional<core::SamplePair> pair;
        std::string nameProblem;
        std::size_t checked = 0;  // its place in the group's check order
    };
    std::vector<Entry> entries;
    std::vector<std::size_t> named;  // entries with a sample pair, in the order of their pairs
    for (const std::string& file : files) {
        Entry& entry = entries.emplace_back(Entry{methodDir + "/" + file, std::nullopt, {}});
        try {
            entry.pair = core::parseSamplePair(file);
            named.push_back(entries.size() - 1);
        } catch (const core::Failure& failure) {
            entry.nameProblem = "file name with " + std::to_string(separators(file)) +
                                " \"_vs_\", not first_vs_second: the tools stop (\"" + failure.what() + "\")";
        }
    }
    std::sort(named.begin(), named.end(),
              [&](std::size_t a, std::size_t b) { return *entries[a].pair < *entries[b].pair; });
    const PlatformIds ids = mapping != nullptr ? mapping->idsOf(platform) : PlatformIds{};
    GroupCheck group(ids);
    // The parallel work: the pool reads the group's next file while this
    // one is checked here, in order (one file ahead is all the checks keep
    // up with, and each file more in memory would cost its size).
    core::runOrdered(
        pool, named.size(), [&](std::size_t i) { return GroupCheck::read(entries[named[i]].path); },
        [&](std::size_t i, GroupCheck::Read read) {
            Entry& entry = entries[named[i]];
            entry.checked = i;
            group.check(entry.path, *entry.pair, std::move(read), bytesRead);
        },
        1);
    std::vector<GroupCheck::Checked> checked = group.finish();
    for (Entry& entry : entries) {
        if (!entry.pair) {
            report.add(entry.path, Severity::error, entry.nameProblem);
            continue;
        }
        tree.catalogue.insert(core::SampleComparison{expId, core::NormMethod(method), *entry.pair, entry.path});
        tree.platforms[platform].insert(expId);
        GroupCheck::Checked& result = checked[entry.checked];
        result.problems.flushTo(report);
        if (result.ids) ids.ids->fileRead(std::move(*result.ids));
        ++tree.files;
    }
}

// The normalization directories of one experiment and their test result files.
void walkExp(const std::string& exp, const std::string& expDir, MappingCheck* mapping, TreeCheck& tree, Report& report,
             std::uint64_t& bytesRead, core::ThreadPool& pool) {
    const std::optional<Listing> methods = list(expDir, report);
    if (!methods) return;
    for (const std::string& file : methods->files) {
        report.add(expDir + "/" + file, Severity::warning,
                   "a file among the normalization directories: the tools do not read it");
    }
    if (methods->dirs.empty()) {
        report.add(expDir, Severity::warning, "no normalization directory: the tools find no comparison here");
    }
    for (const std::string& method : methods->dirs) {
        const std::string methodDir = expDir + "/" + method;
        const std::optional<Listing> files = list(methodDir, report);
        if (!files) continue;
        for (const std::string& dir : files->dirs) {
            report.add(methodDir + "/" + dir, Severity::warning,
                       "a directory among the test result files: the tools do not look into it");
        }
        if (files->files.empty()) report.add(methodDir, Severity::warning, "no test result file");
        checkMethod(exp, method, methodDir, files->files, mapping, tree, report, bytesRead, pool);
    }
}

}  // namespace

TreeCheck checkTree(const std::string& top, MappingCheck* mapping, Report& report, std::uint64_t& bytesRead,
                    core::ThreadPool& pool) {
    TreeCheck tree;
    const std::optional<Listing> exps = list(top, report);
    if (!exps) return tree;
    for (const std::string& file : exps->files) {
        report.add(top + "/" + file, Severity::warning,
                   "a file among the experiment directories: the tools do not read it");
    }
    const auto mappingHas = [&](const std::string& platform) {
        return mapping != nullptr && mapping->hasColumn(platform);
    };
    for (const std::string& exp : exps->dirs) {
        const std::string expDir = top + "/" + exp;
        const std::size_t filesBefore = tree.files;
        walkExp(exp, expDir, mapping, tree, report, bytesRead, pool);
        checkExpName(expDir, exp, tree.files != filesBefore, exps->dirs, mappingHas, report);
    }
    if (tree.catalogue.empty()) {
        report.add(top, Severity::error,
                   "no test result file at top/experiment/normalization/first_vs_second: the tools find nothing "
                   "to compare");
    }
    return tree;
}

}  // namespace check
