// Device services: the vibration record and the desktop pattern player, the analytics sink's JSON lines,
// the app's data folder, and the log file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Analytics.h"
#include "platform/device/AppInfo.h"
#include "platform/device/DesktopVibrator.h"
#include "platform/device/LogFile.h"
#include "platform/device/RecordingVibrator.h"

namespace {
// A fresh directory owned for one scope, emptied and made on construction and deleted on
// destruction. Tests declare it before the sink or log that writes into it: locals are destroyed
// in reverse order, so the folder still exists while they close.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& tag) {
    const char* base = std::getenv("GAME_DATA_DIR_ROOT");
    // Shared by every instance, so two folders with the same tag in one process still get
    // different names.
    static int counter = 0;
    path = std::filesystem::path(base && *base ? base : std::filesystem::temp_directory_path().string()) /
           (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An earlier process with the same pid may have left a folder of this name behind.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the whole test run.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// A missing file gives an empty vector, and a last line without a newline still counts as a line.
std::vector<std::string> Lines(const std::string& file) {
  std::ifstream f(file);
  std::vector<std::string> out;
  for (std::string l; std::getline(f, l);) out.push_back(l);
  return out;
}

struct QuietLog {
  std::vector<std::string> lines;
  int id;
  QuietLog() {
    Log::SetQuiet(true);
    // The sink holds this object's address, so a QuietLog must stay where it was built, and the
    // destructor has to remove the sink before `lines` goes away.
    id = Log::AddSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~QuietLog() {
    Log::RemoveSink(id);
    Log::SetQuiet(false);
  }
};

// Segments alternate off and on, starting with off. The leading 0 therefore starts the motor at
// once: on for 0-30, 60-90 and 120-150 ms, and finished at 180.
const std::vector<int64_t> kSuper{0, 30, 30, 30, 30, 30, 30};
}  // namespace

TEST(Vibrator, TheRecordKeepsEveryRequestInOrder) {
  EXPECT_EQ(Vibrator::Current(), nullptr);
  RecordingVibrator v;
  EXPECT_EQ(Vibrator::Current(), &v);
  using K = VibrationRequest::Kind;
  struct Call {
    K kind;
    int64_t ms;
    std::vector<int64_t> pattern;
    int repeat;
    const char* described;
  };
  const Call calls[] = {
      {K::Duration, 30, {}, -1, "vibrate 30 ms"},
      {K::Duration, 20, {}, -1, "vibrate 20 ms"},
      {K::Pattern, 0, kSuper, -1, "pattern [0, 30, 30, 30, 30, 30, 30] repeat -1"},
      {K::Pattern, 0, {0, 20, 20, 20}, 1, "pattern [0, 20, 20, 20] repeat 1"},
      {K::Cancel, 0, {}, -1, "cancel"},
  };
  for (const Call& c : calls) {
    // The clock moves before each call, so the last request carries the final time.
    Time::realtimeSinceStartup += 0.5;
    if (c.kind == K::Duration) v.Vibrate(c.ms);
    if (c.kind == K::Pattern) v.Vibrate(c.pattern, c.repeat);
    if (c.kind == K::Cancel) v.Cancel();
  }
  ASSERT_EQ(v.record().size(), std::size(calls));
  for (size_t i = 0; i < std::size(calls); ++i) {
    const VibrationRequest& r = v.record()[i];
    EXPECT_EQ(r.Describe(), calls[i].described);
    EXPECT_EQ(r.kind, calls[i].kind);
    EXPECT_EQ(r.pattern, calls[i].pattern);
    // Counts back from the final time, so the clock's starting value does not matter: with five
    // calls, request 0 was made 0.5 * 4 = 2 seconds before the end.
    EXPECT_DOUBLE_EQ(r.time, Time::realtimeSinceStartup - 0.5 * static_cast<double>(std::size(calls) - 1 - i));
  }
  EXPECT_FALSE(v.HasVibrator());
  v.ClearRecord();
  EXPECT_TRUE(v.record().empty());
  {
    RecordingVibrator inner;
    EXPECT_EQ(Vibrator::Current(), &inner);
  }
  EXPECT_EQ(Vibrator::Current(), &v);
  // The clock is global, and other tests here expect to start from time zero.
  Time::Reset();
}

TEST(Vibrator, TheDesktopBackendPlaysPatternsOverRealTimeAndRecordsThem) {
  // The motor state at each millisecond mark, "1" on, "0" off, for a request made at time 0 (marks sit a
  // millisecond off the segment ends, which sums of decimal seconds cannot hit exactly).
  struct Case {
    const char* what;
    std::vector<int64_t> pattern;
    int repeat;
    std::vector<int> marks;
    const char* expect;
  };
  // In the repeating case, 100 ms off is followed by a 100 ms cycle from index 1, 50 on and 50
  // off. Mark 1020 is 20 ms into a cycle, so on; 1070 is 70 ms in, so off.
  const Case cases[] = {
      {"30 ms", {0, 30}, -1, {0, 10, 29, 31, 100}, "11100"},
      {"super pattern: three pulses, once", kSuper, -1, {0, 29, 31, 59, 61, 89, 91, 119, 121, 149, 151, 179, 400},
       "1100110011000"},
      {"delay first", {100, 50}, -1, {0, 99, 101, 149, 151}, "00110"},
      {"repeat from index 1 keeps pulsing", {100, 50, 50}, 1, {120, 170, 220, 270, 1020, 1070}, "101010"},
  };
  for (const Case& c : cases) {
    Time::Reset();
    DesktopVibrator v;
    // A table row of the form {0, n} without repeat stands for a plain n ms request, so the same
    // table drives both overloads of Vibrate.
    if (c.pattern.size() == 2 && c.pattern[0] == 0 && c.repeat < 0)
      v.Vibrate(c.pattern[1]);
    else
      v.Vibrate(c.pattern, c.repeat);
    std::string got;
    for (int ms : c.marks) {
      // Update takes the absolute time, not a step, which is why the marks are passed as they are.
      v.Update(ms / 1000.0);
      got += v.motorOn() ? '1' : '0';
    }
    EXPECT_EQ(got, c.expect) << c.what;
    ASSERT_EQ(v.record().size(), 1u) << c.what;
    v.Cancel();
    EXPECT_FALSE(v.motorOn());
    // The repeating pattern has no end of its own, so only the cancel can keep it off this late.
    v.Update(5.0);
    EXPECT_FALSE(v.motorOn()) << c.what << ": a cancelled pattern stays off";
    EXPECT_EQ(v.record().back().kind, VibrationRequest::Kind::Cancel);
  }
  Time::Reset();
}

TEST(Analytics, EventsAreBufferedThenWrittenAsJsonLinesInOrder) {
  TempDir dir("analytics");
  const std::string file = dir / "analytics.jsonl";
  {
    Analytics a(file);
    EXPECT_EQ(Analytics::Current(), &a);
    struct Call {
      const char* event;
      AnalyticsParams params;
      bool attribution;
      const char* line;
    };
    // Lines are compared as whole text, which pins key order and number format too. 1 << 40 does
    // not fit in 32 bits, so it shows that large integers keep their full width.
    const Call calls[] = {
        {"level_start", {{"level_number", "3"}}, false,
         R"({"service":"analytics","event":"level_start","time":0.0,"params":{"level_number":"3"}})"},
        {"level_finish", {{"level_number", "3"}, {"result", "victory"}, {"time", "47"}}, false,
         R"({"service":"analytics","event":"level_finish","time":0.0,"params":{"level_number":"3","result":"victory","time":"47"}})"},
        {"video_ads_available", {{"ad_type", "rewarded"}, {"connection", true}}, false,
         R"({"service":"analytics","event":"video_ads_available","time":0.0,"params":{"ad_type":"rewarded","connection":true}})"},
        {"numbers", {{"count", 12}, {"ratio", 0.25}, {"big", int64_t(1) << 40}}, false,
         R"({"service":"analytics","event":"numbers","time":0.0,"params":{"count":12,"ratio":0.25,"big":1099511627776}})"},
        {"purchase", {{Analytics::kRevenueKey, "1.99"}, {Analytics::kCurrencyKey, "USD"}, {Analytics::kContentIdKey, "No_Ads"}}, true,
         R"({"service":"attribution","event":"purchase","time":0.0,"params":{"revenue":"1.99","currency":"USD","content_id":"No_Ads"}})"},
        {"no_params", {}, false, R"({"service":"analytics","event":"no_params","time":0.0,"params":{}})"},
    };
    for (const Call& c : calls) {
      // TrackPurchase gets only the parameters; the "attribution" service and the "purchase" event
      // name in the expected line are supplied by the sink.
      if (c.attribution)
        a.TrackPurchase(c.params);
      else
        a.ReportEvent(c.event, c.params);
    }
    EXPECT_EQ(a.buffered().size(), std::size(calls));
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is written before send-now";
    ASSERT_TRUE(a.SendEventsBuffer());
    EXPECT_TRUE(a.buffered().empty());
    EXPECT_EQ(a.sentCount(), static_cast<int>(std::size(calls)));
    const std::vector<std::string> lines = Lines(file);
    // Fatal on a mismatch, because the loop below indexes `calls` by line number.
    ASSERT_EQ(lines.size(), std::size(calls));
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], calls[i].line);

    // A later send appends; what is still buffered when the sink closes is written then.
    Time::realtimeSinceStartup = 12.3456;
    a.ReportEvent("level_start", {{"level_number", "4"}});
    ASSERT_TRUE(a.SendEventsBuffer());
    // The newline in the text must be written escaped; a raw one would split this event and break
    // the count of eight lines: six from the table, one from the second send, one from closing.
    a.ReportEvent("closing", {{"text", "quote \" and newline \n"}});
  }
  const std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 8u);
  // 12.3456 is written rounded to three decimals.
  EXPECT_EQ(lines[6], R"({"service":"analytics","event":"level_start","time":12.346,"params":{"level_number":"4"}})");
  const nlohmann::json last = nlohmann::json::parse(lines[7]);
  EXPECT_EQ(last["params"]["text"], "quote \" and newline \n");
  EXPECT_EQ(Analytics::Current(), nullptr);
  Time::Reset();
}

