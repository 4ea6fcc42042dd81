// Helpers for core tests: scratch folders and files written from strings.
#pragma once

#include <filesystem>
#include <fstream>
#include <stdlib.h>

#include <string>

namespace testutil {

// A fresh folder under the system's temporary folder, removed at scope end.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "coretest-XXXXXX").string();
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

private:
    std::string path_;
};

// A test result row of 19 cells with the given spot id, p-value, means and counts.
inline std::string resultRow(const std::string& spot, const std::string& p, const std::string& m1,
                             const std::string& m2, const std::string& mfr = "g", const std::string& meanAll = "8",
                             const std::string& flags1 = "0", const std::string& flags2 = "0",
                             const std::string& count1 = "4", const std::string& count2 = "4") {
    return "A\t" + mfr + "\tu\tu\tn\tc\tu\tu\t" + spot + "\t" + p + "\t1\tu\t" + meanAll + "\t" + flags1 + "\t" +
           flags2 + "\t" + m1 + "\t" + m2 + "\t" + count1 + "\t" + count2 + "\n";
}

}  // namespace testutil
