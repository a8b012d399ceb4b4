// An analytics sink writing to a throw-away file, read back as the reports the game sent.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/Metrica.h"
#include "platform/device/Analytics.h"

class AnalyticsFile {
 public:
  // The network check reads a fixed state the test sets, not this machine's.
  AnalyticsFile() : path_(MakePath()), sink_(path_) {
    auto network = std::make_unique<FixedNetworkState>(true);
    network_ = network.get();
    sink_.SetNetworkState(std::move(network));
  }
  ~AnalyticsFile() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }

  Analytics& sink() { return sink_; }
  FixedNetworkState& network() { return *network_; }
  // Reports written by "send now", in order, then those still buffered.
  std::vector<MetricaReport> Sent() const {
    std::vector<MetricaReport> out;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) {
      const nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
      MetricaReport r{j.at("event").get<std::string>(), {}, true};
      r.eventName = (j.at("service") == "attribution" ? "attribution:" : "") + r.eventName;
      for (const auto& [k, v] : j.at("params").items()) {
        if (v.is_boolean()) r.parameters.emplace_back(k, v.get<bool>());
        else r.parameters.emplace_back(k, v.get<std::string>());
      }
      out.push_back(std::move(r));
    }
    return out;
  }
  size_t Buffered() const { return sink_.buffered().size(); }
  void Clear() {
    sink_.SendEventsBuffer();
    std::ofstream(path_, std::ios::trunc);
  }

 private:
  static std::string MakePath() {
    static int counter = 0;
    return (std::filesystem::temp_directory_path() /
            ("metrica-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".jsonl"))
        .string();
  }
  std::string path_;
  Analytics sink_;
  FixedNetworkState* network_ = nullptr;
};
