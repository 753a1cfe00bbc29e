#pragma once
// How many kinds of character comment there are: the busy kind, one for each
// of the guests' ten needs, and injuries. The ship's statistics count them and
// the people's comment tables are indexed by them.
#include <cstdint>

inline constexpr int32_t kCommentKindCount = 12;
