/*
 * Turns problems into one-line messages and collects them. Report counts each problem by severity,
 * writes it at once when it has a writer, and keeps it in the order reported. FileProblems holds
 * one file's problems by kind until flushTo, keeping only the first of each kind and a count of
 * the rest, then passes them to a Report sorted by line.
 */
#include "check/problems.hpp"

#include <algorithm>

#include "core/text_form.hpp"

namespace check {

std::string formatProblem(const Problem& problem) {
    std::string line = core::quoted(problem.path);
    // A line of 0 leaves out both line and column, and a column is shown only after a line.
    if (problem.line != 0) {
        line += ':' + std::to_string(problem.line);
        if (problem.column != 0) line += ':' + std::to_string(problem.column);
    }
    line += problem.severity == Severity::error ? ": error: " : ": warning: ";
    line += problem.text;
    return line;
}

std::string quotedCell(std::string_view cell, std::size_t limit) {
    if (cell.size() <= limit) return core::quoted(cell);
    return core::quoted(cell.substr(0, limit)) + "...";
}

std::string withoutPath(std::string_view message, const std::string& path) {
    const std::string prefix = core::quoted(path) + ": ";
    if (message.starts_with(prefix)) message.remove_prefix(prefix.size());
    return std::string(message);
}

void Report::add(Problem problem) {
    ++(problem.severity == Severity::error ? errors_ : warnings_);
    if (out_ != nullptr) {
        out_->write(formatProblem(problem));
        out_->put('\n');
    }
    problems_.push_back(std::move(problem));
}

void FileProblems::add(std::string_view kind, std::size_t line, std::size_t column, Severity severity, std::string text,
                       std::size_t order) {
    const auto found = byKind_.find(kind);
    if (found != byKind_.end()) {
        ++found->second.more;
        // The first line where it does harm is the one worth showing.
        if (severity > found->second.first.severity) {
            found->second.first = Problem{path_, line, column, severity, std::move(text)};
        }
        return;
    }
    byKind_.emplace(std::string(kind), Entry{Problem{path_, line, column, severity, std::move(text)}, 0, order});
}

void FileProblems::flushTo(Report& report) {
    std::vector<Entry*> entries;
    for (auto& [kind, entry] : byKind_) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) {
        return a->first.line != b->first.line ? a->first.line < b->first.line : a->order < b->order;
    });
    for (Entry* entry : entries) {
        if (entry->more != 0) {
            // With `more` at 1 this appends " (and 1 more line like it)".
            entry->first.text +=
                " (and " + std::to_string(entry->more) + " more line" + (entry->more == 1 ? "" : "s") + " like it)";
        }
        report.add(std::move(entry->first));
    }
    // Clearing means a second flush reports nothing twice.
    byKind_.clear();
}

}  // namespace check
