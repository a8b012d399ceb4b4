// The analytics reports: event names, keys in order, values as lower-cased text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/AnalyticsFile.h"
#include "game/Metrica.h"
#include "platform/core/Log.h"
#include "platform/device/AppInfo.h"

namespace {

using Params = std::vector<std::pair<std::string, MetricaReport::Value>>;

// Turns literal pairs into report parameters in the given order. A Value can also hold a boolean,
// so wrapping each value in std::string states outright that the expected entry is text.
Params Texts(std::initializer_list<std::pair<const char*, const char*>> kv) {
  Params p;
  for (auto& [k, v] : kv) p.emplace_back(k, std::string(v));
  return p;
}

// Checks the report builders on their own: nothing is sent, so no sink is needed. Each row gives
// the name, the ordered parameters and whether the report asks to go out at once.
TEST(Metrica, ReportTable) {
  struct Case {
    MetricaReport report;
    const char* name;
    Params params;
    bool sendNow;
  };
  // The rows fix the text forms as well as the keys. Numbers go through unclamped and ungrouped
  // (-2 stays "-2", 100000 stays "100000"), a float price takes its short form (0.99f gives
  // "0.99", 1e20f gives "1e+20"), and names are lower-cased, so No_Ads_Pack becomes no_ads_pack.
  // The skip report's arguments do not follow its key order: 2 and 1 are level_count and
  // level_loop, with the result and the time between them in the output.
  const Case cases[] = {
      {Metrica::StartLevelReport(3), "level_start", Texts({{"level_number", "3"}}), true},
      {Metrica::EndLevelReport(3, LevelResult::Victory, 47), "level_finish",
       Texts({{"level_number", "3"}, {"result", "victory"}, {"time", "47"}}), true},
      {Metrica::EndLevelReport(12, LevelResult::Defeat, 0), "level_finish",
       Texts({{"level_number", "12"}, {"result", "defeat"}, {"time", "0"}}), true},
      {Metrica::EndLevelReport(100000, LevelResult::Skip, -2), "level_finish",
       Texts({{"level_number", "100000"}, {"result", "skip"}, {"time", "-2"}}), true},
      {Metrica::SkipLevelReport(5, 2, 1, LevelResult::Skip, 30, 80, LevelType::Bonus), "level_skipped",
       Texts({{"level_number", "5"},
              {"level_name", "5"},
              {"level_count", "2"},
              {"result", "skip"},
              {"time", "30"},
              {"level_loop", "1"},
              {"progress", "80"},
              {"level_type", "bonus"}}),
       true},
      {Metrica::AppPurchaseReport(0.99f, "USD", "No_Ads_Pack"), "payment_succeed",
       Texts({{"inapp_id", "no_ads_pack"}, {"currency", "usd"}, {"price", "0.99"}, {"inapp_type", "disable_ads"}}),
       false},
      {Metrica::AppPurchaseReport(1e20f, "EUR", "x"), "payment_succeed",
       Texts({{"inapp_id", "x"}, {"currency", "eur"}, {"price", "1e+20"}, {"inapp_type", "disable_ads"}}), false},
      {Metrica::RateUsReport(RateUsReason::After_pause_retry, RateUsResultType::Rate), "rate_us",
       Texts({{"show_reason", "after_pause_retry"}, {"rate_result", "5"}}), false},
      {Metrica::RateUsReport(RateUsReason::New_player, RateUsResultType::NoRate), "rate_us",
       Texts({{"show_reason", "new_player"}, {"rate_result", "1"}}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.report.eventName, c.name);
    // Vector equality compares position, key and value together, so swapping two keys in a builder
    // fails here even if the content is the same.
    EXPECT_EQ(c.report.parameters, c.params) << c.name;
    EXPECT_EQ(c.report.sendNow, c.sendNow) << c.name;
  }
}

TEST(Metrica, VideoAdsReportsCarryConnectionAsBoolean) {
  const MetricaReport r = Metrica::VideoAdsReport("video_ads_watch", ADSType::Rewarded, PlacementType::Rwd_x2_money,
                                                  ADSResult::Not_available, true);
  EXPECT_EQ(r.eventName, "video_ads_watch");
  // Stops the test on a wrong count, since the checks below index four entries.
  ASSERT_EQ(r.parameters.size(), 4u);
  EXPECT_EQ(r.parameters[0], (std::pair<std::string, MetricaReport::Value>("ad_type", std::string("rewarded"))));
  EXPECT_EQ(r.parameters[1], (std::pair<std::string, MetricaReport::Value>("placement", std::string("rwd_x2_money"))));
  EXPECT_EQ(r.parameters[2], (std::pair<std::string, MetricaReport::Value>("result", std::string("not_available"))));
  EXPECT_EQ(r.parameters[3].first, "connection");
  EXPECT_EQ(r.parameters[3].second, MetricaReport::Value(true));
  EXPECT_FALSE(r.sendNow);
}

// Only the level reports ask the service to send at once; the others wait in its buffer.
TEST(Metrica, LevelReportsAloneAreSentAtOnce) {
  // The events take no sink argument but still reach this one, so it has to exist before the first
  // event is raised.
  AnalyticsFile file;
  Metrica::StartLevelEvent(3);
  EXPECT_EQ(file.Buffered(), 0u);
  Metrica::VideoAdsAvailableEvent(ADSType::Interstitial, PlacementType::None, ADSResult::Success);
  Metrica::RateUsEvent(RateUsReason::New_player, RateUsResultType::Close);
  EXPECT_EQ(file.Buffered(), 2u);
  // Sent() reads only the file, so the two waiting reports are not counted yet; just level_start
  // has been written.
  EXPECT_EQ(file.Sent().size(), 1u);
  // A report sent at once takes the waiting ones with it, in the order they were raised:
  // level_start, video_ads_available, rate_us, level_finish. That is why indexes 1 and 3 are
  // checked below.
  Metrica::EndLevelEvent(3, LevelResult::Victory, 47);
  EXPECT_EQ(file.Buffered(), 0u);
  const std::vector<MetricaReport> sent = file.Sent();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[1].eventName, "video_ads_available");
  EXPECT_EQ(*sent[1].Find("connection"), MetricaReport::Value(true));
  EXPECT_EQ(sent[3].parameters, (Params{{"level_number", std::string("3")},
                                        {"result", std::string("victory")},
                                        {"time", std::string("47")}}));
  // Changed before the next event, so a false value shows that the connection is not remembered
  // from the earlier one.
  file.network().connected = false;
  Metrica::VideoAdsStartedEvent(ADSType::Rewarded, PlacementType::Rwd_skip_level, ADSResult::Start);
  // Ad reports wait in the buffer. Without this flush the last line would still be level_finish,
  // which carries no connection.
  file.sink().SendEventsBuffer();
  EXPECT_EQ(*file.Sent().back().Find("connection"), MetricaReport::Value(false));
}

// One purchase yields two reports that differ in case: the analytics one lower-cases the product
// id, while the attribution one keeps "USD" and "NoAds" as passed.
TEST(Metrica, PurchaseGoesToAnalyticsAndAttribution) {
  AnalyticsFile file;
  Metrica::AppPurchaseEvent(2.49f, "USD", "NoAds");
  file.sink().SendEventsBuffer();
  const std::vector<MetricaReport> sent = file.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].eventName, "payment_succeed");
  EXPECT_EQ(*sent[0].Find("inapp_id"), MetricaReport::Value(std::string("noads")));
  // The prefix is not part of the stored name; AnalyticsFile::Sent() adds it to lines whose
  // service is attribution.
  EXPECT_EQ(sent[1].eventName, std::string("attribution:") + Analytics::kPurchaseEvent);
  EXPECT_EQ(sent[1].parameters, (Params{{Analytics::kRevenueKey, std::string("2.49")},
                                        {Analytics::kCurrencyKey, std::string("USD")},
                                        {Analytics::kContentIdKey, std::string("NoAds")}}));
}

