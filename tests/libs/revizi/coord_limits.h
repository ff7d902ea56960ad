#pragma once

#include <cstdint>
#include <limits>

// The ends of the coordinate types, for the tests at the edges of the range.
inline constexpr int32_t I32_MAX = std::numeric_limits<int32_t>::max();
inline constexpr int32_t I32_MIN = std::numeric_limits<int32_t>::min();
inline constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();