TEST(Analytics, AnUnwritableFileKeepsTheEventsAndSaysSoOnce) {
  TempDir dir("analytics-bad");
  QuietLog log;
  // Only the folder `dir` itself exists, so the append fails for want of a parent directory until
  // the test creates it.
  const std::string file = dir / "missing-folder/analytics.jsonl";
  Analytics a(file);
  a.ReportEvent("one");
  EXPECT_FALSE(a.SendEventsBuffer());
  a.ReportEvent("two");
  EXPECT_FALSE(a.SendEventsBuffer());
  EXPECT_EQ(a.buffered().size(), 2u);
  ASSERT_EQ(log.lines.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test that
  // leaves the reason after the path open.
  EXPECT_EQ(log.lines[0].rfind("ANALYTICS: cannot append to " + file, 0), 0u) << log.lines[0];
  // The same sink recovers once the folder exists: a failed send is tried afresh the next time,
  // and both held events go out together.
  std::filesystem::create_directories(dir.path / "missing-folder");
  EXPECT_TRUE(a.SendEventsBuffer());
  EXPECT_EQ(Lines(file).size(), 2u);
  // The network check asks the state it was given, each time, and the device's own once that is taken away.
  auto fixed = std::make_unique<FixedNetworkState>(true);
  // Ownership moves into the sink on the next line. This raw pointer lets the test flip the state
  // afterwards and must not be used once the state is replaced.
  FixedNetworkState* network = fixed.get();
  a.SetNetworkState(std::move(fixed));
  EXPECT_TRUE(a.IsNetworkAvailable());
  network->connected = false;
  EXPECT_FALSE(a.IsNetworkAvailable());
  a.SetNetworkState(nullptr);
  // Compared with a freshly made device state because the machine running the test may be online
  // or offline.
  EXPECT_EQ(a.IsNetworkAvailable(), MakeDeviceNetworkState()->IsConnected());
}

TEST(Analytics, AFullBufferSendsByItself) {
  TempDir dir("analytics-full");
  Analytics a(dir / "a.jsonl");
  // Stops one event short of the limit, so the next report is the one that triggers the send and
  // is itself included in it.
  for (size_t i = 0; i + 1 < Analytics::kMaxBuffered; ++i) a.ReportEvent("tick");
  EXPECT_EQ(a.sentCount(), 0);
  a.ReportEvent("tick");
  EXPECT_EQ(a.sentCount(), static_cast<int>(Analytics::kMaxBuffered));
  EXPECT_EQ(Lines(dir / "a.jsonl").size(), Analytics::kMaxBuffered);
}

TEST(AppInfo, TheDataFolderIsMadeAndFilesGoInIt) {
  TempDir dir("appinfo");
  EXPECT_EQ(AppInfo::version(), GAME_APP_VERSION);
  AppInfo::SetDataFolder((dir.path / "user/data/").string());
  EXPECT_EQ(AppInfo::DataFolder(), (dir.path / "user/data").string());
  EXPECT_TRUE(std::filesystem::is_directory(AppInfo::DataFolder()));
  EXPECT_EQ(AppInfo::DataPath("log.txt"), (dir.path / "user/data/log.txt").string());
  // An empty path clears the setting, which also stops the global from naming a folder that is
  // about to be deleted.
  AppInfo::SetDataFolder({});
  EXPECT_FALSE(AppInfo::DataFolder().empty()) << "without a setting it falls back to a default";
}

TEST(LogFile, EveryLineGoesToTheFileAndThePreviousRunIsKept) {
  TempDir dir("logfile");
  const std::string path = dir / "log.txt";
  Log::SetQuiet(true);
  {
    LogFile first(path);
    ASSERT_TRUE(first.isOpen());
    Log::Write("GAME: run %d", 1);
  }
  {
    // Opening the log again at the same path moves the first run's file to ".prev" and starts an
    // empty one.
    LogFile second(path);
    Log::Write("GAME: run %d", 2);
    Log::WriteLine("second line");
    // Read while the log is still open, so lines left in a buffer would be missed.
    EXPECT_EQ(Lines(path), (std::vector<std::string>{"GAME: run 2", "second line"})) << "flushed as it goes";
  }
  Log::Write("after the file closed");
  EXPECT_EQ(Lines(path).size(), 2u);
  EXPECT_EQ(Lines(path + ".prev"), std::vector<std::string>{"GAME: run 1"});
  Log::SetQuiet(false);

  QuietLog log;
  LogFile bad(dir / "no/such/folder/log.txt");
  EXPECT_FALSE(bad.isOpen());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("DEVICE: cannot write the log file"), std::string::npos);
}

