// Report maps of the analytics wrapper and their delivery to the analytics sink.
#include "game/Metrica.h"

#include <cctype>
#include <charconv>

#include "platform/core/FloatChars.h"
#include "platform/device/Analytics.h"

namespace {

// Turns each variant value into an AnalyticsValue in the report's own key order, then passes the
// whole list on in one call.
void Deliver(const MetricaReport& r) {
  Analytics* sink = Analytics::Current();
  if (!sink) return;  // the service is set up by its own component; without it reports go nowhere
  AnalyticsParams params;
  params.reserve(r.parameters.size());
  for (const auto& [key, value] : r.parameters) {
    // The else branch relies on Value having exactly two alternatives: with a third one,
    // std::get<bool> would throw std::bad_variant_access.
    if (const std::string* text = std::get_if<std::string>(&value)) params.emplace_back(key, AnalyticsValue(*text));
    else params.emplace_back(key, AnalyticsValue(std::get<bool>(value)));
  }
  sink->ReportEvent(r.eventName, std::move(params));
  // Comes after ReportEvent, so the request to send the buffer is made once this event has been
  // handed over.
  if (r.sendNow) sink->SendEventsBuffer();
}

// Also false when no sink is set up; that answer reaches nobody, because Deliver then drops the
// report.
bool Connected() {
  const Analytics* sink = Analytics::Current();
  return sink && sink->IsNetworkAvailable();
}

}  // namespace

std::string Metrica::Number(int v) { return Lower(std::to_string(v)); }

std::string Metrica::FloatText(float v) {
  // Shortest text that reads back as the same float, as the default float form gives.
  char buf[32];
  // The text is built from the range up to end, so no terminator is needed. A failed conversion
  // gives the empty range buf to buf, hence an empty string.
  const auto [end, ec] = FloatChars::ToChars(buf, buf + sizeof(buf), v);
  return Lower(std::string(buf, ec == std::errc() ? end : buf));
}

// Works byte by byte on its own copy. The cast to unsigned char is needed because std::tolower is
// undefined for negative values other than EOF, which a plain char above 127 can be.
std::string Metrica::Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

MetricaReport Metrica::StartLevelReport(int _level) {
  MetricaReport r{"level_start", {}, true};
  r.parameters.emplace_back("level_number", Number(_level));
  return r;
}

// The time is in whole seconds: GameManager cuts off the fraction, so a level of 61.9 seconds is
// reported as "61".
MetricaReport Metrica::EndLevelReport(int _level, LevelResult _result, int _time) {
  MetricaReport r{"level_finish", {}, true};
  r.parameters.emplace_back("level_number", Number(_level));
  r.parameters.emplace_back("result", EnumName(_result));
  r.parameters.emplace_back("time", Number(_time));
  return r;
}

// Several neighbouring arguments are plain ints, so a swapped pair still compiles. The attempt
// number goes out as level_count, and level_name repeats the digits of level_number.
MetricaReport Metrica::SkipLevelReport(int _level, int _numberAttempt, int _levelLoop, LevelResult _result, int _time,
                                       int _progress, LevelType _levelType) {
  MetricaReport r{"level_skipped", {}, true};
  r.parameters.emplace_back("level_number", Number(_level));
  r.parameters.emplace_back("level_name", std::to_string(_level));
  r.parameters.emplace_back("level_count", Number(_numberAttempt));
  r.parameters.emplace_back("result", EnumName(_result));
  r.parameters.emplace_back("time", Number(_time));
  r.parameters.emplace_back("level_loop", Number(_levelLoop));
  r.parameters.emplace_back("progress", Number(_progress));
  r.parameters.emplace_back("level_type", EnumName(_levelType));
  return r;
}

MetricaReport Metrica::VideoAdsReport(const char* eventName, ADSType _aDSType, PlacementType _placementType,
                                      ADSResult _aDSResult, bool connection) {
  MetricaReport r{eventName, {}, false};
  r.parameters.emplace_back("ad_type", EnumName(_aDSType));
  r.parameters.emplace_back("placement", EnumName(_placementType));
  r.parameters.emplace_back("result", EnumName(_aDSResult));
  // Passed as a bool so that it selects the variant's bool alternative; the other values here are
  // text, such as "rwd_x2_money" for Rwd_x2_money.
  r.parameters.emplace_back("connection", connection);
  return r;
}

