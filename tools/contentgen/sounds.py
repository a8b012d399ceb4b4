"""The sound catalogue: every SoundType with the variants the sound designer's patches offer (the patches in
assets/sounds are hand-written; this only lists them)."""
import os
from common import write_json, ASSETS

SOUND_VOLUMES = {"MainMelody": 0.6, "MutatorWork": 0.7, "ButtonClick": 0.8, "CoinDrop": 0.7}
TYPES = ["ButtonClick", "Win", "Defeat", "Start", "MainMelody", "Upgrade", "CoinDrop", "EndMutation", "MutatorWork",
         "CoinBox", "FindMutator", "EnemyDeath", "Enemy_01_attack", "Enemy_06_attack", "Enemy_03_attack",
         "Enemy_04_attack", "Enemy_05_attack", "NulkAttack", "NulkSuperAttack", "NulkBusterAttack",
         "NulkBusterSuperAttack", "VinomAttack", "VinomSuperAttack"]


def write():
    present = sorted(f[:-6] for f in os.listdir(os.path.join(ASSETS, "sounds")) if f.endswith(".patch"))
    entries = []
    for t in TYPES:
        clips = [p for p in present if p == t or (p.startswith(t + "_") and p[len(t) + 1:].isdigit())]
        if not clips:
            raise SystemExit("no patch for sound type " + t)
        entries.append({"soundType": t, "soundVolume": SOUND_VOLUMES.get(t, 0.9),
                        "audioClip": ["sounds/%s.patch" % c for c in clips]})
    write_json("data/SoundsStorage.json", {"type": "SoundsStorage", "someSounds": entries})
