// Global game parameters: interface animation time, coin values and the money format.
#pragma once
#include <string>

#include "platform/core/Asset.h"

struct GameBaseParameters {
  float timeToInteractUI = 0.3f;  // seconds of the info bar's and hero panel's interface animations
  int coinsFromBox = 50;          // coins per collected reward coin
  int levelReward = 1000;         // coins credited after a won level
  std::string formatingMoneyString = "$#,0";

  float TimeToInteractUI() const { return timeToInteractUI; }
  int CoinsFromBox() const { return coinsFromBox; }
  int GetLevelReward() const { return levelReward; }
  const std::string& FormatingMoneyString() const { return formatingMoneyString; }

  void Reflect(FieldVisitor& v);
};

class GameStorage : public DataAsset {
  GAME_DATA_ASSET(GameStorage)

 public:
  ::GameBaseParameters gameBaseParameters;

  const ::GameBaseParameters& GameBaseParameters() const { return gameBaseParameters; }

  void Reflect(FieldVisitor& v) override;
};
