/*
 * Runs concord end to end on the example data twice, once with FileReuse::on and once off, and
 * requires byte-identical standard output and standard error. runWith sends both streams to files
 * in a scratch directory and reads them back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "concord/run.hpp"
#include "tests/core/test_util.hpp"

namespace concord {
namespace {

struct Output {
    std::string out, err;
};

std::string contents(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// The Writers live in an inner scope and are flushed there, so all output reaches the files before
// the descriptors are closed and the files read.
Output runWith(const std::vector<std::string>& args, FileReuse reuse) {
    testutil::ScratchDir dir;
    const std::string outPath = dir.path() + "/out", errPath = dir.path() + "/err";
    const int outFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    {
        core::Writer out(outFd, "standard output"), err(errFd, "standard error");
        runConcordWith(parseCommandLine(args), core::Streams{out, err}, reuse);
        out.flush();
        err.flush();
    }
    ::close(outFd);
    ::close(errFd);
    return {contents(outPath), contents(errPath)};
}

// Reading every pairing's files afresh gives the very same report and
// progress lines as taking them over from the pairing before.
TEST(FileReuse, OutputIsTheSameWithReuseOnAndOff) {
    // These paths are relative to the directory the test runs from.
    const std::string synthetic = "../../examples/synthetic", all = "../../examples/all";
    const std::vector<std::vector<std::string>> runs = {
        {"-compare_sites", synthetic + "/tree", "40"},
        {"-compare_platforms_with_refseq_mapping", synthetic + "/refseq_mapping.tsv", "-median_intensity_filter",
         synthetic + "/tree", "40"},
        {"-compare_normmethods", "-ignore_spots_with_majority_flagged_sample", synthetic + "/tree", "40"},
        {"-compare_sigmeasures", synthetic + "/tree", "40"},
        {"-compare_sigmeasures", "-median_intensity_filter", all + "/tree", "1500"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args.front());
        const Output on = runWith(args, FileReuse::on), off = runWith(args, FileReuse::off);
        // A long report keeps two equally empty outputs from passing the comparison.
        EXPECT_GT(on.out.size(), 1000u);
        EXPECT_EQ(on.out, off.out);
        EXPECT_EQ(on.err, off.err);
    }
}

}  // namespace
}  // namespace concord
