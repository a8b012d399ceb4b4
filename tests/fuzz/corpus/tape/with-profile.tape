tape 2
seed 18446744073709551615
p "_playerSave" "{\"playerCoins\":750,\"playerAvailableHeroes\":[{\"heroType\":1,\"heroLevel\":2,\"heroProgress\":0}],\"currentHero\":1,\"nextHero\":1,\"playerCurrentMission\":3,\"playerAllMission\":2,\"playerExp\":0,\"isMusicOn\":true,\"isSoundOn\":true,\"isVibrationOn\":true}"
p "volume" "0.5"
f 0x1.111112p-6
e 0 -1 0x1.0ep+9 0x1.ep+10 - 0x0p+0 0
f 0x1.111112p-6
e 2 -1 0x1.0ep+9 0x1.ep+10 - 0x0p+0 0
sum 23e6c09214e17f14
