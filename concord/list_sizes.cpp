/*
 * Reads the comma-separated 2L sizes of a companion's option, each an even whole number above 0,
 * and turns them into per-direction sizes, sorted and without repeats.
 */
#include "concord/list_sizes.hpp"

#include <algorithm>

#include "core/failure.hpp"
#include "core/text_form.hpp"

namespace concord {
namespace {

// Rejects zero, negative and odd values with a message that shows the expected form; e.g. "15"
// fails, "20" gives 20.
std::int64_t readSize2L(const std::string& item, const std::string& name) {
    const std::optional<std::int64_t> value =
        wholeNumber(item, "list size " + core::quoted(item) + " after " + name);
    if (!value || *value <= 0 || *value % 2 != 0) {
        throw core::Failure("bad list size " + core::quoted(item) + " after " + name +
                            ": expected even whole numbers above 0, as in 20,50,100");
    }
    return *value;
}

}  // namespace

CompanionOption sizes2LOption(const std::string& name) { return {name, "LIST", "a list of sizes", "20,50,100"}; }

std::vector<std::int64_t> sizes2L(const std::string& list, const std::string& name) {
    std::vector<std::int64_t> sizes;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        // On the last item comma is npos, so comma - start wraps around and substr takes the rest
        // of the text.
        sizes.push_back(readSize2L(list.substr(start, comma - start), name));
        if (comma == std::string::npos) return sizes;
        start = comma + 1;
    }
}

std::vector<std::int64_t> perDirection(const std::vector<std::int64_t>& sizes2L) {
    std::vector<std::int64_t> ns;
    // E.g. 20,100,50,20 gives 10,25,50.
    for (const std::int64_t twoL : sizes2L) ns.push_back(twoL / 2);
    std::sort(ns.begin(), ns.end());
    ns.erase(std::unique(ns.begin(), ns.end()), ns.end());
    return ns;
}

}  // namespace concord
