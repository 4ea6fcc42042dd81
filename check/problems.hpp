// The problems the checker finds, one line each: "\"path\":line:column:
// error: text" (the path in the quoted form of core/text_form, so that any
// byte of a name stays on the line; line and column left out where they mean
// nothing), and the report that writes them and counts them by severity.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/writer.hpp"

namespace check {

// error: a tool fails on it, or reads the tree without some of its data and
// says nothing. warning: true of the tree, harmless to the tools' reading, and
// worth knowing before trusting a report (a comparison that pairs with nothing).
enum class Severity { warning, error };

struct Problem {
    std::string path;
    std::size_t line = 0;    // from 1; 0 where no line is meant
    std::size_t column = 0;  // bytes from 1 within the line; 0 where none is meant
    Severity severity = Severity::error;
    std::string text;
};

std::string formatProblem(const Problem& problem);

// The quoted form of a cell for a message, cut short after `limit` bytes.
std::string quotedCell(std::string_view cell, std::size_t limit = 40);

// A failure message of core (a read or a listing) without the path it
// begins with, which the problem's own path gives.
std::string withoutPath(std::string_view message, const std::string& path);

class Report {
public:
    explicit Report(core::Writer* out = nullptr) : out_(out) {}

    void add(Problem problem);
    void add(std::string path, Severity severity, std::string text) {
        add(Problem{std::move(path), 0, 0, severity, std::move(text)});
    }

    std::size_t errors() const { return errors_; }
    std::size_t warnings() const { return warnings_; }
    // Every problem so far, in the order reported.
    const std::vector<Problem>& problems() const { return problems_; }

private:
    core::Writer* out_;  // written at once when set
    std::vector<Problem> problems_;
    std::size_t errors_ = 0;
    std::size_t warnings_ = 0;
};

// The problems of one file. A problem that recurs on many lines (a carriage
// return on every line, the same unreadable column in every row) is reported
// once, at its first line, with the number of further lines like it; where
// it is harmless on some lines (a carriage return on the unread header) and
// an error on others, at its first line as an error. The file's problems
// then go to the report in the order of the lines shown.
class FileProblems {
public:
    explicit FileProblems(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    // `kind` groups recurrences; the first problem of a kind is the one shown.
    void add(std::string_view kind, std::size_t line, std::size_t column, Severity severity, std::string text) {
        add(kind, line, column, severity, std::move(text), next_++);
    }
    void add(Severity severity, std::string text) { add(text, 0, 0, severity, text); }
    // A place in the order of the problems for one whose severity is decided
    // later (by files read after this one): added then with add(..., order)
    // at the place it would have had if added now.
    std::size_t reserveOrder() { return next_++; }
    void add(std::string_view kind, std::size_t line, std::size_t column, Severity severity, std::string text,
             std::size_t order);
    // Reports every problem, first lines first, and forgets them.
    void flushTo(Report& report);

private:
    struct Entry {
        Problem first;
        std::size_t more = 0;
        std::size_t order;
    };
    std::string path_;
    std::map<std::string, Entry, std::less<>> byKind_;
    std::size_t next_ = 0;  // the order of the next problem added
};

}  // namespace check
