/*
 * Lists a directory through opendir and readdir, skipping names that begin with a dot, and splits
 * the entries by stat into subdirectories and other entries. A failure to open or read the
 * directory throws Failure with the system's error text, while entries whose stat fails are
 * dropped from both lists.
 */
#include "core/dirs.hpp"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

#include "core/failure.hpp"
#include "core/text_form.hpp"

namespace core {
namespace {

struct DirCloser {
    // Lets unique_ptr close the handle on every exit, including the throws from failListing.
    void operator()(DIR* dir) const { ::closedir(dir); }
};

[[noreturn]] void failListing(const std::string& dir) {
    throw Failure(quoted(dir) + ": cannot list directory: " + std::strerror(errno));
}

// Visible entries whose followed status is (or is not) a directory.
std::vector<std::string> entriesOfKind(const std::string& dir, bool directories) {
    std::vector<std::string> kept;
    for (std::string& name : getDirItems(dir)) {
        struct stat st {};
        const std::string path = dir + "/" + name;
        // stat follows symbolic links, so a link to a directory is listed as a subdirectory.
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) == directories) {
            kept.push_back(std::move(name));
        }
    }
    return kept;
}

}  // namespace

std::vector<std::string> getDirItems(const std::string& dir) {
    const std::unique_ptr<DIR, DirCloser> handle(::opendir(dir.c_str()));
    if (!handle) failListing(dir);
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on error, and only a cleared errno tells the
        // two apart.
        errno = 0;
        const dirent* entry = ::readdir(handle.get());
        if (entry == nullptr) {
            if (errno != 0) failListing(dir);
            break;
        }
        // This also drops "." and "..".
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    return names;
}

std::vector<std::string> getFiles(const std::string& dir) { return entriesOfKind(dir, false); }

std::vector<std::string> getSubDirs(const std::string& dir) { return entriesOfKind(dir, true); }

}  // namespace core
