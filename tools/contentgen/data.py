"""The shared data assets: global parameters, profile store, service container, hero catalogue."""
from common import write_json
import characters


def write():
    # The counter sits beside a coin icon, so the amount carries no currency sign of its own.
    write_json("data/GameStorage.json", {"type": "GameStorage", "gameBaseParameters": {
        "timeToInteractUI": 0.3, "coinsFromBox": 50, "levelReward": 1000, "formatingMoneyString": "#,0"}})
    write_json("data/PlayerStorage.json", {"type": "PlayerStorage", "saveKeyString": "_playerSave"})
    write_json("data/DependencyContainer.json", {"type": "DependencyContainer"})
    write_json("data/SkinsStorage.json", characters.skins_storage())
