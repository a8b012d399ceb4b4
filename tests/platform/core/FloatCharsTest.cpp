// The float text fallback against the standard library's own <charconv>: the same shortest text, the same
// parse, and the parse refuses what from_chars refuses, whatever the process locale.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/FloatChars.h"

namespace {
// With no format or precision, to_chars writes the shortest text that reads back as the same
// float. It adds no terminator, so the string is built from the range up to r.ptr.
std::string Std(float v) {
  char b[64];
  const auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}
std::string Fallback(float v) {
  char b[64];
  const auto r = FloatChars::FallbackToChars(b, b + sizeof b, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(b, r.ptr);
}
}  // namespace

TEST(FloatChars, FallbackWritesTheStandardShortestText) {
  // 16777217 is 2^24 + 1, which a float cannot hold, so that literal rounds to 16777216. The text
  // of -0.f must keep its sign.
  const float cases[] = {0.f, -0.f, 1.f, -1.f, 0.1f, 0.5f, 100.f, 1234567.f, 12345678.f, 1e8f, 1e20f, 1.5e-5f,
                         1e-5f, 0.001f, 3.14159274f, 440.f, 0.0333333351f, 16777216.f, 16777217.f,
                         std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
  for (float v : cases) EXPECT_EQ(Fallback(v), Std(v)) << "bits " << std::bit_cast<uint32_t>(v);
  // A sweep over the bit patterns reaches every exponent and digit count.
  int checked = 0;
  // The bound is the bit pattern of +infinity, so the sweep covers finite, non-negative values.
  // The step of 74565 is below the 2^23 patterns of one exponent, which gives each exponent about
  // 112 samples.
  for (uint64_t bits = 0; bits < 0x7f800000u; bits += 0x00012345u) {
    const float v = std::bit_cast<float>(static_cast<uint32_t>(bits));
    ASSERT_EQ(Fallback(v), Std(v)) << "bits " << bits;
    ++checked;
  }
  // The loop makes 28688 passes; this fails if a changed step or bound thins the sweep too far.
  EXPECT_GT(checked, 20000);
}

TEST(FloatChars, FallbackParsesAsFromCharsDoes) {
  struct Case {
    const char* text;
    bool ok;
    size_t used;  // characters consumed when ok
  };
  // Parsing stops at the longest valid prefix: "0x10" yields the 0 before the x, and "1e" yields 1
  // because an exponent needs digits.
  const Case cases[] = {{"1.5", true, 3},     {"-0.25", true, 5},  {"1e3", true, 3},   {"2.5x", true, 3},
                        {"inf", true, 3},     {"-inf", true, 4},   {".5", true, 2},    {"+1", false, 0},
                        {" 1", false, 0},     {"0x10", true, 1},   {"", false, 0},     {"abc", false, 0},
                        {"-", false, 0},      {"1e", true, 1}};
  for (const Case& c : cases) {
    const std::string s = c.text;
    // No case parses to -7, so a value still at -7 was never written.
    float want = -7.f, got = -7.f;
    const auto w = std::from_chars(s.data(), s.data() + s.size(), want);
    const auto g = FloatChars::FallbackFromChars(s.data(), s.data() + s.size(), got);
    EXPECT_EQ(w.ec == std::errc(), c.ok) << "the table is wrong for '" << s << "'";
    EXPECT_EQ(g.ec == std::errc(), c.ok) << s;
    if (c.ok) {
      EXPECT_EQ(g.ptr - s.data(), static_cast<ptrdiff_t>(c.used)) << s;
      EXPECT_EQ(w.ptr - s.data(), g.ptr - s.data()) << s;
      // Comparing bits demands an exact match, including the sign of zero.
      EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << s;
    } else {
      EXPECT_EQ(got, -7.f) << "a refused text leaves the value alone: " << s;
    }
  }
}

TEST(FloatChars, FallbackIgnoresTheProcessLocale) {
  // A locale with a decimal comma, where one is installed; the C locale otherwise still checks the path.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  // A failed setlocale returns null and changes nothing, so the second name is tried only then.
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  EXPECT_EQ(Fallback(0.5f), "0.5");
  float v = 0.f;
  const std::string s = "2.75";
  const auto r = FloatChars::FallbackFromChars(s.data(), s.data() + s.size(), v);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(v, 2.75f);
  // A parse that followed a comma locale would stop at the point, having used one character.
  EXPECT_EQ(r.ptr, s.data() + s.size());
  std::setlocale(LC_NUMERIC, before.c_str());
  if (!comma) GTEST_LOG_(INFO) << "no decimal-comma locale installed; the C locale was used";
}
