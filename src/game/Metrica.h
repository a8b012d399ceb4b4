// The game's only contact with analytics: one static operation per report, each building a parameter map
// with fixed keys, values as lower-cased text, and handing it to the analytics sink.
#pragma once
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "game/GameTypes.h"

enum class LevelType : int32_t { Normal = 0, Bonus = 1 };
enum class ADSType : int32_t { Interstitial = 0, Rewarded = 1 };
enum class PlacementType : int32_t {
  None = 0,
  Int_on_level_complite = 1,
  Rwd_x2_money = 2,
  Rwd_x5_money = 3,
  Rwd_add_money = 4,
  Rwd_continue_after_broke = 5,
  Rwd_get_new_hero = 6,
  Rwd_get_new_skin = 7,
  Rwd_bonus_level = 8,
  Rwd_player_upgrade = 9,
  Rwd_add_3_keys = 10,
  Rwd_skip_level = 11,
};
enum class ADSResult : int32_t { Success = 0, Not_available = 1, Too_early = 2, Cancel = 3, Watched = 4, Clicked = 5, Start = 6 };
enum class RateUsReason : int32_t { New_player = 0, After_pause_retry = 1 };
enum class RateUsResultType : int32_t { Close = 0, NoRate = 1, Rate = 5 };

GAME_ENUM_NAMES(LevelType, Normal, Bonus);
GAME_ENUM_NAMES(ADSType, Interstitial, Rewarded);
GAME_ENUM_NAMES(PlacementType, None, Int_on_level_complite, Rwd_x2_money, Rwd_x5_money, Rwd_add_money,
                Rwd_continue_after_broke, Rwd_get_new_hero, Rwd_get_new_skin, Rwd_bonus_level, Rwd_player_upgrade,
                Rwd_add_3_keys, Rwd_skip_level);
GAME_ENUM_NAMES(ADSResult, Success, Not_available, Too_early, Cancel, Watched, Clicked, Start);
GAME_ENUM_NAMES(RateUsReason, New_player, After_pause_retry);

// One report as the analytics service receives it: keys in insertion order; values are text except
// "connection", which is a boolean.
struct MetricaReport {
  using Value = std::variant<std::string, bool>;
  std::string eventName;
  std::vector<std::pair<std::string, Value>> parameters;
  bool sendNow = false;  // level reports ask the service to send its buffer at once

  const Value* Find(const std::string& key) const {
    for (const auto& [k, v] : parameters)
      if (k == key) return &v;
    return nullptr;
  }
};

class Metrica {
 public:
  static void StartLevelEvent(int _level);
  static void EndLevelEvent(int _level, LevelResult _result, int _time);
  static void SkipLevelEvent(int _level, int _numberAttempt, int _levelLoop, LevelResult _result, int _time,
                             int _progress, LevelType _levelType);
  static void VideoAdsAvailableEvent(ADSType _aDSType, PlacementType _placementType, ADSResult _aDSResult);
  static void VideoAdsStartedEvent(ADSType _aDSType, PlacementType _placementType, ADSResult _aDSResult);
  static void VideoAdsWatchEvent(ADSType _aDSType, PlacementType _placementType, ADSResult _aDSResult);
  static void AppPurchaseEvent(float _price, std::string _currency, std::string _product);
  static void RateUsEvent(RateUsReason _rateUsReason, RateUsResultType _rateResult);

  // The maps as built, before delivery (also what the reports deliver).
  static MetricaReport StartLevelReport(int _level);
  static MetricaReport EndLevelReport(int _level, LevelResult _result, int _time);
  static MetricaReport SkipLevelReport(int _level, int _numberAttempt, int _levelLoop, LevelResult _result, int _time,
                                       int _progress, LevelType _levelType);
  static MetricaReport VideoAdsReport(const char* eventName, ADSType _aDSType, PlacementType _placementType,
                                      ADSResult _aDSResult, bool connection);
  static MetricaReport AppPurchaseReport(float _price, const std::string& _currency, const std::string& _product);
  static MetricaReport RateUsReport(RateUsReason _rateUsReason, RateUsResultType _rateResult);

  // Value conversions of the report tables.
  static std::string Number(int v);
  static std::string FloatText(float v);
  static std::string Lower(std::string s);
  template <class E>
  static std::string EnumName(E v) {
    const EnumInfo* info = EnumNames<E>::Get();
    const char* name = info ? info->NameOf(static_cast<int>(v)) : nullptr;
    return name ? Lower(name) : Number(static_cast<int>(v));
  }
};
