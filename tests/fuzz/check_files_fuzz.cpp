// Fuzz target: the checker's reader and cell checks, against the tools.
//
// The input is up to three files separated by a line "%%": a test result
// file, a second one of the same experiment and normalization (a later
// comparison, which may take the first one's counts over), and a mapping
// file of platform P1. An input beginning with the line "#self" names the
// first file x_vs_x (a sample compared with itself), else x_vs_y; the
// second is x_vs_z. They are written as the tree tree/P1_a/rma/ and checked
// as concord-check checks a normalization directory (the mapping file's
// check, the group's files in the order of their sample pairs, the mapping
// against the tree); then, where an invariant needs them, concord (its
// majority filter on, every comparison read) and tabulate (with the mapping
// file, or without one with every gene id its own reference sequence, as
// the checker takes them) read the same tree. Invariants:
// - nothing but a problem leaves the checker (no exception, no crash);
// - a tool that fails was warned of: the checker reports an error;
// - a count or CR-LF line end that the checker calls read (an error) makes
//   a tool fail: no false "a tool that reads it stops here" (where the
//   checker has read every file, the mapping file as it is);
// - every problem of a file points into it: its line is a line of the file
//   and its column within that line;
// - readTextFile gives the file's rows exactly (the last line's newline
//   added where it lacks one), and refuses only a compressed file;
// - each number cell's check agrees with the tools' readers: a required
//   cell is a problem exactly when the reader gives no value, an optional
//   one only when it gives none.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "check/mapping_check.hpp"
#include "check/test_result_check.hpp"
#include "check/text_file.hpp"
#include "concord/run.hpp"
#include "core/failure.hpp"
#include "core/number.hpp"
#include "core/spot_id.hpp"
#include "core/tsv.hpp"
#include "core/writer.hpp"
#include "fuzz_check.hpp"
#include "tabulate/run.hpp"

namespace {

using fuzz::check;
namespace ck = ::check;

// The scratch tree, made once and rewritten for every input.
class Scratch {
public:
    Scratch() {
        const char* const shm = "/dev/shm";
        std::string pattern =
            (std::filesystem::is_directory(shm) ? std::filesystem::path(shm) : std::filesystem::temp_directory_path()) /
            "check-fuzz-XXXXXX";
        check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
        top_ = pattern;
        devNull_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        check(devNull_ >= 0, "open /dev/null");
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(top_, ec);
    }
    std::string tree() const { return top_ + "/tree"; }
    std::string methodDir() const { return top_ + "/tree/P1_a/rma"; }
    std::string mapping() const { return top_ + "/map.tsv"; }
    std::string toolMapping() const { return top_ + "/tool_map.tsv"; }
    int devNull() const { return devNull_; }

    // Removes the files of the last input that this one does not write.
    void reset(bool self, bool second) const {
        std::filesystem::create_directories(methodDir());
        std::filesystem::remove(methodDir() + (self ? "/x_vs_y" : "/x_vs_x"));
        if (!second) std::filesystem::remove(methodDir() + "/x_vs_z");
    }
    static void write(const std::string& path, std::string_view content) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        check(out.good(), "write", path);
    }

private:
    std::string top_;
    int devNull_;
};

// The parts of the input between lines "%%".
std::vector<std::string_view> parts(std::string_view input) {
    std::vector<std::string_view> out;
    constexpr std::string_view kSeparator = "\n%%\n";
    for (;;) {
        const std::size_t at = input.find(kSeparator);
        if (at == std::string_view::npos || out.size() == 2) {
            out.push_back(input);
            return out;
        }
        out.push_back(input.substr(0, at + 1));  // the line before keeps its newline
        input.remove_prefix(at + kSeparator.size());
    }
}

// Every line of `content` and its length (the last line's, unterminated,
// included), from line 1.
std::vector<std::size_t> lineLengths(std::string_view content) {
    std::vector<std::size_t> lengths;
    for (std::size_t start = 0; start < content.size();) {
        const std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            lengths.push_back(content.size() - start);
            break;
        }
        lengths.push_back(end - start);
        start = end + 1;
    }
    return lengths;
}

