// Small counts packed into one word, 7 bits a lane and eight lanes: a tally of up to
// eight kinds takes one add per item, in a register, and two tallies compare in a few
// instructions. Counts must stay below 128.
#pragma once

#include <cstddef>
#include <cstdint>

namespace graphmatch::kit {

inline constexpr std::size_t kLanes = 8;
inline constexpr std::uint32_t kLaneMax = 127;
inline constexpr std::uint64_t kAllLanesFull = 0x7F7F7F7F7F7F7F7Fu;  // meets any need

// One in lane i.
constexpr std::uint64_t laneOne(std::size_t i) { return std::uint64_t{1} << (8 * i); }

// Every lane of have at least as large as that of need: with the top bit of each lane
// set, subtracting cannot borrow from the next lane, and the top bit stays exactly where
// the lane held enough.
constexpr bool lanesMet(std::uint64_t have, std::uint64_t need) {
    constexpr std::uint64_t kTops = 0x8080808080808080u;
    return (((have | kTops) - need) & kTops) == kTops;
}

}  // namespace graphmatch::kit
