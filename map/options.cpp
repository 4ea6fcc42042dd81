#include "map/options.hpp"

#include <algorithm>

#include "core/failure.hpp"
#include "core/text_form.hpp"

namespace map {
namespace {

// The whole number after `option`, when the option is given.
std::optional<std::int64_t> numberAfter(const std::vector<std::string>& options, const std::string& option) {
    const auto at = std::find(options.begin(), options.end(), option);
    if (at == options.end()) return std::nullopt;
    const std::string example = option == "--step" ? "10" : "1000";
    if (std::next(at) == options.end()) {
        throw core::Failure(option + " needs a whole number above 0, as in " + option + " " + example);
    }
    const std::string& item = *std::next(at);
    const bool digits = !item.empty() && item.size() <= 12 &&
                        std::all_of(item.begin(), item.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    const std::int64_t value = digits ? std::stoll(item) : 0;
    if (value <= 0) {
        throw core::Failure("bad number " + core::quoted(item) + " after " + option +
                            ": expected a whole number above 0, as in " + option + " " + example);
    }
    return value;
}

}  // namespace

MapOptions parseMapOptions(const std::vector<std::string>& args) {
    const auto options = std::vector<std::string>(args.begin(), args.end() - std::min<std::ptrdiff_t>(2, args.size()));
    MapOptions chosen;
    chosen.step = numberAfter(options, "--step");
    if (const auto max = numberAfter(options, "--max")) chosen.max = *max;
    chosen.summary = std::find(options.begin(), options.end(), "-summary") != options.end();
    return chosen;
}

}  // namespace map