// Without the analytics service its reports go nowhere, but the purchase attribution, which belongs to
// another service, is still written: at once, to the data folder's analytics file.
TEST(Metrica, WithoutTheServiceOnlyThePurchaseAttributionIsSent) {
  // With a live sink from elsewhere, the events below would not take the path under test.
  ASSERT_EQ(Analytics::Current(), nullptr);
  const std::string previousFolder = AppInfo::DataFolder();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("metrica-no-sink-" + std::to_string(::getpid()));
  // Clears leftovers of an earlier run with the same process id, because lines are appended and an
  // old one would spoil the count.
  std::filesystem::remove_all(folder);
  AppInfo::SetDataFolder(folder.string());
  // Asked for only after the data folder is switched, since the path is derived from it.
  const std::string file = Analytics::DefaultPath();
  ASSERT_EQ(std::filesystem::path(file).parent_path(), folder);

  Metrica::StartLevelEvent(1);
  Metrica::AppPurchaseEvent(1.5f, "EUR", "NoAds");
  Metrica::AppPurchaseEvent(0.99f, "USD", "Coins_Pack");
  std::vector<nlohmann::json> lines;
  {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  }
  ASSERT_EQ(lines.size(), 2u) << "only the two attribution events";
  for (const nlohmann::json& line : lines) {
    EXPECT_EQ(line["service"], "attribution");
    EXPECT_EQ(line["event"], Analytics::kPurchaseEvent);
  }
  // Plain nlohmann::json objects compare without regard to key order, so this checks content only.
  EXPECT_EQ(lines[0]["params"],
            (nlohmann::json{{Analytics::kRevenueKey, "1.5"}, {Analytics::kCurrencyKey, "EUR"},
                            {Analytics::kContentIdKey, "NoAds"}}));
  EXPECT_EQ(lines[1]["params"][Analytics::kContentIdKey], "Coins_Pack");

  // A data folder that cannot be written loses the event, but says so with the file and the fix.
  std::filesystem::remove_all(folder);
  // A regular file in the folder's place makes the append fail whatever the user's permissions.
  // The folder has to be removed first, or this file could not be created.
  std::ofstream(folder.string()) << "a file where the folder should be";
  std::vector<std::string> log;
  Log::SetQuiet(true);
  // The sink holds log by reference, so it is removed before log goes out of scope. Lines still
  // reach it while the log is quiet.
  const int sink = Log::AddSink([&](std::string_view l) { log.emplace_back(l); });
  EXPECT_FALSE(Analytics::TrackPurchaseNow(file, {{Analytics::kRevenueKey, "1"}}));
  Log::RemoveSink(sink);
  Log::SetQuiet(false);
  ASSERT_EQ(log.size(), 1u);
  // rfind with position 0 tests for a prefix, which leaves the wording after the path free to
  // change.
  EXPECT_EQ(log[0].rfind("ANALYTICS: cannot append the purchase attribution to " + file, 0), 0u) << log[0];

  std::filesystem::remove_all(folder);
  AppInfo::SetDataFolder(previousFolder);
}

}  // namespace
