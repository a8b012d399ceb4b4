// The ranges a profile's numbers live in, and the saturating step that keeps them there.
#pragma once
#include <algorithm>
#include <cstdint>

namespace ProfileLimits {

// The largest balance: far enough below 2^31 - 1 that any credit the game pays, and any sum a panel
// forms from the balance, is still a 32-bit value. Credits past it are not paid.
inline constexpr int kMaxCoins = 2'000'000'000;
// The largest mission counter, hero level and hero progress: a billion levels are not played, and
// level + 2 (the points an upgrade needs) stays far from overflowing.
inline constexpr int kMaxCount = 1'000'000'000;

// value + delta held within [lo, hi], computed without wrapping whatever the two are.
constexpr int ClampedSum(int value, int64_t delta, int lo, int hi) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{value} + delta, lo, hi));
}

}  // namespace ProfileLimits
