// A tool's command line: options anywhere, both value spellings, and every misfit reported by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/ToolCommandLine.h"

namespace {
// An empty second field makes an option a flag without a value. Otherwise it is the placeholder
// that the usage text and the missing value error show.
constexpr ToolOption kOptions[] = {
    {"--size", "WxH", "window size"},
    {"--rooms", "", "rooms instead"},
};

bool Mentions(const ToolCommandLine& cl, const std::string& text) {
  for (const std::string& e : cl.errors)
    if (e.find(text) != std::string::npos) return true;
  return false;
}
}  // namespace

// A misfit costs one error and nothing else: the folder beside it is still read, and the option at
// fault counts as not given, so "--rooms=yes" leaves Has("--rooms") false.
TEST(ToolCommandLine, ReadsOptionsAnywhereAndRefusesWhatDoesNotFit) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> positionals;
    const char* size;     // the value of --size, or null when not given
    bool rooms;
    const char* error;    // a part of the one error expected, or null for none
  } cases[] = {
      {"options after the folder", {"out", "--rooms", "--size", "9x16"}, {"out"}, "9x16", true, nullptr},
      {"options before the folder", {"--size=9x16", "--rooms", "out"}, {"out"}, "9x16", true, nullptr},
      {"the last value wins", {"--size", "1x1", "out", "--size", "2x2"}, {"out"}, "2x2", false, nullptr},
      {"-- ends the options", {"--", "--rooms"}, {"--rooms"}, nullptr, false, nullptr},
      {"a lone dash is a name", {"-"}, {"-"}, nullptr, false, nullptr},
      {"unknown option", {"out", "--room"}, {"out"}, nullptr, false, "unknown option --room"},
      {"a value is missing", {"out", "--size"}, {"out"}, nullptr, false, "--size needs a value (WxH)"},
      {"a flag given a value", {"out", "--rooms=yes"}, {"out"}, nullptr, false, "--rooms takes no value"},
      {"no folder", {"--rooms"}, {}, nullptr, true, "takes 1 argument(s) besides the options, not 0"},
      {"two folders", {"a", "b"}, {"a", "b"}, nullptr, false, "not 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both bounds on the positionals are 1, so no folder and two folders are each an error.
    const ToolCommandLine cl = ParseToolCommandLine(c.args, kOptions, 1, 1);
    EXPECT_EQ(cl.positionals, c.positionals);
    const std::string* size = cl.Value("--size");
    // Null stands for an option not given, which Value must answer with a null pointer and not
    // with an empty string.
    if (c.size) {
      ASSERT_NE(size, nullptr);
      EXPECT_EQ(*size, c.size);
    } else {
      EXPECT_EQ(size, nullptr);
    }
    EXPECT_EQ(cl.Has("--rooms"), c.rooms);
    if (c.error) {
      ASSERT_EQ(cl.errors.size(), 1u);
      EXPECT_TRUE(Mentions(cl, c.error)) << cl.errors[0];
    } else {
      // The message after << is evaluated only when the check fails, so errors[0] is never read
      // from an empty list.
      EXPECT_TRUE(cl.errors.empty()) << cl.errors[0];
    }
  }
}

TEST(ToolCommandLine, HelpWinsOverAMissingArgumentAndTheUsageListsEveryOption) {
  // No folder is given although one is required; asking for help must silence that error.
  for (const char* help : {"--help", "-h"}) {
    const ToolCommandLine cl = ParseToolCommandLine({help}, kOptions, 1, 1);
    EXPECT_TRUE(cl.help);
    EXPECT_TRUE(cl.errors.empty());
  }
  // Descriptions line up behind the widest option: "--size WxH" is 10 characters plus 2 spaces, so
  // "--rooms", with 7, gets 5. The --help line is there without being in kOptions.
  const std::string u = ToolUsage("tool_x [options] OUT", "Does x.", kOptions);
  EXPECT_EQ(u.rfind("usage: tool_x [options] OUT\nDoes x.\n", 0), 0u) << u;
  for (const char* line : {"  --size WxH  window size\n", "  --rooms     rooms instead\n", "  --help      print this"})
    EXPECT_NE(u.find(line), std::string::npos) << line << " in\n" << u;
}