// Links and FIFOs planted where the log and the analytics lines go: no write lands in a link's target,
// nothing blocks, and the analytics events stay buffered with one line saying why.
TEST(DeviceFiles, APlantedLinkOrFifoNeverRedirectsOrStallsAWrite) {
  TempDir dir("device-links");
  TempDir elsewhere("device-links-target");
  const std::string target = elsewhere / "target";
  std::ofstream(target) << "precious";
  // Both names are linked because opening the log also touches ".prev", where the previous file is
  // moved.
  for (const char* name : {"game.log", "game.log.prev"})
    ASSERT_EQ(::symlink(target.c_str(), (dir / name).c_str()), 0) << name;
  {
    QuietLog quiet;
    LogFile file(dir / "game.log");
    ASSERT_TRUE(file.isOpen());
    Log::Write("GAME: a line");
  }
  EXPECT_EQ(Lines(target), std::vector<std::string>{"precious"});
  EXPECT_EQ(Lines(dir / "game.log"), std::vector<std::string>{"GAME: a line"});
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "game.log"));

  struct Planted {
    const char* what;
    std::function<int(const std::string&)> make;
    const char* said;
  };
  const Planted planted[] = {
      {"a link to a file", [&](const std::string& p) { return ::symlink(target.c_str(), p.c_str()); }, "symbolic link"},
      {"a dangling link", [&](const std::string& p) { return ::symlink((elsewhere / "new").c_str(), p.c_str()); },
       "symbolic link"},
      {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600); }, "FIFO"},
  };
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.what);
    const std::string file = dir / "analytics.jsonl";
    // Nothing is there on the first pass; removing a missing path is not an error.
    std::filesystem::remove(file);
    ASSERT_EQ(p.make(file), 0);
    QuietLog log;
    Analytics a(file);
    a.ReportEvent("one");
    // A plain open for writing on a FIFO with no reader blocks, so a sink that did that would hang
    // here instead of failing an expectation.
    EXPECT_FALSE(a.SendEventsBuffer());
    EXPECT_EQ(a.buffered().size(), 1u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(p.said), std::string::npos) << log.lines[0];
    std::filesystem::remove(file);
    EXPECT_TRUE(a.SendEventsBuffer());
    EXPECT_EQ(Lines(file).size(), 1u);
  }
  EXPECT_EQ(Lines(target), std::vector<std::string>{"precious"});
  // Writing through the dangling link would have created this file.
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "new"));
}
