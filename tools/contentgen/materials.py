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
    m("hero/BrawnSkin", "#5DBB46")
    m("hero/BrawnDark", "#3A7D2C")
    m("hero/BrawnShorts", "#6A3FA0")
    m("hero/BrawnHair", "#23301C")
    m("hero/BrawnGlow", "#9BFF6B", emission="#3FBF1A", transparent=True, alpha=0.55)
    m("hero/StormArmour", "#B8C4D2")
    m("hero/StormDark", "#33415C")
    m("hero/StormCape", "#D7263D")
    m("hero/StormHair", "#F4D35E")
    m("hero/StormHammer", "#8D99AE")
    m("hero/StormHandle", "#6B4226")
    m("hero/StormGlow", "#A8E6FF", emission="#3FA9F5")
    m("hero/VanBlue", "#1F4E9C")
    m("hero/VanRed", "#D62839")
    m("hero/VanWhite", "#F1F1F1")
    m("hero/VanBrown", "#7A4E2D")
    m("hero/IronSteel", "#D5DCE4")
    m("hero/IronDark", "#6C7A89")
    m("hero/IronGlow", "#8FD8FF", emission="#2A9DF4")
    m("hero/BulRed", "#C0262D")
    m("hero/BulGold", "#F2B632")
    m("hero/BulGlow", "#9FF3FF", emission="#18C8E8")
    m("hero/TitanSkin", "#8F5BB5")
    m("hero/TitanDark", "#5B3579")
    m("hero/TitanGold", "#E9B949")
    m("hero/TitanBlue", "#2F4B9C")
    m("hero/TitanGem", "#FF5FA2", emission="#E0115F")
    m("hero/VenomBlack", "#16161F")
    m("hero/VenomSheen", "#3A3A55")
    m("hero/VenomWhite", "#F7F7FF", emission="#6E6E80")
    m("hero/VenomTongue", "#E0475E")
    m("hero/StalkCoat", "#6B4F3A")
    m("hero/StalkHood", "#3F7D4E")
    m("hero/StalkLeather", "#3B2A20")
    m("hero/StalkBolt", "#C9E265", emission="#6C9A00")
    m("hero/ZeroBody", "#C9D0DA")
    m("hero/ZeroJoint", "#8C96A5")
    m("hero/ZeroGlow", "#9FF5FF", emission="#2CC6DA")

    # Effect glows used by thrown objects.
    m("hero/ShieldStar", "#FFFFFF", emission="#C9C9C9")
    m("hero/RepulsorBolt", "#C8FBFF", emission="#26D4F2", transparent=True, alpha=0.85)
    m("hero/TitanOrb", "#E7A1FF", emission="#A22BD9", transparent=True, alpha=0.8)
    m("hero/VenomBall", "#2A2A3A", emission="#4A2050", transparent=True, alpha=0.9)
    m("hero/IronWave", "#D9F1FF", emission="#4AB3FF", transparent=True, alpha=0.6)

    # Pickup and UI-facing props.
    m("props/Pickup", "#FFD54A", emission="#B37B00")


def write():
    for name, d in MATERIALS.items():
        write_json("materials/%s.json" % name, d)
