"""Every material of the game. The seven level materials are recoloured by the generator from a preset each
level; everything else keeps the colour written here."""
from common import write_json

# The seven shared materials the level generator recolours (their file colours are the first preset's).
LEVEL = ["Fog", "Floor", "Bridge", "Start", "Finish", "Wall", "Column"]

MATERIALS = {}


def m(name, color, emission=None, unlit=False, transparent=False, alpha=None):
    c = color if alpha is None else color + "%02X" % int(round(alpha * 255))
    d = {"type": "Material", "color": c}
    if emission:
        d["emission"] = emission
    if unlit:
        d["unlit"] = True
    if transparent:
        d["transparent"] = True
    MATERIALS[name] = d


def define(first_preset):
    names = ["fogColor", "floorColor", "bridgeColor", "startColor", "finishColor", "wallColor", "columnColor"]
    for mat, key in zip(LEVEL, names):
        m("level/" + mat, first_preset[key])

    # Room furniture that reads on every preset: light glazes and glowing markers.
    m("fx/FloorInlay", "#FFFFFF", transparent=True, alpha=0.22)
    m("fx/FloorShade", "#1B1B2F", transparent=True, alpha=0.09)
    m("fx/DoorField", "#FF4D5E", emission="#C0182C", transparent=True, alpha=0.62)
    m("fx/DoorBar", "#FF7A85", emission="#FF2E45")
    m("fx/Marker", "#FFD34E", emission="#FFB020")
    m("fx/MarkerRing", "#FFE27A", emission="#FFB020", transparent=True, alpha=0.55)
    m("fx/Victory", "#8DFFB0", emission="#1FCF6A")
    m("fx/VictoryRing", "#B6FFCB", emission="#1FCF6A", transparent=True, alpha=0.5)
    m("fx/Targeter", "#FFD34E", emission="#FFB020", transparent=True, alpha=0.7)
    m("fx/Lamp", "#FFF2C2", emission="#FFD27A")
    # A struck character is drawn with this for a blink: near white, still shaded, so its shape reads.
    m("fx/HitFlash", "#FFFFFF", emission="#C8C8C8")
    m("fx/EnemyBlast", "#FF6B3D", emission="#E83A14", transparent=True, alpha=0.45)
    m("fx/EnemyBolt", "#C6FF5E", emission="#7BD400")
    m("fx/CasterOrb", "#8FE3FF", emission="#1FA8E0")
    m("fx/FireBolt", "#FFB347", emission="#FF6A00")
    m("fx/Banner", "#FFFFFF", transparent=True, alpha=0.9)
    m("fx/SuperWave", "#FFC21A", emission="#FF9A00", transparent=True, alpha=0.9)
    m("fx/SuperDome", "#FFD34E", emission="#FFB020", transparent=True, alpha=0.22)
    m("fx/Shadow", "#000000", transparent=True, alpha=0.25, unlit=True)

    # Room themes: what grows, crumbles or hums in and around a room, in colours that keep on every preset.
    m("theme/Leaf", "#5FAE4E")
    m("theme/LeafLight", "#8CCB5E")
    m("theme/Trunk", "#8A5A3B")
    m("theme/Flower", "#FF8FAB", emission="#5A1E2E")
    m("theme/Stone", "#B8AE9C")
    m("theme/StoneDark", "#857B6C")
    m("theme/Crack", "#2B2620", transparent=True, alpha=0.28)
    m("theme/Steel", "#7D8A99")
    m("theme/SteelDark", "#454F5C")
    m("theme/Hazard", "#F2B233")
    m("theme/Vent", "#FF8A3D", emission="#E0521A")

    # Props.
    m("props/Crate", "#CF914F")
    m("props/CrateFrame", "#7E4B22")
    m("props/Coin", "#FFC93C", emission="#8A5A00")
    m("props/CoinRim", "#E8A317", emission="#5A3A00")
    m("props/Metal", "#A9B4C0")
    m("props/MetalDark", "#4C5866")
    m("props/Glass", "#D6F6FF", transparent=True, alpha=0.35)
    m("props/Mutagen", "#A6FF4D", emission="#5BD400")
    m("props/Hazard", "#FFCC33")

    # Mutation room: a clean laboratory that sits well on any fog colour.
    m("lab/Floor", "#E9EDF2")
    m("lab/FloorRing", "#C4CCD6")
    m("lab/Trim", "#5A6B7D")
    m("lab/Metal", "#B9C3CE")
    m("lab/Dark", "#2F3A46")
    m("lab/Glow", "#7AF5FF", emission="#19C3D6")
    m("lab/GlowWarm", "#FFD27A", emission="#E89A12")
    m("lab/Glass", "#CFF8FF", transparent=True, alpha=0.28)
    m("lab/Liquid", "#7CFFB2", emission="#1EBE6A", transparent=True, alpha=0.6)

    # Enemies: warm reds and night purples, so they stand out against every level colour.
    m("enemy/Eye", "#FFFFFF", emission="#FFF4C0")
    m("enemy/Pupil", "#141414")
    m("enemy/GruntSkin", "#E5532D")
    m("enemy/GruntDark", "#5A2A22")
    m("enemy/Club", "#8A5A33")
    m("enemy/BruteSkin", "#9B2F4F")
    m("enemy/BruteBelly", "#D77A8F")
    m("enemy/Bone", "#F3EBD3")
    m("enemy/SpitterSkin", "#8E44AD")
    m("enemy/SpitterBelly", "#C39BD3")
    m("enemy/Toxic", "#B4F04A", emission="#62B000")
    m("enemy/Robe", "#2E3052")
    m("enemy/RobeTrim", "#F2C14E")
    m("enemy/CasterSkin", "#7FA3B5")
    m("enemy/Shell", "#23232F")
    m("enemy/ShellShine", "#4B4B66")
    m("enemy/RedEye", "#FF3B3B", emission="#D00000")
    m("enemy/Armour", "#4A4E69")
    m("enemy/ArmourLight", "#8D91AD")
    m("enemy/Fire", "#FF9A3C", emission="#FF5A00")
    m("enemy/Hp", "#FF4040")

    # Heroes.
    m("hero/Skin", "#F2C7A5")
    m("hero/SkinDark", "#B07A55")
    m("hero/Eye", "#FFFFFF")
    m("hero/Pupil", "#1E1E1E")
    m("hero/White", "#F5F7FA")
    m("hero/Black", "#1C1C24")
    # Each hero's palette is its own: no pairing of skin, suit and glow that reads as a known character.
    m("hero/BrawnSkin", "#B08968")
    m("hero/BrawnDark", "#6F4A32")
    m("hero/BrawnShorts", "#2A9D8F")
    m("hero/BrawnHair", "#E76F51")
    m("hero/BrawnGlow", "#FFD08A", emission="#E07A1F", transparent=True, alpha=0.55)
    m("hero/StormArmour", "#C08A3E")
    m("hero/StormDark", "#3E2F5B")
    m("hero/StormCape", "#1B998B")
    m("hero/StormHair", "#EDEDED")
    m("hero/StormHammer", "#8D99AE")
    m("hero/StormHandle", "#6B4226")
    m("hero/StormGlow", "#FFE08A", emission="#F4A300")
    m("hero/VanBlue", "#2D6A4F")
    m("hero/VanRed", "#F77F00")
    m("hero/VanWhite", "#FFF3D6")
    m("hero/VanBrown", "#7A4E2D")
    m("hero/IronSteel", "#C8794A")
    m("hero/IronDark", "#5E3A2A")
    m("hero/IronGlow", "#C6FF7A", emission="#5FB800")
    m("hero/BulRed", "#27408B")
    m("hero/BulGold", "#CFD8DC")
    m("hero/BulGlow", "#FFC48A", emission="#FF7A00")
    m("hero/TitanSkin", "#5C8A8A")
    m("hero/TitanDark", "#2F4F4F")
    m("hero/TitanGold", "#D08C60")
    m("hero/TitanBlue", "#7B2D26")
    m("hero/TitanGem", "#D4FF5F", emission="#7FB800")
    m("hero/VenomBlack", "#3B1F4A")
    m("hero/VenomSheen", "#6B4C7A")
    m("hero/VenomWhite", "#FFE066", emission="#8A6A00")
    m("hero/VenomTongue", "#E0475E")
    m("hero/StalkCoat", "#6B4F3A")
    m("hero/StalkHood", "#B5522B")
    m("hero/StalkLeather", "#3B2A20")
    m("hero/StalkBolt", "#C9E265", emission="#6C9A00")
    m("hero/ZeroBody", "#C9D0DA")
    m("hero/ZeroJoint", "#8C96A5")
    m("hero/ZeroGlow", "#9FF5FF", emission="#2CC6DA")

    # Effect glows used by thrown objects.
    m("hero/ShieldStar", "#FFE8A3", emission="#C98A00")
    m("hero/RepulsorBolt", "#C8FBFF", emission="#26D4F2", transparent=True, alpha=0.85)
    m("hero/TitanOrb", "#E7A1FF", emission="#A22BD9", transparent=True, alpha=0.8)
    m("hero/VenomBall", "#2A2A3A", emission="#4A2050", transparent=True, alpha=0.9)
    m("hero/IronWave", "#D9F1FF", emission="#4AB3FF", transparent=True, alpha=0.6)

    # Pickup and UI-facing props.
    m("props/Pickup", "#FFD54A", emission="#B37B00")


def write():
    for name, d in MATERIALS.items():
        write_json("materials/%s.json" % name, d)
