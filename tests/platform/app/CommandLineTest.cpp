// The command line accepts what the README documents and reports everything else.
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/CommandLine.h"

namespace {
// Puts "game" in front of the flags to stand for the program name, so the parser gets its
// arguments in the form main has them: {"--levels", "3x"} goes in as a count of 3. The vector is
// taken by value, so the insert leaves the caller's case table as it was.
CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "game");
  return CommandLine::Parse(static_cast<int>(args.size()), args.data());
}
}  // namespace

TEST(CommandLine, ParsesEveryFlag) {
  CommandLine c = Parse({"--headless", "--autoplay", "--levels", "3", "--seed", "42", "--screenshots", "shots",
                         "--data-dir", "/tmp/d", "--assets", "/tmp/a", "--record", "r.json", "--mute", "--size",
                         "1080x1920", "--frame-times", "f.csv"});
  EXPECT_TRUE(c.errors.empty());
  EXPECT_TRUE(c.headless);
  EXPECT_TRUE(c.autoplay);
  EXPECT_TRUE(c.mute);
  EXPECT_EQ(c.levels, 3);
  // An assertion that ends the test here, because the next line dereferences the optional, which
  // is undefined when it is empty.
  ASSERT_TRUE(c.seed.has_value());
  EXPECT_EQ(*c.seed, 42u);
  EXPECT_EQ(c.screenshotsDir, "shots");
  EXPECT_EQ(c.dataDir, "/tmp/d");
  EXPECT_EQ(c.assetsDir, "/tmp/a");
  EXPECT_EQ(c.recordFile, "r.json");
  EXPECT_EQ(c.frameTimesFile, "f.csv");
  EXPECT_EQ(c.width, 1080);
  EXPECT_EQ(c.height, 1920);
}

TEST(CommandLine, ReportsBadInputInsteadOfGuessing) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // "3x" starts with a good digit, so a parser that stops at the first misfit would take it as 3.
  const Case cases[] = {
      {{"--levels", "0"}, "--levels takes a whole number from 1"},
      {{"--levels", "3x"}, "--levels takes a whole number from 1"},
      {{"--seed", "-"}, "--seed takes a whole number"},
      {{"--size", "12"}, "--size takes WIDTHxHEIGHT, e.g. 540x960"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--assets"}, "--assets needs a value"},
      {{"--frame-times"}, "--frame-times needs a value"},
      {{"--fast"}, "unknown option --fast"},
  };
  for (const Case& k : cases) {
    CommandLine c = Parse(k.args);
    // Exactly one error: a refused value must not be reported again as an option of its own.
    ASSERT_EQ(c.errors.size(), 1u) << k.error;
    EXPECT_EQ(c.errors[0], k.error);
  }
}