MetricaReport Metrica::RateUsReport(RateUsReason _rateUsReason, RateUsResultType _rateResult) {
  MetricaReport r{"rate_us", {}, false};
  r.parameters.emplace_back("show_reason", EnumName(_rateUsReason));
  // Sent as the enum's number, not its name: Close gives "0", NoRate "1" and Rate "5". Renumbering
  // RateUsResultType therefore changes the reported data.
  r.parameters.emplace_back("rate_result", Number(static_cast<int>(_rateResult)));
  return r;
}

MetricaReport Metrica::AppPurchaseReport(float _price, const std::string& _currency, const std::string& _product) {
  MetricaReport r{"payment_succeed", {}, false};
  r.parameters.emplace_back("inapp_id", Lower(_product));
  r.parameters.emplace_back("currency", Lower(_currency));
  r.parameters.emplace_back("price", FloatText(_price));
  // The explicit std::string matters: under older variant rules a bare literal, being a pointer,
  // would convert to bool and be stored as true. The value is the same for every product.
  r.parameters.emplace_back("inapp_type", std::string("disable_ads"));
  return r;
}

void Metrica::StartLevelEvent(int _level) { Deliver(StartLevelReport(_level)); }

void Metrica::EndLevelEvent(int _level, LevelResult _result, int _time) {
  Deliver(EndLevelReport(_level, _result, _time));
}

void Metrica::SkipLevelEvent(int _level, int _numberAttempt, int _levelLoop, LevelResult _result, int _time,
                             int _progress, LevelType _levelType) {
  Deliver(SkipLevelReport(_level, _numberAttempt, _levelLoop, _result, _time, _progress, _levelType));
}

// The connection state is read at the moment of the call. The three video events differ only in
// the event name they pass.
void Metrica::VideoAdsAvailableEvent(ADSType _aDSType, PlacementType _placementType, ADSResult _aDSResult) {
  Deliver(VideoAdsReport("video_ads_available", _aDSType, _placementType, _aDSResult, Connected()));
}

void Metrica::VideoAdsStartedEvent(ADSType _aDSType, PlacementType _placementType, ADSResult _aDSResult) {
  Deliver(VideoAdsReport("video_ads_started", _aDSType, _placementType, _aDSResult, Connected()));
}

void Metrica::VideoAdsWatchEvent(ADSType _aDSType, PlacementType _placementType, ADSResult _aDSResult) {
  Deliver(VideoAdsReport("video_ads_watch", _aDSType, _placementType, _aDSResult, Connected()));
}

// Takes the strings by value so they can be moved into the attribution list at the end. The
// analytics report has to be built before those moves, while both are still intact. It lower-cases
// its copies, so a currency "USD" is reported as "usd" but reaches attribution as "USD".
void Metrica::AppPurchaseEvent(float _price, std::string _currency, std::string _product) {
  Analytics* sink = Analytics::Current();
  if (sink) Deliver(AppPurchaseReport(_price, _currency, _product));
  // The attribution service takes the values as given, under its own keys.
  AnalyticsParams attribution;
  attribution.emplace_back(Analytics::kRevenueKey, AnalyticsValue(FloatText(_price)));
  attribution.emplace_back(Analytics::kCurrencyKey, AnalyticsValue(std::move(_currency)));
  attribution.emplace_back(Analytics::kContentIdKey, AnalyticsValue(std::move(_product)));
  // The attribution service is not the analytics service: its event is sent in every case, through the
  // live sink or, with none set up, straight to the sink's file.
  if (sink) sink->TrackPurchase(std::move(attribution));
  else Analytics::TrackPurchaseNow(Analytics::DefaultPath(), std::move(attribution));
}

void Metrica::RateUsEvent(RateUsReason _rateUsReason, RateUsResultType _rateResult) {
  Deliver(RateUsReport(_rateUsReason, _rateResult));
}
