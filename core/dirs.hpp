// Directory listing, and filtering a listing with a test that does input.
#pragma once

#include <string>
#include <vector>

namespace core {

// Names of the directory's entries that do not begin with ".", in the order
// the system lists them. Throws Failure when the directory cannot be listed.
std::vector<std::string> getDirItems(const std::string& dir);
// Of those, the entries whose status (following symbolic links) can be read
// and is not a directory; entries whose status cannot be read are left out.
std::vector<std::string> getFiles(const std::string& dir);
// Of those, the entries that are directories (following symbolic links).
std::vector<std::string> getSubDirs(const std::string& dir);

// The elements for which `test` answers true, in input order; `test` runs
// once per element, in order.
template <class T, class Test>
std::vector<T> filterM(Test test, const std::vector<T>& items) {
    std::vector<T> kept;
    for (const T& item : items) {
        if (test(item)) kept.push_back(item);
    }
    return kept;
}

}  // namespace core
