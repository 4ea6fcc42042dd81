/*
 * Runs concord-report. A leading -h or --help prints the usage and stops. Otherwise it separates
 * the report's own options from concord's, computes the study, renders the page with the command,
 * the time and the title, writes it whole to the output path and names that path on the error
 * stream.
 */
#include "report/run.hpp"

#include <ctime>

#include "core/text_form.hpp"
#include "report/options.hpp"
#include "report/page.hpp"
#include "report/page_file.hpp"
#include "report/study.hpp"

namespace report {
namespace {

// The current time in UTC to the minute, for example "2026-12-15 09:30 UTC", which fits the
// 32-byte buffer.
std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

}  // namespace

void runReport(const std::vector<std::string>& args, core::Streams streams) {
    if (!args.empty() && (args.front() == "-h" || args.front() == "--help")) {
        streams.out.write(kUsage);
        streams.out.put('\n');
        return;
    }
    const CommandLine line = splitArgs(args);
    const Study study = runStudy(line.rest, streams.err);
    // The recorded command is the program's name followed by every argument as given, -o and
    // --title included.
    std::vector<std::string> command{kProg};
    command.insert(command.end(), args.begin(), args.end());
    // An absent --title is passed as empty, which the page replaces from the mode.
    writeWhole(line.output, renderPage({study, command, utcNow(), line.title.value_or(""), CONCORD_VERSION}));
    streams.err.write(std::string(kProg) + ": wrote " + core::quoted(line.output) + "\n");
}

}  // namespace report
