// Every tool prints its usage on --help and refuses what it does not understand, touching no file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
struct ToolRun {
  int exitCode = -1;
  std::string out;  // standard output and error together
};

// Runs a tool from the build folder in dir, with no shell word splitting beyond the fixed arguments.
ToolRun RunTool(const std::string& tool, const std::string& args, const fs::path& dir) {
  const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(GAME_TOOLS_DIR) + "/" + tool + "' " + args + " 2>&1";
  ToolRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

size_t Entries(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}
}  // namespace

TEST(ToolOptions, HelpPrintsTheUsageAndAnUnknownOptionIsRefusedWithoutWritingAnything) {
  const fs::path dir = fs::temp_directory_path() / ("tool-options-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* tool : {"tool_contentshots", "tool_fontbake", "tool_iconbake", "tool_soundbake", "tool_balance"}) {
    SCOPED_TRACE(tool);
    const ToolRun help = RunTool(tool, "--help", dir);
    EXPECT_EQ(help.exitCode, 0) << help.out;
    EXPECT_NE(help.out.find("usage: " + std::string(tool)), std::string::npos) << help.out;
    const ToolRun bad = RunTool(tool, "--no-such-option out", dir);
    EXPECT_EQ(bad.exitCode, 2) << bad.out;
    EXPECT_NE(bad.out.find("--no-such-option"), std::string::npos) << bad.out;
    EXPECT_EQ(Entries(dir), 0u) << "a refused command line must not create files";
  }
  // The folder is an argument, not the first word: these used to create folders named after the options.
  for (const char* args : {"--rooms", "--size 9x16", "--seed x out", "--rooms --lineup out", "--size 10 out"}) {
    SCOPED_TRACE(args);
    const ToolRun r = RunTool("tool_contentshots", args, dir);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(Entries(dir), 0u);
  }
  fs::remove_all(dir);
}
