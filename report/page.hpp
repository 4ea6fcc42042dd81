// The page: the study as the data the page's script draws from, embedded so
// that no name can end the script or inject markup, and the markup around it.
//
// The markup is written here in code rather than by a template engine: the
// page is one fixed layout with a handful of values, and a template engine's
// start-up alone (Python's jinja2 took longer to import than the whole study
// of the leukaemia example takes to compute) would cost more than the rest of
// the run. Every text from the tree or the command line goes through
// appendHtml or appendJsonString (report/escape.hpp), nowhere else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/study.hpp"

namespace report {

struct PageInput {
    const Study& study;
    std::vector<std::string> command;  // the command as run: "concord-report" and its arguments
    std::string date;                  // as "2026-12-15 09:30 UTC"
    std::string title;                 // empty: from the mode
    std::string_view version;
};

// The JSON that the page's script reads (see report/page.js).
std::string pageData(const PageInput& input);

std::string renderPage(const PageInput& input);

}  // namespace report
