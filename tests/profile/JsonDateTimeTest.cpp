// File-time ticks and date-times convert both ways.
#include <gtest/gtest.h>

#include <chrono>

#include "profile/JsonDateTime.h"

namespace {

using namespace std::chrono;

// Checks the tick count against known dates and converts each back. Zero ticks is the start of
// 1601, which is also what a default-constructed value gives.
TEST(JsonDateTime, ConvertsBothWays) {
  struct Case {
    sys_days day;
    int64_t ticks;
  };
  const Case cases[] = {
      {sys_days(year(1601) / January / 1), 0},
      {sys_days(year(1970) / January / 1), 116444736000000000LL},
      {sys_days(year(2000) / January / 1), 125911584000000000LL},
  };
  for (const Case& c : cases) {
    const JsonDateTime j = JsonDateTime::DateTime(c.day);
    EXPECT_EQ(j.value, c.ticks);
    const JsonDateTime::DateTime back = j;
    EXPECT_EQ(back, JsonDateTime::DateTime(c.day));
  }
  const system_clock::time_point t = sys_days(year(2024) / March / 5) + hours(13) + microseconds(250);
  const JsonDateTime j = t;
  // A tick is 100 ns, so 250 microseconds make 2500. The remainder by 10000000, one second in
  // ticks, drops the date and the whole hours.
  EXPECT_EQ(j.value % 10000000, 2500);  // 250 microseconds
  EXPECT_EQ(JsonDateTime::DateTime(j), t);
  EXPECT_EQ(JsonDateTime().operator JsonDateTime::DateTime(), JsonDateTime::DateTime(sys_days(year(1601) / January / 1)));
}

}  // namespace