bool startsCompressed(std::string_view content) {
    for (const std::string_view magic :
         {std::string_view("\x1f\x8b"), std::string_view("BZh"),
          std::string_view("\xfd"
                           "7zXZ"),
          std::string_view("\x28\xb5\x2f\xfd"), std::string_view("PK\x03\x04"), std::string_view("\x1f\x9d")}) {
        if (content.starts_with(magic)) return true;
    }
    return false;
}

// readTextFile gives the rows of the content (with its last newline).
void checkReader(const std::string& path, std::string_view content) {
    ck::FileProblems problems(path);
    std::uint64_t bytes = 0;
    const std::optional<core::Table> table = ck::readTextFile(path, problems, bytes);
    check(bytes == content.size(), "every byte counted once");
    if (!table) {
        check(startsCompressed(content), "only a compressed file is refused", content.substr(0, 8));
        return;
    }
    check(!startsCompressed(content), "a compressed file is refused");
    std::string rebuilt;
    for (std::size_t r = 0; r < table->rows(); ++r) {
        const core::Row row = table->row(r);
        for (std::size_t c = 0; c < row.size(); ++c) {
            rebuilt += row[c];
            rebuilt += c + 1 == row.size() ? '\n' : '\t';
        }
    }
    const std::string expected =
        content.empty() || content.back() == '\n' ? std::string(content) : std::string(content) + "\n";
    check(rebuilt == expected, "the rows are the file's", content);
}

// Each number cell of the first rows against the tools' readers.
void checkCells(std::string_view content) {
    if (content.empty() || content.back() != '\n' || startsCompressed(content)) return;
    const core::Table table(std::string(content), "t");
    for (std::size_t r = 1; r < std::min<std::size_t>(table.rows(), 9); ++r) {
        const core::Row row = table.row(r);
        if (row.size() != ck::kResultColumns) continue;
        for (const ck::NumberColumn& column : ck::kNumberColumns) {
            const std::string_view cell = row[column.column - 1];
            const bool problem = !ck::cellProblem(column, cell).empty();
            switch (column.kind) {
                case ck::NumberKind::spotId:
                    check(problem == !core::SpotId::parse(cell), "a spot id is a problem exactly when unread", cell);
                    break;
                case ck::NumberKind::requiredInt:
                    check(problem == !core::toNum<std::int32_t>(cell), "a count is a problem exactly when unread",
                          cell);
                    break;
                case ck::NumberKind::optionalInt:
                    check(!problem || !core::toNum<std::int32_t>(cell), "a flag count read is no problem", cell);
                    break;
                case ck::NumberKind::optionalReal:
                    check(!problem || !core::toNum<double>(cell), "a number read is no problem", cell);
                    break;
            }
        }
    }
}

// The mapping file that tabulate gets where the checker has none: every
// gene id of the files its own reference sequence.
std::string identityMapping(const std::vector<std::string_view>& files) {
    std::set<std::string> ids;
    for (const std::string_view content : files) {
        if (content.empty() || content.back() != '\n' || startsCompressed(content)) continue;
        const core::Table table(std::string(content), "t");
        for (std::size_t r = 1; r < table.rows(); ++r) {
            const core::Row row = table.row(r);
            if (row.size() > 1 && !row[1].empty()) ids.emplace(row[1]);
        }
    }
    std::string text = "RefSeq\tP1\n";
    std::size_t n = 0;
    for (const std::string& id : ids) text += "R" + std::to_string(n++) + "\t" + id + "\n";
    return text;
}

// Whether concord (majority filter on, every comparison read) or tabulate
// fails on the tree; tabulate reads the mapping file, or without one every
// gene id of the test result files as its own reference sequence.
bool toolsFail(const Scratch& scratch, const std::vector<std::string_view>& files) {
    Scratch::write(scratch.toolMapping(),
                   files.size() > 2 ? std::string(files[2]) : identityMapping({files.begin(), files.end()}));
    // Made once: a writer's buffer is 64 kB, costly to clear for every input.
    static core::Writer out(scratch.devNull(), "standard output"), err(scratch.devNull(), "standard error");
    try {
        concord::runConcord({"-compare_sigmeasures", "-ignore_spots_with_majority_flagged_sample", scratch.tree(), "5"},
                            {out, err});
        tabulate::runTabulate({scratch.toolMapping(), scratch.tree()}, {out, err});
    } catch (const core::Failure&) {
        return true;
    }
    return false;
}

