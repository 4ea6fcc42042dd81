#include "core/dirs.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

#include "core/failure.hpp"

namespace core {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

[[noreturn]] void failListing(const std::string& dir) {
    throw Failure(dir + ": cannot list directory: " + std::strerror(errno));
}

// Visible entries whose followed status is (or is not) a directory.
std::vector<std::string> entriesOfKind(const std::string& dir, bool directories) {
    std::vector<std::string> kept;
    for (std::string& name : getDirItems(dir)) {
        struct stat st {};
        const std::string path = dir + "/" + name;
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
        errno = 0;
        const dirent* entry = ::readdir(handle.get());
        if (entry == nullptr) {
            if (errno != 0) failListing(dir);
            break;
        }
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    return names;
}

std::vector<std::string> getFiles(const std::string& dir) { return entriesOfKind(dir, false); }

std::vector<std::string> getSubDirs(const std::string& dir) { return entriesOfKind(dir, true); }

double leastDataValAtOrAboveQuantile(double q, std::vector<double> values) {
    if (values.empty() || !(q >= 0.0 && q < 1.0)) {
        throw Failure("quantile " + std::to_string(q) + " of " + std::to_string(values.size()) +
                      " values is undefined");
    }
    const std::size_t k =
        std::min(static_cast<std::size_t>(std::floor(static_cast<double>(values.size()) * q)), values.size() - 1);
    const auto before = [](double a, double b) { return a < b; };
    if (std::none_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
        // Without values that are not a number the k-th smallest value is the
        // same however the values are sorted, so a selection in linear time will do.
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end(), before);
        return values[k];
    }
    // A value only sorts before another when it is numerically smaller, so
    // values that are not a number stay where the merge leaves them.
    std::stable_sort(values.begin(), values.end(), before);
    return values[k];
}

}  // namespace core
