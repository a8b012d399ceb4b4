// A date-time stored in JSON as one plain number: a UTC file time (100 ns ticks since 1601-01-01 00:00 UTC).
#pragma once
#include <chrono>
#include <cstdint>

struct JsonDateTime {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
  // UTC in file-time resolution: reaches 1601 and far beyond, where nanosecond clock times overflow.
  using DateTime = std::chrono::time_point<std::chrono::system_clock, Ticks>;

  // Ticks between 1601-01-01 and 1970-01-01, the epoch of the system clock.
  static constexpr int64_t kUnixEpochTicks = 116444736000000000LL;

  int64_t value = 0;

  JsonDateTime() = default;
  // The conversions are implicit, so a record field of this type reads and writes like a date-time.
  JsonDateTime(DateTime dateTime) : value(dateTime.time_since_epoch().count() + kUnixEpochTicks) {}
  // A clock reading, rounded down to whole ticks.
  JsonDateTime(std::chrono::system_clock::time_point t)
      : JsonDateTime(std::chrono::floor<Ticks>(t)) {}
  operator DateTime() const { return DateTime(Ticks(value - kUnixEpochTicks)); }
};
