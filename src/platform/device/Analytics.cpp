// Buffering events and appending them as JSON lines.
#include "platform/device/Analytics.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/core/Time.h"
#include "platform/device/AppInfo.h"

namespace {
Analytics* current = nullptr;

// Appends the events as JSON lines; on failure says what failed (errno's text) in *why.
// Appended only to a regular file reached without a link: a planted link or FIFO is refused. `why` says
// what went wrong, as a phrase that follows "it" ("is a FIFO, not a regular file", "failed: ...").
bool AppendLines(const std::string& path, const std::vector<AnalyticsEvent>& events, std::string& why) {
  const int fd = RegularFile::OpenForAppend(path, why);
  if (fd < 0) return false;
  std::string text;
  for (const AnalyticsEvent& e : events) {
    text += Analytics::ToJsonLine(e);
    text += '\n';
  }
  const bool ok = RegularFile::WriteAll(fd, text);
  const int writeErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!ok || !closed) why = std::string("could not be written (") + std::strerror(ok ? errno : writeErrno) + ")";
  return ok && closed;
}

}  // namespace

Analytics::Analytics(std::string filePath)
    : path_(std::move(filePath)), network_(MakeDeviceNetworkState()), previous_(current) {
  current = this;
}

void Analytics::SetNetworkState(std::unique_ptr<NetworkState> state) {
  network_ = state ? std::move(state) : MakeDeviceNetworkState();
}

Analytics::~Analytics() {
  SendEventsBuffer();
  if (current == this) current = previous_;
}

Analytics* Analytics::Current() { return current; }

void Analytics::Add(std::string service, std::string_view name, AnalyticsParams params) {
  buffer_.push_back({std::move(service), std::string(name), std::move(params), Time::realtimeSinceStartup});
  // A failed send leaves the buffer at or over the limit, so each later event tries the file
  // again.
  if (buffer_.size() >= kMaxBuffered) SendEventsBuffer();
}

void Analytics::ReportEvent(std::string_view name, AnalyticsParams params) { Add("analytics", name, std::move(params)); }

void Analytics::TrackPurchase(AnalyticsParams params) { Add("attribution", kPurchaseEvent, std::move(params)); }

bool Analytics::TrackPurchaseNow(const std::string& filePath, AnalyticsParams params) {
  const std::vector<AnalyticsEvent> one{
      {"attribution", kPurchaseEvent, std::move(params), Time::realtimeSinceStartup}};
  std::string why;
  if (AppendLines(filePath, one, why)) return true;
  Log::Write("ANALYTICS: cannot append the purchase attribution to %s (it %s); check that the data folder is "
             "writable and holds no link or FIFO of that name",
             filePath.c_str(), why.c_str());
  return false;
}

std::string Analytics::DefaultPath() { return AppInfo::DataPath("analytics.jsonl"); }

std::string Analytics::ToJsonLine(const AnalyticsEvent& e) {
  nlohmann::ordered_json j;
  j["service"] = e.service;
  j["event"] = e.name;
  // Rounds to whole milliseconds: 12.3456 s becomes 12346.1, is cut to 12346 and written as
  // 12.346.
  j["time"] = static_cast<double>(static_cast<int64_t>(e.time * 1000.0 + 0.5)) / 1000.0;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // Not a structured binding: clang before 16 cannot capture one in the lambda (the fuzz build uses clang).
  for (const auto& param : e.params)
    std::visit([&](const auto& v) { params[param.first] = v; }, param.second.value());
  j["params"] = std::move(params);
  // Replaced, not thrown: a bad byte in a parameter must not cost the whole batch.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool Analytics::SendEventsBuffer() {
  if (buffer_.empty()) return true;
  // Appended only to a regular file reached without a link: a planted link or FIFO is refused.
  std::string why;
  if (!AppendLines(path_, buffer_, why)) {
    if (!failing_)
      Log::Write("ANALYTICS: cannot append to %s (it %s); %zu event(s) kept for the next send", path_.c_str(),
                 why.c_str(), buffer_.size());
    failing_ = true;
    return false;
  }
  failing_ = false;
  sent_ += static_cast<int>(buffer_.size());
  buffer_.clear();
  return true;
}