void checkInput(std::string_view input) {
    static const Scratch scratch;
    const bool self = input.starts_with("#self\n");
    if (self) input.remove_prefix(6);
    const std::vector<std::string_view> files = parts(input);

    scratch.reset(self, files.size() > 1);
    std::vector<std::pair<std::string, std::string_view>> written;  // test result files
    written.emplace_back(scratch.methodDir() + (self ? "/x_vs_x" : "/x_vs_y"), files[0]);
    if (files.size() > 1) written.emplace_back(scratch.methodDir() + "/x_vs_z", files[1]);
    for (const auto& [path, content] : written) Scratch::write(path, content);
    const bool mappingGiven = files.size() > 2;
    if (mappingGiven) Scratch::write(scratch.mapping(), files[2]);

    // What concord-check does with the tree's one normalization directory
    // (the listing and the pairings of the tree aside).
    ck::Report report;
    std::uint64_t bytes = 0;
    std::optional<ck::MappingCheck> mapping;
    if (mappingGiven) mapping.emplace(scratch.mapping(), report, bytes);
    const core::Platform platform("P1");
    const ck::PlatformIds ids = mapping ? mapping->idsOf(platform) : ck::PlatformIds{};
    ck::GroupCheck group(ids);
    group.check(written[0].first, core::SamplePair{"x", self ? "x" : "y"}, bytes);
    if (written.size() > 1) group.check(written[1].first, core::SamplePair{"x", "z"}, bytes);
    for (ck::GroupCheck::Checked& checked : group.finish()) {
        checked.problems.flushTo(report);
        if (checked.ids) ids.ids->fileRead(std::move(*checked.ids));
    }
    if (mapping) mapping->reportAgainstTree({{platform, {core::Exp("P1_a")}}}, report);
    std::uint64_t size = mappingGiven ? files[2].size() : 0;
    for (const auto& [path, content] : written) size += content.size();
    check(bytes == size, "every byte read once");

    bool countRead = false;  // an error on a count or on the CR-LF end of a row
    for (const ck::Problem& p : report.problems()) {
        std::string_view content;
        bool inFile = false, resultFile = false;
        for (const auto& [path, text] : written) {
            if (p.path == path) content = text, inFile = resultFile = true;
        }
        if (mappingGiven && p.path == scratch.mapping()) content = files[2], inFile = true;
        if (p.line != 0) {
            check(inFile, "a line only in a file", p.text);
            const std::vector<std::size_t> lengths = lineLengths(content);
            check(p.line <= lengths.size(), "the line is the file's", p.text);
            check(p.column <= lengths[p.line - 1] + 1, "the column is within the line", p.text);
        }
        if (resultFile && p.severity == ck::Severity::error && p.line > 1 &&
            (p.text.starts_with("countGrp") || p.text.starts_with("CR-LF")))
            countRead = true;
    }
    // The checker reads a mapping file with CR-LF line ends as meant (and
    // reports them): tabulate's ids then keep their carriage returns. And it
    // does not read a file that begins as a compressed one does (an error):
    // what the tools make of its bytes, a later comparison that takes a
    // count over, is unknown to it.
    const bool mappingAsMeant = !mappingGiven || files[2].find('\r') == std::string_view::npos;
    const bool allRead =
        std::none_of(written.begin(), written.end(), [](const auto& file) { return startsCompressed(file.second); });
    // The tools run only where an invariant depends on them (most inputs
    // have errors, none of them on a count).
    if (report.errors() == 0) {
        check(!toolsFail(scratch, files), "a tool fails and the checker finds no error");
    } else if (countRead && mappingAsMeant && allRead) {
        check(toolsFail(scratch, files), "a count called read, and no tool fails");
    }

    for (const auto& [path, content] : written) {
        checkReader(path, content);
        checkCells(content);
    }
    if (mappingGiven) checkReader(scratch.mapping(), files[2]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkInput(fuzz::bytes(data, size));
    return 0;
}
