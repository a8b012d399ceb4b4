// The per-frame record the benchmarks line two runs up by: its frame index, its ring and its CSV.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/app/FrameTimes.h"

TEST(FrameTimes, KeepsEachFrameWithItsTagInOrder) {
  FrameTimes t(8);
  t.Add(0.5f, {});
  t.Add(1.25f, {1, 0, false});
  t.Add(2.f, {1, 3, true});
  EXPECT_EQ(t.kept(), 3u);
  EXPECT_EQ(t.Csv(),
            "frame,level,room,battle,ms\n"
            "0,0,-1,0,0.5000\n"
            "1,1,0,0,1.2500\n"
            "2,1,3,1,2.0000\n");
}

// Past its capacity the ring keeps the latest frames, and each keeps its index in the whole run, so a
// wrapped record still lines up with another run's.
TEST(FrameTimes, WrappedRingKeepsTheLatestFramesAndTheirIndices) {
  FrameTimes t(3);
  for (int i = 0; i < 5; ++i) t.Add(static_cast<float>(i), {2, i, i % 2 == 1});
  EXPECT_EQ(t.kept(), 3u);
  EXPECT_EQ(t.total(), 5u);
  EXPECT_EQ(t.Csv(),
            "frame,level,room,battle,ms\n"
            "2,2,2,0,2.0000\n"
            "3,2,3,1,3.0000\n"
            "4,2,4,0,4.0000\n");
}

TEST(FrameTimes, WritesItsCsvAndReportsAFolderThatIsNotThere) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("frametimes-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  FrameTimes t(4);
  t.Add(0.75f, {1, 2, true});
  const std::string path = (dir / "f.csv").string();
  ASSERT_TRUE(t.WriteCsv(path));
  std::ifstream f(path);
  std::stringstream read;
  read << f.rdbuf();
  EXPECT_EQ(read.str(), t.Csv());
  EXPECT_FALSE(t.WriteCsv((dir / "missing" / "f.csv").string()));
  std::filesystem::remove_all(dir);
}
