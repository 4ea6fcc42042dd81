// Scratch files for the tabulate tests: a temporary folder that holds small
// test result trees, and capture of what a Writer writes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <unistd.h>

#include "core/writer.hpp"

namespace tabulate::testing {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tabulate_test_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Writes `lines`, each ended by a newline, to the relative path; returns the full path.
    std::string write(const std::string& relative, std::initializer_list<std::string> lines) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        for (const std::string& line : lines) out << line << '\n';
        return file.string();
    }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A data row of a test result file. Cells: mfr id, spot id, p-value, group
// means, counts and flag counts, the rest filler.
struct Row {
    std::string mfr, spot = "1", pVal = "0.5", mean1 = "1", mean2 = "1", count1 = "3", count2 = "3",
                flags1 = "0", flags2 = "0";
    std::string text() const {
        return "acc\t" + mfr + "\tu\tu\tname\tclone\tu\tu\t" + spot + "\t" + pVal + "\t1.5\tu\t7\t" + flags1 +
               "\t" + flags2 + "\t" + mean1 + "\t" + mean2 + "\t" + count1 + "\t" + count2;
    }
};

inline const std::string kHeader = "header";

// Everything `body` writes through a Writer, as text.
inline std::string captured(const std::function<void(core::Writer&)>& body) {
    std::FILE* file = std::tmpfile();
    core::Writer out(::fileno(file), "test output", 64);
    body(out);
    out.flush();
    std::rewind(file);
    std::string text;
    for (int ch; (ch = std::fgetc(file)) != EOF;) text += static_cast<char>(ch);
    std::fclose(file);
    return text;
}

}  // namespace tabulate::testing
