// The analytics sink: named events with a parameter map, buffered, and appended as JSON lines to a file in
// the data folder on "send now" (and when the sink closes, so nothing reported is lost). The attribution
// service's purchase event goes through the same sink, marked as coming from that service; with no sink set
// up it is appended to the sink's file at once, so a purchase is never dropped.
//
// One line per event, members in this order, parameters in the order they were given:
//   {"service":"analytics","event":"level_finish","time":12.5,"params":{"level_number":"3","result":"victory"}}
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/device/NetworkState.h"

// A parameter value: text, a number or a flag.
class AnalyticsValue {
 public:
  AnalyticsValue(std::string s) : v_(std::move(s)) {}
  AnalyticsValue(const char* s) : v_(std::string(s)) {}
  AnalyticsValue(int i) : v_(static_cast<int64_t>(i)) {}
  AnalyticsValue(int64_t i) : v_(i) {}
  AnalyticsValue(double d) : v_(d) {}
  AnalyticsValue(float f) : v_(static_cast<double>(f)) {}
  AnalyticsValue(bool b) : v_(b) {}
  const std::variant<std::string, int64_t, double, bool>& value() const { return v_; }
  bool operator==(const AnalyticsValue& o) const { return v_ == o.v_; }

 private:
  std::variant<std::string, int64_t, double, bool> v_;
};
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
  std::string service;  // "analytics" or "attribution"
  std::string name;
  AnalyticsParams params;
  double time = 0.0;  // real seconds since start
};

class Analytics {
 public:
  // The attribution service's standard purchase event and its standard keys.
  static constexpr const char* kPurchaseEvent = "purchase";
  static constexpr const char* kRevenueKey = "revenue";
  static constexpr const char* kCurrencyKey = "currency";
  static constexpr const char* kContentIdKey = "content_id";
  // Sends by itself once this many events wait, so a run that never asks still keeps its events.
  static constexpr size_t kMaxBuffered = 256;

  // Events go to filePath (normally DefaultPath()). The network check asks the device (MakeDeviceNetworkState).
  explicit Analytics(std::string filePath);
  ~Analytics();  // sends what is buffered
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // The most recently constructed live sink, or null: then the analytics service is not available.
  static Analytics* Current();

  void ReportEvent(std::string_view name, AnalyticsParams params = {});
  // The attribution service's purchase event (its standard keys above).
  void TrackPurchase(AnalyticsParams params);
  // The same event when no sink is live: appended to filePath at once, as a sink would on "send now".
  // False (and logged) when the file cannot be written.
  static bool TrackPurchaseNow(const std::string& filePath, AnalyticsParams params);
  // The sink's file: analytics.jsonl in the data folder.
  static std::string DefaultPath();
  // "Send now": appends every buffered event to the file. False when the file cannot be written; the
  // events then stay buffered for the next send.
  bool SendEventsBuffer();

  // The network-availability check: the device's state, read now (cheap, never blocking).
  bool IsNetworkAvailable() const { return network_->IsConnected(); }
  // Replaces where the check looks (tests give a FixedNetworkState); null restores the device's own.
  void SetNetworkState(std::unique_ptr<NetworkState> state);

  const std::vector<AnalyticsEvent>& buffered() const { return buffer_; }
  int sentCount() const { return sent_; }
  const std::string& filePath() const { return path_; }
  // The JSON line written for an event (without the newline).
  static std::string ToJsonLine(const AnalyticsEvent& e);

 private:
  void Add(std::string service, std::string_view name, AnalyticsParams params);

  std::string path_;
  std::vector<AnalyticsEvent> buffer_;
  int sent_ = 0;
  std::unique_ptr<NetworkState> network_;
  bool failing_ = false;
  Analytics* previous_;
};
