// Test support shared by the unit tests of every folder: scratch folders and
// files written from strings, test result rows, and output read back.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <stdlib.h>
#include <string>
#include <unistd.h>

#include "core/writer.hpp"

namespace testutil {

// A fresh folder under the system's temporary folder, removed at scope end.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "unittest-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }

    // Writes `content` to path()/relative, creating folders; returns the path.
    std::string write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path file = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }
    // The same with `lines`, each ended by a newline.
    std::string write(const std::string& relative, std::initializer_list<std::string> lines) const {
        std::string content;
        for (const std::string& line : lines) content += line + '\n';
        return write(relative, content);
    }

private:
    std::string path_;
};

// A data row of a test result file (without its newline): the cells a test
// sets by name, filler in the columns no reader looks at.
struct ResultRow {
    std::string mfr = "", spot = "1", pVal = "0.5", mean1 = "1", mean2 = "1", meanAll = "7", count1 = "3", count2 = "3",
                flags1 = "0", flags2 = "0";
    std::string text() const {
        return "A\t" + mfr + "\tu\tu\tn\tc\tu\tu\t" + spot + "\t" + pVal + "\t1\tu\t" + meanAll + "\t" + flags1 + "\t" +
               flags2 + "\t" + mean1 + "\t" + mean2 + "\t" + count1 + "\t" + count2;
    }
};

// The same row with its newline, the cells given in order of use: spot id,
// p-value, group means, then gene id, intensity, flag counts and counts.
inline std::string resultRow(const std::string& spot, const std::string& p, const std::string& m1,
                             const std::string& m2, const std::string& mfr = "g", const std::string& meanAll = "8",
                             const std::string& flags1 = "0", const std::string& flags2 = "0",
                             const std::string& count1 = "4", const std::string& count2 = "4") {
    return ResultRow{.mfr = mfr,
                     .spot = spot,
                     .pVal = p,
                     .mean1 = m1,
                     .mean2 = m2,
                     .meanAll = meanAll,
                     .count1 = count1,
                     .count2 = count2,
                     .flags1 = flags1,
                     .flags2 = flags2}
               .text() +
           "\n";
}

inline const std::string kHeader = "header";

// Everything written to `file` so far.
inline std::string readBack(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int ch; (ch = std::fgetc(file)) != EOF;) text += static_cast<char>(ch);
    return text;
}

// Everything `body` writes through a Writer, as text.
inline std::string captured(const std::function<void(core::Writer&)>& body) {
    std::FILE* file = std::tmpfile();
    core::Writer out(::fileno(file), "test output", 64);
    body(out);
    out.flush();
    std::string text = readBack(file);
    std::fclose(file);
    return text;
}

}  // namespace testutil
