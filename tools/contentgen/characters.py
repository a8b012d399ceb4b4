"""Hero and enemy models built from primitives on the shared rig, the heroes' thrown objects and mutagens,
the enemy prefabs with their attack volumes, and the enemy state graphs."""
from common import obj, mesh, nested, ref, renderer, box_collider, sphere_collider, write_json, r
from rig import shape, limb, humanoid, mirror
import materials

S = shape


def eyes(y, z, spread, size, white="hero/Eye", pupil="hero/Pupil"):
    out = []
    for i, sx in enumerate((-1, 1)):
        out.append(S("Eye%d" % i, "sphere", white, (sx * spread, y, z), None, size, shadows=False))
        out.append(S("Pupil%d" % i, "sphere", pupil, (sx * spread, y, z + size * 0.35), None, size * 0.5, shadows=False))
    return out


def feet(mat, w=0.34, l=0.5, y_leg=0.9):
    return S("Foot", "box", mat, (0, -y_leg + 0.1, 0.08), None, (w, 0.2, l))


# ---------------------------------------------------------------- heroes

def brawn():
    leg = 0.85
    return dict(legLen=leg, hipW=0.34, shoulderX=0.82, shoulderY=0.92, armLen=1.0, headY=1.1,
                pelvis=[S("Shorts", "box", "hero/BrawnShorts", (0, 0.02, 0), None, (1.0, 0.42, 0.66)),
                        S("Belt", "box", "hero/BrawnDark", (0, 0.22, 0), None, (1.02, 0.1, 0.68))],
                legL=limb("Leg", "hero/BrawnSkin", leg, 0.46) + [feet("hero/BrawnDark", 0.42, 0.56, leg)],
                legR=limb("Leg", "hero/BrawnSkin", leg, 0.46) + [feet("hero/BrawnDark", 0.42, 0.56, leg)],
                torso=[S("Chest", "sphere", "hero/BrawnSkin", (0, 0.66, 0), None, (1.5, 1.0, 0.92)),
                       S("Belly", "sphere", "hero/BrawnSkin", (0, 0.28, 0.06), None, (1.05, 0.7, 0.78)),
                       S("PecL", "sphere", "hero/BrawnSkin", (-0.3, 0.78, 0.3), None, (0.6, 0.42, 0.34)),
                       S("PecR", "sphere", "hero/BrawnSkin", (0.3, 0.78, 0.3), None, (0.6, 0.42, 0.34)),
                       S("Abs", "box", "hero/BrawnDark", (0, 0.36, 0.38), None, (0.34, 0.34, 0.06)),
                       S("Traps", "sphere", "hero/BrawnSkin", (0, 1.02, -0.05), None, (0.95, 0.32, 0.6))],
                head=[S("Skull", "sphere", "hero/BrawnSkin", (0, 0.2, 0.12), None, (0.5, 0.5, 0.5)),
                      S("Jaw", "box", "hero/BrawnSkin", (0, 0.06, 0.22), None, (0.46, 0.22, 0.34)),
                      S("Brow", "box", "hero/BrawnDark", (0, 0.3, 0.34), None, (0.44, 0.08, 0.1)),
                      S("Hair", "box", "hero/BrawnHair", (0, 0.42, 0.06), (-10, 0, 0), (0.5, 0.14, 0.46))]
                     + eyes(0.22, 0.35, 0.1, 0.08),
                armL=[S("Shoulder", "sphere", "hero/BrawnSkin", (0, -0.05, 0), None, 0.62)] + limb("Arm", "hero/BrawnSkin", 1.0, 0.5),
                armR=[S("Shoulder", "sphere", "hero/BrawnSkin", (0, -0.05, 0), None, 0.62)] + limb("Arm", "hero/BrawnSkin", 1.0, 0.5),
                handL=[S("Fist", "sphere", "hero/BrawnDark", None, None, 0.6)],
                handR=[S("Fist", "sphere", "hero/BrawnDark", None, None, 0.6)])


def stormcaller():
    leg = 0.95
    hammer = obj("Hammer", (0, -0.05, 0.05), (10, 0, 0), children=[
        S("Handle", "cylinder", "hero/StormHandle", (0, -0.25, 0), None, (0.1, 0.6, 0.1)),
        S("Head", "box", "hero/StormHammer", (0, -0.58, 0), (0, 90, 0), (0.5, 0.3, 0.32)),
        S("Rune", "box", "hero/StormGlow", (0, -0.58, 0.17), (0, 0, 0), (0.22, 0.12, 0.02), shadows=False)])
    return dict(legLen=leg, hipW=0.2, shoulderX=0.5, shoulderY=0.72, armLen=0.8, headY=0.86,
                pelvis=[S("Belt", "box", "hero/StormDark", (0, 0.08, 0), None, (0.62, 0.24, 0.42)),
                        S("Buckle", "cylinder", "hero/StormArmour", (0, 0.08, 0.22), (90, 0, 0), (0.16, 0.04, 0.16))],
                legL=limb("Leg", "hero/StormDark", leg, 0.26) + [S("Boot", "box", "hero/StormArmour", (0, -0.72, 0.04), None, (0.3, 0.42, 0.36))],
                legR=limb("Leg", "hero/StormDark", leg, 0.26) + [S("Boot", "box", "hero/StormArmour", (0, -0.72, 0.04), None, (0.3, 0.42, 0.36))],
                torso=[S("Chest", "box", "hero/StormDark", (0, 0.45, 0), None, (0.82, 0.76, 0.46)),
                       S("Plate0", "cylinder", "hero/StormArmour", (-0.19, 0.56, 0.23), (90, 0, 0), (0.26, 0.04, 0.26)),
                       S("Plate1", "cylinder", "hero/StormArmour", (0.19, 0.56, 0.23), (90, 0, 0), (0.26, 0.04, 0.26)),
                       S("Plate2", "cylinder", "hero/StormArmour", (-0.19, 0.28, 0.23), (90, 0, 0), (0.2, 0.04, 0.2)),
                       S("Plate3", "cylinder", "hero/StormArmour", (0.19, 0.28, 0.23), (90, 0, 0), (0.2, 0.04, 0.2)),
                       S("Cape", "box", "hero/StormCape", (0, 0.1, -0.3), (-8, 0, 0), (0.86, 1.35, 0.06)),
                       S("Clasp", "sphere", "hero/StormArmour", (0, 0.78, -0.22), None, (0.86, 0.14, 0.14))],
                head=[S("Face", "sphere", "hero/Skin", (0, 0.2, 0.02), None, (0.4, 0.44, 0.4)),
                      S("Beard", "sphere", "hero/StormHair", (0, 0.04, 0.1), None, (0.3, 0.18, 0.24)),
                      S("Hair", "box", "hero/StormHair", (0, 0.12, -0.14), None, (0.44, 0.42, 0.18)),
                      S("Helm", "sphere", "hero/StormArmour", (0, 0.33, 0), None, (0.46, 0.28, 0.46)),
                      S("WingL", "cone", "hero/StormArmour", (-0.26, 0.36, 0), (0, 0, 60), (0.1, 0.3, 0.16)),
                      S("WingR", "cone", "hero/StormArmour", (0.26, 0.36, 0), (0, 0, -60), (0.1, 0.3, 0.16))]
                     + eyes(0.22, 0.19, 0.08, 0.06),
                armL=limb("Arm", "hero/Skin", 0.8, 0.22) + [S("Pad", "sphere", "hero/StormArmour", (0, -0.02, 0), None, 0.34),
                                                         S("Bracer", "cylinder", "hero/StormArmour", (0, -0.6, 0), None, (0.26, 0.24, 0.26))],
                armR=limb("Arm", "hero/Skin", 0.8, 0.22) + [S("Pad", "sphere", "hero/StormArmour", (0, -0.02, 0), None, 0.34),
                                                         S("Bracer", "cylinder", "hero/StormArmour", (0, -0.6, 0), None, (0.26, 0.24, 0.26))],
                handL=[S("Fist", "sphere", "hero/Skin", None, None, 0.22)],
                handR=[S("Fist", "sphere", "hero/Skin", None, None, 0.22), hammer])


def shield_disc(name="Shield", pos=None, rot=None, scale=1.0):
    s = scale
    return obj(name, pos, rot, children=[
        S("Rim", "cylinder", "hero/VanRed", None, None, (0.9 * s, 0.07, 0.9 * s)),
        S("Band", "cylinder", "hero/VanWhite", (0, 0.012, 0), None, (0.68 * s, 0.07, 0.68 * s)),
        S("Inner", "cylinder", "hero/VanRed", (0, 0.024, 0), None, (0.48 * s, 0.07, 0.48 * s)),
        S("Core", "cylinder", "hero/VanBlue", (0, 0.036, 0), None, (0.3 * s, 0.07, 0.3 * s)),
        S("Star", "box", "hero/ShieldStar", (0, 0.05, 0), (0, 45, 0), (0.16 * s, 0.07, 0.16 * s), shadows=False)])


def vanguard():
    leg = 0.95
    return dict(legLen=leg, hipW=0.2, shoulderX=0.5, shoulderY=0.7, armLen=0.8, headY=0.84,
                pelvis=[S("Belt", "box", "hero/VanBrown", (0, 0.08, 0), None, (0.6, 0.2, 0.4))],
                legL=limb("Leg", "hero/VanBlue", leg, 0.26) + [S("Boot", "box", "hero/VanRed", (0, -0.74, 0.04), None, (0.3, 0.38, 0.36))],
                legR=limb("Leg", "hero/VanBlue", leg, 0.26) + [S("Boot", "box", "hero/VanRed", (0, -0.74, 0.04), None, (0.3, 0.38, 0.36))],
                torso=[S("Chest", "box", "hero/VanBlue", (0, 0.46, 0), None, (0.8, 0.72, 0.44)),
                       S("Stripe0", "box", "hero/VanRed", (0, 0.2, 0.005), None, (0.81, 0.09, 0.45)),
                       S("Stripe1", "box", "hero/VanWhite", (0, 0.11, 0.005), None, (0.81, 0.09, 0.45)),
                       S("Stripe2", "box", "hero/VanRed", (0, 0.02, 0.005), None, (0.78, 0.09, 0.43)),
                       S("Star", "box", "hero/VanWhite", (0, 0.55, 0.23), (0, 0, 45), (0.2, 0.2, 0.03), shadows=False),
                       S("Pack", "box", "hero/VanBrown", (0, 0.42, -0.26), None, (0.5, 0.4, 0.12))],
                head=[S("Face", "sphere", "hero/Skin", (0, 0.18, 0.02), None, (0.4, 0.44, 0.4)),
                      S("Helmet", "sphere", "hero/VanBlue", (0, 0.26, -0.02), None, (0.44, 0.38, 0.44)),
                      S("Mark", "box", "hero/VanWhite", (0, 0.38, 0.17), (-30, 0, 0), (0.1, 0.14, 0.03), shadows=False),
                      S("EarL", "sphere", "hero/VanWhite", (-0.22, 0.24, 0), None, (0.08, 0.14, 0.14)),
                      S("EarR", "sphere", "hero/VanWhite", (0.22, 0.24, 0), None, (0.08, 0.14, 0.14))]
                     + eyes(0.2, 0.19, 0.08, 0.06),
                armL=limb("Arm", "hero/VanBlue", 0.8, 0.22) + [S("Glove", "cylinder", "hero/VanRed", (0, -0.62, 0), None, (0.25, 0.24, 0.25))],
                armR=limb("Arm", "hero/VanBlue", 0.8, 0.22) + [S("Glove", "cylinder", "hero/VanRed", (0, -0.62, 0), None, (0.25, 0.24, 0.25))],
                handL=[S("Fist", "sphere", "hero/VanRed", None, None, 0.22),
                       shield_disc("Shield", (-0.12, 0.2, 0.05), (0, 0, 90))],
                handR=[S("Fist", "sphere", "hero/VanRed", None, None, 0.22)])


def ironclad():
    leg = 1.05
    return dict(legLen=leg, hipW=0.34, shoulderX=0.82, shoulderY=0.98, armLen=1.05, headY=1.12,
                pelvis=[S("Hip", "box", "hero/IronDark", (0, 0.05, 0), None, (0.95, 0.38, 0.6))],
                legL=limb("Leg", "hero/IronSteel", leg, 0.48, "box", "hero/IronDark")
                     + [S("Foot", "box", "hero/IronDark", (0, -leg + 0.1, 0.1), None, (0.5, 0.22, 0.66))],
                legR=limb("Leg", "hero/IronSteel", leg, 0.48, "box", "hero/IronDark")
                     + [S("Foot", "box", "hero/IronDark", (0, -leg + 0.1, 0.1), None, (0.5, 0.22, 0.66))],
                torso=[S("Chest", "box", "hero/IronSteel", (0, 0.62, 0), None, (1.3, 1.0, 0.76)),
                       S("Abs", "box", "hero/IronDark", (0, 0.2, 0.04), None, (0.8, 0.36, 0.66)),
                       S("Bolt0", "sphere", "hero/IronGlow", (-0.32, 0.82, 0.38), None, 0.12, shadows=False),
                       S("Bolt1", "sphere", "hero/IronGlow", (0.32, 0.82, 0.38), None, 0.12, shadows=False),
                       S("Ridge", "box", "hero/IronDark", (0, 0.62, 0.385), None, (0.1, 0.8, 0.04))],
                head=[S("Skull", "box", "hero/IronSteel", (0, 0.2, 0.06), None, (0.42, 0.46, 0.42)),
                      S("Crest", "box", "hero/IronDark", (0, 0.46, 0.02), None, (0.12, 0.12, 0.46)),
                      S("Visor", "box", "hero/IronGlow", (0, 0.24, 0.28), None, (0.32, 0.07, 0.02), shadows=False)],
                armL=[S("Pauldron", "box", "hero/IronDark", (0, 0.0, 0), None, (0.62, 0.36, 0.62))]
                     + limb("Arm", "hero/IronSteel", 1.05, 0.46, "box", "hero/IronDark"),
                armR=[S("Pauldron", "box", "hero/IronDark", (0, 0.0, 0), None, (0.62, 0.36, 0.62))]
                     + limb("Arm", "hero/IronSteel", 1.05, 0.46, "box", "hero/IronDark"),
                handL=[S("Fist", "box", "hero/IronSteel", None, None, 0.52)],
                handR=[S("Fist", "box", "hero/IronSteel", None, None, 0.52)])


def bulwark():
    leg = 0.95
    return dict(legLen=leg, hipW=0.3, shoulderX=0.74, shoulderY=0.86, armLen=0.92, headY=1.02,
                pelvis=[S("Hip", "box", "hero/BulGold", (0, 0.04, 0), None, (0.9, 0.34, 0.56))],
                legL=limb("Leg", "hero/BulRed", leg, 0.44, "capsule", "hero/BulGold")
                     + [S("Boot", "box", "hero/BulRed", (0, -leg + 0.12, 0.08), None, (0.46, 0.26, 0.62))],
                legR=limb("Leg", "hero/BulRed", leg, 0.44, "capsule", "hero/BulGold")
                     + [S("Boot", "box", "hero/BulRed", (0, -leg + 0.12, 0.08), None, (0.46, 0.26, 0.62))],
                torso=[S("Chest", "box", "hero/BulRed", (0, 0.58, 0), None, (1.16, 0.9, 0.74)),
                       S("Abs", "box", "hero/BulGold", (0, 0.22, 0.06), None, (0.7, 0.4, 0.66)),
                       S("Reactor", "cylinder", "hero/BulGlow", (0, 0.66, 0.37), (90, 0, 0), (0.3, 0.04, 0.3), shadows=False),
                       S("ReactorRim", "torus", "hero/BulGold", (0, 0.66, 0.37), (90, 0, 0), (0.36, 0.5, 0.36))],
                head=[S("Helmet", "box", "hero/BulRed", (0, 0.24, 0.02), None, (0.5, 0.52, 0.5)),
                      S("FacePlate", "box", "hero/BulGold", (0, 0.2, 0.24), None, (0.38, 0.36, 0.06)),
                      S("EyeL", "box", "hero/BulGlow", (-0.09, 0.26, 0.28), None, (0.12, 0.04, 0.02), shadows=False),
                      S("EyeR", "box", "hero/BulGlow", (0.09, 0.26, 0.28), None, (0.12, 0.04, 0.02), shadows=False)],
                armL=[S("Pad", "sphere", "hero/BulGold", (0, 0.02, 0), None, 0.62)] + limb("Arm", "hero/BulRed", 0.92, 0.42),
                armR=[S("Pad", "sphere", "hero/BulGold", (0, 0.02, 0), None, 0.62)] + limb("Arm", "hero/BulRed", 0.92, 0.42),
                handL=[S("Fist", "box", "hero/BulGold", None, None, 0.44),
                       S("Palm", "sphere", "hero/BulGlow", (0, -0.2, 0.05), None, 0.22, shadows=False)],
                handR=[S("Fist", "box", "hero/BulGold", None, None, 0.44),
                       S("Palm", "sphere", "hero/BulGlow", (0, -0.2, 0.05), None, 0.22, shadows=False)])


def titan():
    leg = 1.0
    return dict(legLen=leg, hipW=0.32, shoulderX=0.8, shoulderY=0.94, armLen=1.0, headY=1.1,
                pelvis=[S("Skirt", "box", "hero/TitanGold", (0, 0.0, 0), None, (0.95, 0.4, 0.6))],
                legL=limb("Leg", "hero/TitanBlue", leg, 0.46) + [S("Boot", "box", "hero/TitanGold", (0, -leg + 0.2, 0.06), None, (0.48, 0.42, 0.6))],
                legR=limb("Leg", "hero/TitanBlue", leg, 0.46) + [S("Boot", "box", "hero/TitanGold", (0, -leg + 0.2, 0.06), None, (0.48, 0.42, 0.6))],
                torso=[S("Chest", "box", "hero/TitanBlue", (0, 0.6, 0), None, (1.26, 0.96, 0.74)),
                       S("Plate", "box", "hero/TitanGold", (0, 0.66, 0.2), None, (0.9, 0.6, 0.4)),
                       S("Collar", "box", "hero/TitanGold", (0, 1.06, 0), None, (1.0, 0.16, 0.6))],
                head=[S("Skull", "box", "hero/TitanSkin", (0, 0.26, 0.06), None, (0.52, 0.62, 0.5)),
                      S("Chin", "box", "hero/TitanSkin", (0, 0.02, 0.14), None, (0.44, 0.2, 0.36)),
                      S("Groove0", "box", "hero/TitanDark", (-0.1, 0.06, 0.32), None, (0.04, 0.22, 0.03)),
                      S("Groove1", "box", "hero/TitanDark", (0, 0.06, 0.33), None, (0.04, 0.22, 0.03)),
                      S("Groove2", "box", "hero/TitanDark", (0.1, 0.06, 0.32), None, (0.04, 0.22, 0.03)),
                      S("Crest", "box", "hero/TitanGold", (0, 0.58, 0.04), None, (0.16, 0.1, 0.5))]
                     + eyes(0.32, 0.31, 0.11, 0.08),
                armL=[S("Pad", "sphere", "hero/TitanGold", (0, 0.02, 0), None, 0.56)] + limb("Arm", "hero/TitanSkin", 1.0, 0.44),
                armR=[S("Pad", "sphere", "hero/TitanGold", (0, 0.02, 0), None, 0.56)] + limb("Arm", "hero/TitanSkin", 1.0, 0.44),
                handL=[S("Gauntlet", "box", "hero/TitanGold", None, None, (0.56, 0.5, 0.56))]
                      + [S("Gem%d" % i, "sphere", "hero/TitanGem", (-0.2 + i * 0.1, -0.05, 0.28), None, 0.1, shadows=False)
                         for i in range(5)],
                handR=[S("Fist", "sphere", "hero/TitanSkin", None, None, 0.48)])


def venomite():
    leg = 0.9
    claws = lambda: [S("Claw%d" % i, "cone", "hero/VenomWhite", (-0.1 + i * 0.1, -0.22, 0.06), (170, 0, 0), (0.07, 0.26, 0.07), shadows=False)
                     for i in range(3)]
    return dict(legLen=leg, hipW=0.22, shoulderX=0.62, shoulderY=0.72, armLen=1.15, headY=0.9,
                pelvis=[S("Hip", "box", "hero/VenomBlack", (0, 0.04, 0), None, (0.6, 0.3, 0.4))],
                legL=limb("Leg", "hero/VenomBlack", leg, 0.28) + [feet("hero/VenomSheen", 0.3, 0.5, leg)],
                legR=limb("Leg", "hero/VenomBlack", leg, 0.28) + [feet("hero/VenomSheen", 0.3, 0.5, leg)],
                torso=[obj("Hunch", (0, 0, 0), (16, 0, 0), children=[
                           S("Chest", "box", "hero/VenomBlack", (0, 0.5, 0), None, (1.0, 0.78, 0.5)),
                           S("Waist", "box", "hero/VenomBlack", (0, 0.12, 0), None, (0.62, 0.3, 0.4)),
                           S("Emblem", "sphere", "hero/VenomWhite", (0, 0.6, 0.24), None, (0.24, 0.36, 0.05), shadows=False),
                           S("LegA", "box", "hero/VenomWhite", (-0.2, 0.68, 0.245), (0, 0, 40), (0.34, 0.06, 0.03), shadows=False),
                           S("LegB", "box", "hero/VenomWhite", (0.2, 0.68, 0.245), (0, 0, -40), (0.34, 0.06, 0.03), shadows=False),
                           S("Tendril0", "cone", "hero/VenomSheen", (-0.3, 0.8, -0.3), (-130, 0, 20), (0.12, 0.6, 0.12)),
                           S("Tendril1", "cone", "hero/VenomSheen", (0.3, 0.8, -0.3), (-130, 0, -20), (0.12, 0.6, 0.12)),
                           S("Tendril2", "cone", "hero/VenomSheen", (0, 0.55, -0.32), (-110, 0, 0), (0.1, 0.5, 0.1))])],
                head=[S("Skull", "sphere", "hero/VenomBlack", (0, 0.2, 0.12), None, (0.52, 0.5, 0.56)),
                      S("EyeL", "sphere", "hero/VenomWhite", (-0.13, 0.26, 0.34), (0, 0, -30), (0.2, 0.11, 0.06), shadows=False),
                      S("EyeR", "sphere", "hero/VenomWhite", (0.13, 0.26, 0.34), (0, 0, 30), (0.2, 0.11, 0.06), shadows=False),
                      S("Teeth", "box", "hero/VenomWhite", (0, 0.06, 0.36), None, (0.3, 0.08, 0.04), shadows=False),
                      S("Tongue", "capsule", "hero/VenomTongue", (0, 0.0, 0.42), (70, 0, 0), (0.08, 0.1, 0.05), shadows=False)],
                armL=limb("Arm", "hero/VenomBlack", 1.15, 0.24),
                armR=limb("Arm", "hero/VenomBlack", 1.15, 0.24),
                handL=[S("Fist", "sphere", "hero/VenomBlack", None, None, 0.26)] + claws(),
                handR=[S("Fist", "sphere", "hero/VenomBlack", None, None, 0.26)] + claws())


def stalker():
    leg = 0.95
    crossbow = obj("Crossbow", (0, -0.05, 0.16), (-80, 0, 0), children=[
        S("Stock", "box", "hero/StalkLeather", (0, 0, 0.1), None, (0.1, 0.1, 0.6)),
        S("Limbs", "box", "hero/StalkCoat", (0, 0, 0.38), None, (0.7, 0.06, 0.06)),
        S("Bolt", "cylinder", "hero/StalkBolt", (0, 0.04, 0.28), (90, 0, 0), (0.04, 0.3, 0.04), shadows=False)])
    return dict(legLen=leg, hipW=0.19, shoulderX=0.44, shoulderY=0.7, armLen=0.78, headY=0.84,
                pelvis=[S("Belt", "box", "hero/StalkLeather", (0, 0.08, 0), None, (0.56, 0.2, 0.38)),
                        S("Tail", "box", "hero/StalkCoat", (0, -0.28, -0.08), (8, 0, 0), (0.6, 0.6, 0.26))],
                legL=limb("Leg", "hero/StalkLeather", leg, 0.24) + [S("Boot", "box", "hero/StalkLeather", (0, -leg + 0.14, 0.06), None, (0.26, 0.3, 0.42))],
                legR=limb("Leg", "hero/StalkLeather", leg, 0.24) + [S("Boot", "box", "hero/StalkLeather", (0, -leg + 0.14, 0.06), None, (0.26, 0.3, 0.42))],
                torso=[S("Coat", "box", "hero/StalkCoat", (0, 0.44, 0), None, (0.72, 0.78, 0.42)),
                       S("Strap", "box", "hero/StalkLeather", (0, 0.48, 0.01), (0, 0, 40), (0.1, 0.95, 0.44)),
                       S("Quiver", "cylinder", "hero/StalkLeather", (0.18, 0.55, -0.28), (0, 0, 20), (0.2, 0.6, 0.2)),
                       S("Fletch0", "cone", "hero/StalkBolt", (0.26, 0.9, -0.28), (0, 0, 20), (0.08, 0.16, 0.08), shadows=False),
                       S("Fletch1", "cone", "hero/StalkBolt", (0.16, 0.92, -0.3), (0, 0, 20), (0.08, 0.16, 0.08), shadows=False)],
                head=[S("Face", "sphere", "hero/Skin", (0, 0.18, 0.04), None, (0.36, 0.4, 0.36)),
                      S("Hood", "sphere", "hero/StalkHood", (0, 0.22, -0.05), None, (0.46, 0.5, 0.46)),
                      S("HoodTip", "cone", "hero/StalkHood", (0, 0.3, -0.26), (-120, 0, 0), (0.22, 0.3, 0.2)),
                      S("Brim", "box", "hero/StalkHood", (0, 0.38, 0.1), (20, 0, 0), (0.42, 0.08, 0.2)),
                      S("Mask", "box", "hero/StalkHood", (0, 0.1, 0.16), None, (0.34, 0.14, 0.12))]
                     + eyes(0.22, 0.2, 0.07, 0.05),
                armL=limb("Arm", "hero/StalkCoat", 0.78, 0.2),
                armR=limb("Arm", "hero/StalkCoat", 0.78, 0.2),
                handL=[S("Fist", "sphere", "hero/StalkLeather", None, None, 0.2)],
                handR=[S("Fist", "sphere", "hero/StalkLeather", None, None, 0.2), crossbow])


def zero():
    leg = 0.9
    return dict(legLen=leg, hipW=0.2, shoulderX=0.48, shoulderY=0.7, armLen=0.8, headY=0.84,
                pelvis=[S("Hip", "sphere", "hero/ZeroJoint", (0, 0.04, 0), None, (0.56, 0.3, 0.4))],
                legL=limb("Leg", "hero/ZeroBody", leg, 0.24, "capsule", "hero/ZeroJoint"),
                legR=limb("Leg", "hero/ZeroBody", leg, 0.24, "capsule", "hero/ZeroJoint"),
                torso=[S("Chest", "capsule", "hero/ZeroBody", (0, 0.45, 0), None, (0.7, 0.36, 0.42)),
                       S("Core", "sphere", "hero/ZeroGlow", (0, 0.52, 0.19), None, 0.16, shadows=False),
                       S("Neck", "cylinder", "hero/ZeroJoint", (0, 0.82, 0), None, (0.14, 0.12, 0.14))],
                head=[S("Head", "sphere", "hero/ZeroBody", (0, 0.2, 0), None, (0.4, 0.46, 0.42)),
                      S("Visor", "box", "hero/ZeroGlow", (0, 0.24, 0.19), None, (0.28, 0.07, 0.04), shadows=False)],
                armL=limb("Arm", "hero/ZeroBody", 0.8, 0.2, "capsule", "hero/ZeroJoint"),
                armR=limb("Arm", "hero/ZeroBody", 0.8, 0.2, "capsule", "hero/ZeroJoint"),
                handL=[S("Hand", "sphere", "hero/ZeroJoint", None, None, 0.2)],
                handR=[S("Hand", "sphere", "hero/ZeroJoint", None, None, 0.2)])


# Thrown objects: placed on both strike volumes and flown with them.
def thrown(key):
    if key == "Brawn":
        kids = [S("Wave", "sphere", "hero/BrawnGlow", None, None, 1.3, shadows=False),
                S("Core", "sphere", "hero/BrawnDark", None, None, 0.55)]
    elif key == "Stormcaller":
        kids = [obj("Hammer", None, (90, 0, 0), children=[
            S("Handle", "cylinder", "hero/StormHandle", (0, -0.25, 0), None, (0.12, 0.6, 0.12)),
            S("Head", "box", "hero/StormHammer", (0, -0.6, 0), None, (0.55, 0.34, 0.36)),
            S("Spark", "sphere", "hero/StormGlow", (0, -0.6, 0), None, 0.7, shadows=False)])]
    elif key == "Vanguard":
        kids = [shield_disc("Shield", None, None, 1.1)]
    elif key == "Ironclad":
        kids = [S("Wave", "sphere", "hero/IronWave", None, None, (1.6, 1.2, 1.0), shadows=False),
                S("Fist", "box", "hero/IronSteel", None, None, 0.6)]
    elif key == "Bulwark":
        kids = [S("Bolt", "sphere", "hero/RepulsorBolt", None, None, 0.9, shadows=False),
                S("Core", "sphere", "hero/BulGlow", None, None, 0.4, shadows=False)]
    elif key == "Titan":
        kids = [S("Orb", "sphere", "hero/TitanOrb", None, None, 1.1, shadows=False),
                S("Gem", "sphere", "hero/TitanGem", None, None, 0.4, shadows=False)]
    elif key == "Venomite":
        kids = [S("Blob", "sphere", "hero/VenomBall", None, None, (0.9, 0.9, 1.3)),
                S("Fang0", "cone", "hero/VenomWhite", (-0.2, 0, 0.5), (90, 0, 0), (0.12, 0.4, 0.12), shadows=False),
                S("Fang1", "cone", "hero/VenomWhite", (0.2, 0, 0.5), (90, 0, 0), (0.12, 0.4, 0.12), shadows=False)]
    elif key == "Stalker":
        kids = [S("Shaft", "cylinder", "hero/StalkLeather", None, (90, 0, 0), (0.07, 0.6, 0.07)),
                S("Tip", "cone", "hero/StalkBolt", (0, 0, 0.7), (90, 0, 0), (0.16, 0.26, 0.16), shadows=False),
                S("Glow", "sphere", "hero/StalkBolt", (0, 0, 0.2), None, (0.3, 0.3, 0.9), shadows=False)]
    else:
        return None
    p = {"type": "Prefab"}
    p.update(obj("Thrown" + key, children=kids))
    return p


def mutagen(key, color, glow):
    p = {"type": "Prefab"}
    p.update(obj("Mutagen" + key, scale=1.0, children=[
        S("Glass", "capsule", "props/Glass", (0, 0, 0), None, (0.56, 0.42, 0.56), shadows=False),
        S("Liquid", "capsule", "hero/Mutagen" + key, (0, -0.04, 0), None, (0.42, 0.3, 0.42), shadows=False),
        S("Cap", "cylinder", "props/Metal", (0, 0.44, 0), None, (0.4, 0.12, 0.4)),
        S("Base", "cylinder", "props/Metal", (0, -0.44, 0), None, (0.4, 0.1, 0.4)),
        S("Spark", "sphere", "hero/MutagenGlow" + key, (0, 0.04, 0), None, 0.2, shadows=False)]))
    return p


# key, HeroType, display name, model figure, controller, hero colour, glow colour, sounds, fighting values.
# Health is set from the balance runs (tool_balance, docs/balance): every room refills it, so each hero's
# health is what makes it survive about 98 rooms in 100 in the bot's hands, which wins the short levels 1-5
# about 97 times in 100 and the longer ones from 6 on about 94. It differs with how each hero takes damage:
# the quick, short-reach Venomite, who has to stand inside the enemies' blasts to strike, needs the most;
# the ranged Vanguard, Bulwark and Stalker the least.
HEROES = [
    ("Brawn", "Nulk", "Brawn", brawn, "Brawler", "#2A9D8F", "#E07A1F", ("NulkAttack", "NulkSuperAttack"),
     dict(heroHP=285, heroMoveSpeed=8.5, heroRotateSpeed=6, hasTwoAttack=True, normalAttackCount=4,
          attackDuration=0.6, superAttackDuration=0.8, dellayToStartSuper=0.3, superRadius=7, dellayToStartAttack=0.12,
          attackDistance=7, attackSpeed=0.35, attackPower=40, superPower=90, attackPushPower=2, superPushPower=3.5,
          hasObbjectInHand=False, attackObjectOffset=[0.2, 0, 0], superAttackParticleOffset=[0, -0.9, 0])),
    ("Stormcaller", "Thor", "Stormcaller", stormcaller, "Thrower", "#3FA9F5", "#A8E6FF",
     ("NulkBusterAttack", "NulkBusterSuperAttack"),
     dict(heroHP=278, heroMoveSpeed=9.5, heroRotateSpeed=5, hasTwoAttack=False, normalAttackCount=5,
          attackDuration=0.7, superAttackDuration=0.7, dellayToStartSuper=0.35, superRadius=8, dellayToStartAttack=0.15,
          attackDistance=14, attackSpeed=0.45, attackPower=45, superPower=80, attackPushPower=2, superPushPower=3,
          hasObbjectInHand=True, attackObjectOffset=[0.25, 0, 0], superAttackParticleOffset=[0, 0.2, 0])),
    ("Vanguard", "CaptainAmerica", "Vanguard", vanguard, "Thrower", "#1F4E9C", "#D62839",
     ("NulkBusterAttack", "NulkBusterSuperAttack"),
     dict(heroHP=215, heroMoveSpeed=10, heroRotateSpeed=6, hasTwoAttack=False, normalAttackCount=4,
          attackDuration=0.55, superAttackDuration=0.6, dellayToStartSuper=0.25, superRadius=6.5, dellayToStartAttack=0.1,
          attackDistance=11, attackSpeed=0.4, attackPower=36, superPower=70, attackPushPower=2.5, superPushPower=3.5,
          hasObbjectInHand=True, attackObjectOffset=[0, 0, 0], superAttackParticleOffset=[0, -0.5, 0])),
    ("Ironclad", "Collos", "Ironclad", ironclad, "Heavy", "#C9D1D9", "#2A9DF4", ("NulkAttack", "NulkSuperAttack"),
     dict(heroHP=305, heroMoveSpeed=7, heroRotateSpeed=4, hasTwoAttack=False, normalAttackCount=3,
          attackDuration=1.0, superAttackDuration=1.0, dellayToStartSuper=0.45, superRadius=9, dellayToStartAttack=0.25,
          attackDistance=6, attackSpeed=0.3, attackPower=72, superPower=120, attackPushPower=2.5, superPushPower=4,
          hasObbjectInHand=False, attackObjectOffset=[0.3, 0, 0], superAttackParticleOffset=[0, -0.9, 0])),
    ("Bulwark", "NulkBuster", "Bulwark", bulwark, "Caster", "#C0262D", "#18C8E8",
     ("NulkBusterAttack", "NulkBusterSuperAttack"),
     dict(heroHP=218, heroMoveSpeed=9, heroRotateSpeed=6, hasTwoAttack=True, normalAttackCount=6,
          attackDuration=0.4, superAttackDuration=0.8, dellayToStartSuper=0.3, superRadius=7.5, dellayToStartAttack=0.1,
          attackDistance=12, attackSpeed=0.35, attackPower=26, superPower=90, attackPushPower=1.5, superPushPower=3,
          hasObbjectInHand=False, attackObjectOffset=[0.45, 0, 0], superAttackParticleOffset=[0, -0.6, 0])),
    ("Titan", "Vanos", "Titan", titan, "Heavy", "#8F5BB5", "#E0115F", ("NulkAttack", "NulkSuperAttack"),
     dict(heroHP=268, heroMoveSpeed=8, heroRotateSpeed=4.5, hasTwoAttack=False, normalAttackCount=3,
          attackDuration=0.8, superAttackDuration=1.0, dellayToStartSuper=0.5, superRadius=10, dellayToStartAttack=0.2,
          attackDistance=9, attackSpeed=0.4, attackPower=50, superPower=110, attackPushPower=2, superPushPower=4,
          hasObbjectInHand=False, attackObjectOffset=[0.3, 0, 0], superAttackParticleOffset=[0, -0.9, 0])),
    ("Venomite", "Vinom", "Venomite", venomite, "Slasher", "#16161F", "#F7F7FF", ("VinomAttack", "VinomSuperAttack"),
     dict(heroHP=355, heroMoveSpeed=12.5, heroRotateSpeed=8, hasTwoAttack=True, normalAttackCount=6,
          attackDuration=0.3, superAttackDuration=0.5, dellayToStartSuper=0.2, superRadius=6, dellayToStartAttack=0.06,
          attackDistance=5, attackSpeed=0.2, attackPower=22, superPower=60, attackPushPower=1, superPushPower=2.5,
          hasObbjectInHand=False, attackObjectOffset=[0.3, 0, 0], superAttackParticleOffset=[0, -0.8, 0])),
    ("Stalker", "Jager", "Stalker", stalker, "Thrower", "#3F7D4E", "#C9E265", ("VinomAttack", "VinomSuperAttack"),
     dict(heroHP=222, heroMoveSpeed=11.5, heroRotateSpeed=7, hasTwoAttack=False, normalAttackCount=5,
          attackDuration=0.45, superAttackDuration=0.6, dellayToStartSuper=0.25, superRadius=7, dellayToStartAttack=0.08,
          attackDistance=18, attackSpeed=0.35, attackPower=30, superPower=70, attackPushPower=1.5, superPushPower=3,
          hasObbjectInHand=False, attackObjectOffset=[0.2, 0, 0], superAttackParticleOffset=[0, -0.5, 0])),
]
ZERO = ("Subject", "None", "Subject", zero, "Thrower", "#C9D0DA", "#2CC6DA", ("None", "None"),
        dict(heroHP=100, heroMoveSpeed=10, heroRotateSpeed=3, superRadius=5, superAttackParticleOffset=[0, -0.9, 0]))

HELD = {"Stormcaller": "Rig/Hips/Torso/ArmR/HandR/Hammer", "Vanguard": "Rig/Hips/Torso/ArmL/HandL/Shield"}


def hero_prefab(key, spec_fn, controller):
    figure = spec_fn()
    comps = [{"type": "HeroSkinObject"}, {"type": "Animator", "controller": "anim/controllers/Hero%s.json" % controller}]
    if key in HELD:
        comps[0]["objectInHand"] = ref(HELD[key])
    p = {"type": "Prefab"}
    p.update(humanoid("Hero" + key, figure, comps))
    return p


def hero_entry(h, zero_hero=False):
    key, htype, name, spec_fn, ctrl, color, glow, sounds, vals = h
    # A one-handed hero's next wind-up pulls the same hand back to the start: a strike still in flight then
    # stops short of its reach. Its flight must end before the next attack may start.
    if not zero_hero and not vals["hasTwoAttack"] and \
            vals["attackDuration"] + 1e-9 < vals["dellayToStartAttack"] + vals["attackSpeed"]:
        raise ValueError("hero %s: attackDuration %.2f is shorter than dellayToStartAttack + attackSpeed %.2f"
                         % (key, vals["attackDuration"], vals["dellayToStartAttack"] + vals["attackSpeed"]))
    e = {"heroType": htype, "heroName": name}
    if not zero_hero:
        e["heroIcon"] = "ui/baked/heroes/%s.png" % key
        e["mutagenIcon"] = "ui/baked/mutagens/%s.png" % key
        e["mutagenPrefab"] = "prefabs/mutagens/%s.json" % key
        e["attackObject"] = "prefabs/heroes/thrown/%s.json" % key
    e["heroPrefab"] = "prefabs/heroes/%s.json" % key
    e.update(vals)
    e["superAttackParticle"] = "prefabs/effects/super/%s.json" % key
    e["heroAttackSound"], e["heroSuperAttackSound"] = sounds
    return e


def define_materials():
    for key, _, _, _, _, color, glow, *_ in HEROES:
        materials.m("hero/Mutagen" + key, color, emission=color, transparent=True, alpha=0.8)
        materials.m("hero/MutagenGlow" + key, glow, emission=glow)


# ---------------------------------------------------------------- enemies

def grunt():
    leg = 0.55
    return dict(legLen=leg, hipW=0.22, shoulderX=0.5, shoulderY=0.6, armLen=0.62, headY=0.72,
                pelvis=[S("Loin", "box", "enemy/GruntDark", (0, 0, 0), None, (0.62, 0.3, 0.44))],
                legL=limb("Leg", "enemy/GruntSkin", leg, 0.28) + [S("Foot", "box", "enemy/GruntDark", (0, -leg + 0.06, 0.08), None, (0.3, 0.14, 0.42))],
                legR=limb("Leg", "enemy/GruntSkin", leg, 0.28) + [S("Foot", "box", "enemy/GruntDark", (0, -leg + 0.06, 0.08), None, (0.3, 0.14, 0.42))],
                torso=[S("Belly", "sphere", "enemy/GruntSkin", (0, 0.34, 0.02), None, (0.9, 0.78, 0.7))],
                head=[S("Head", "sphere", "enemy/GruntSkin", (0, 0.24, 0.06), None, (0.62, 0.54, 0.56)),
                      S("EarL", "cone", "enemy/GruntSkin", (-0.34, 0.34, 0), (0, 0, 70), (0.14, 0.36, 0.1)),
                      S("EarR", "cone", "enemy/GruntSkin", (0.34, 0.34, 0), (0, 0, -70), (0.14, 0.36, 0.1)),
                      S("Nose", "sphere", "enemy/GruntDark", (0, 0.2, 0.34), None, 0.14),
                      S("Tusk0", "cone", "enemy/Bone", (-0.12, 0.06, 0.3), None, (0.06, 0.14, 0.06), shadows=False),
                      S("Tusk1", "cone", "enemy/Bone", (0.12, 0.06, 0.3), None, (0.06, 0.14, 0.06), shadows=False)]
                     + eyes(0.32, 0.26, 0.13, 0.11, "enemy/Eye", "enemy/Pupil"),
                armL=limb("Arm", "enemy/GruntSkin", 0.62, 0.22),
                armR=limb("Arm", "enemy/GruntSkin", 0.62, 0.22),
                handL=[S("Fist", "sphere", "enemy/GruntSkin", None, None, 0.24)],
                handR=[S("Fist", "sphere", "enemy/GruntSkin", None, None, 0.24),
                       obj("Club", (0, 0, 0.05), (70, 0, 0), children=[
                           S("Shaft", "cylinder", "enemy/Club", (0, 0.3, 0), None, (0.12, 0.6, 0.12)),
                           S("Knob", "sphere", "enemy/Club", (0, 0.66, 0), None, (0.3, 0.36, 0.3))])])


def brute():
    leg = 0.75
    return dict(legLen=leg, hipW=0.36, shoulderX=0.9, shoulderY=0.9, armLen=1.05, headY=1.05,
                pelvis=[S("Loin", "box", "enemy/BruteSkin", (0, 0, 0), None, (1.0, 0.4, 0.7))],
                legL=limb("Leg", "enemy/BruteSkin", leg, 0.48) + [S("Foot", "box", "enemy/Bone", (0, -leg + 0.08, 0.1), None, (0.46, 0.18, 0.56))],
                legR=limb("Leg", "enemy/BruteSkin", leg, 0.48) + [S("Foot", "box", "enemy/Bone", (0, -leg + 0.08, 0.1), None, (0.46, 0.18, 0.56))],
                torso=[S("Chest", "sphere", "enemy/BruteSkin", (0, 0.6, 0), None, (1.6, 1.2, 1.0)),
                       S("Belly", "sphere", "enemy/BruteBelly", (0, 0.42, 0.28), None, (0.9, 0.8, 0.5)),
                       S("Hump", "sphere", "enemy/BruteSkin", (0, 0.95, -0.25), None, (1.0, 0.6, 0.6))],
                head=[S("Head", "box", "enemy/BruteSkin", (0, 0.12, 0.3), None, (0.55, 0.45, 0.5)),
                      S("HornL", "cone", "enemy/Bone", (-0.28, 0.36, 0.3), (0, 0, 35), (0.16, 0.5, 0.16)),
                      S("HornR", "cone", "enemy/Bone", (0.28, 0.36, 0.3), (0, 0, -35), (0.16, 0.5, 0.16)),
                      S("Jaw", "box", "enemy/BruteBelly", (0, -0.04, 0.5), None, (0.5, 0.16, 0.16))]
                     + eyes(0.2, 0.55, 0.13, 0.1, "enemy/Eye", "enemy/Pupil"),
                armL=[S("Shoulder", "sphere", "enemy/BruteSkin", None, None, 0.7)] + limb("Arm", "enemy/BruteSkin", 1.05, 0.55),
                armR=[S("Shoulder", "sphere", "enemy/BruteSkin", None, None, 0.7)] + limb("Arm", "enemy/BruteSkin", 1.05, 0.55),
                handL=[S("Fist", "sphere", "enemy/BruteBelly", None, None, 0.66)],
                handR=[S("Fist", "sphere", "enemy/BruteBelly", None, None, 0.66)])


def spitter():
    # A slug on stubby legs: the body sits on the hips, the head is a big mouth.
    leg = 0.35
    return dict(legLen=leg, hipW=0.3, shoulderX=0.48, shoulderY=0.45, armLen=0.4, headY=0.7,
                pelvis=[S("Tail", "sphere", "enemy/SpitterSkin", (0, 0.1, -0.45), None, (0.8, 0.5, 1.0))],
                legL=[S("Stub", "sphere", "enemy/SpitterSkin", (0, -0.18, 0), None, (0.3, 0.36, 0.3))],
                legR=[S("Stub", "sphere", "enemy/SpitterSkin", (0, -0.18, 0), None, (0.3, 0.36, 0.3))],
                torso=[S("Body", "sphere", "enemy/SpitterSkin", (0, 0.32, 0), None, (1.0, 0.9, 1.0)),
                       S("Belly", "sphere", "enemy/SpitterBelly", (0, 0.28, 0.22), None, (0.7, 0.6, 0.6)),
                       S("Spot0", "sphere", "enemy/Toxic", (-0.3, 0.6, -0.2), None, 0.18, shadows=False),
                       S("Spot1", "sphere", "enemy/Toxic", (0.25, 0.66, -0.1), None, 0.14, shadows=False)],
                head=[S("Head", "sphere", "enemy/SpitterSkin", (0, 0.14, 0.1), None, (0.7, 0.6, 0.7)),
                      S("Mouth", "cylinder", "enemy/Toxic", (0, 0.06, 0.42), (90, 0, 0), (0.34, 0.12, 0.26), shadows=False),
                      S("StalkL", "cylinder", "enemy/SpitterSkin", (-0.16, 0.46, 0.05), (0, 0, 15), (0.08, 0.3, 0.08)),
                      S("StalkR", "cylinder", "enemy/SpitterSkin", (0.16, 0.46, 0.05), (0, 0, -15), (0.08, 0.3, 0.08))]
                     + eyes(0.62, 0.1, 0.2, 0.14, "enemy/Eye", "enemy/Pupil"),
                armL=[S("Fin", "sphere", "enemy/SpitterBelly", (0, -0.15, 0), None, (0.18, 0.4, 0.3))],
                armR=[S("Fin", "sphere", "enemy/SpitterBelly", (0, -0.15, 0), None, (0.18, 0.4, 0.3))],
                handL=[], handR=[])


def caster():
    leg = 0.7
    return dict(legLen=leg, hipW=0.16, shoulderX=0.42, shoulderY=0.72, armLen=0.75, headY=0.86,
                pelvis=[S("Robe", "cone", "enemy/Robe", (0, -0.22, 0), None, (1.0, 1.1, 1.0)),
                        S("Hem", "torus", "enemy/RobeTrim", (0, -0.74, 0), None, (1.0, 1, 1.0))],
                legL=[], legR=[],
                torso=[S("Chest", "box", "enemy/Robe", (0, 0.42, 0), None, (0.7, 0.8, 0.46)),
                       S("Sash", "box", "enemy/RobeTrim", (0, 0.42, 0.01), (0, 0, 30), (0.12, 0.9, 0.48)),
                       S("Collar", "torus", "enemy/RobeTrim", (0, 0.82, 0), None, (0.6, 1.0, 0.6))],
                head=[S("Face", "sphere", "enemy/CasterSkin", (0, 0.16, 0.04), None, (0.38, 0.42, 0.38)),
                      S("Hood", "cone", "enemy/Robe", (0, 0.34, -0.04), (-10, 0, 0), (0.56, 0.7, 0.56)),
                      S("Gem", "sphere", "fx/CasterOrb", (0, 0.42, 0.22), None, 0.1, shadows=False)]
                     + eyes(0.2, 0.2, 0.08, 0.07, "fx/CasterOrb", "enemy/Pupil"),
                armL=[S("Sleeve", "cone", "enemy/Robe", (0, -0.38, 0), (180, 0, 0), (0.34, 0.8, 0.34))],
                armR=[S("Sleeve", "cone", "enemy/Robe", (0, -0.38, 0), (180, 0, 0), (0.34, 0.8, 0.34))],
                handL=[S("Hand", "sphere", "enemy/CasterSkin", None, None, 0.16)],
                handR=[S("Hand", "sphere", "enemy/CasterSkin", None, None, 0.16),
                       obj("Staff", (0, 0, 0.04), (60, 0, 0), children=[
                           S("Pole", "cylinder", "enemy/Club", (0, 0.3, 0), None, (0.07, 1.6, 0.07)),
                           S("Orb", "sphere", "fx/CasterOrb", (0, 1.14, 0), None, 0.26, shadows=False)])])


def runner():
    # A low beetle: legs splay, the shell covers everything.
    leg = 0.45
    spikes = [S("Spike%d" % i, "cone", "enemy/ShellShine", (-0.3 + 0.3 * (i % 3), 0.62, -0.2 + 0.25 * (i // 3)),
                (-30, 0, 0), (0.12, 0.3, 0.12)) for i in range(6)]
    return dict(legLen=leg, hipW=0.3, shoulderX=0.42, shoulderY=0.26, armLen=0.45, headY=0.22,
                pelvis=[], legL=limb("Leg", "enemy/Shell", leg, 0.14), legR=limb("Leg", "enemy/Shell", leg, 0.14),
                torso=[S("Shell", "sphere", "enemy/Shell", (0, 0.28, -0.1), None, (0.95, 0.62, 1.2)),
                       S("Sheen", "sphere", "enemy/ShellShine", (0, 0.4, -0.05), None, (0.6, 0.3, 0.8))] + spikes,
                head=[S("Head", "sphere", "enemy/Shell", (0, 0.04, 0.5), None, (0.5, 0.4, 0.5)),
                      S("MandL", "cone", "enemy/Bone", (-0.14, -0.02, 0.78), (90, 20, 0), (0.08, 0.3, 0.08)),
                      S("MandR", "cone", "enemy/Bone", (0.14, -0.02, 0.78), (90, -20, 0), (0.08, 0.3, 0.08)),
                      S("EyeL", "sphere", "enemy/RedEye", (-0.13, 0.1, 0.72), None, 0.12, shadows=False),
                      S("EyeR", "sphere", "enemy/RedEye", (0.13, 0.1, 0.72), None, 0.12, shadows=False)],
                armL=limb("Arm", "enemy/Shell", 0.45, 0.12), armR=limb("Arm", "enemy/Shell", 0.45, 0.12),
                handL=[], handR=[])


def brander():
    leg = 0.8
    torch = obj("Brand", (0, 0, 0.05), (75, 0, 0), children=[
        S("Pole", "cylinder", "enemy/Club", (0, 0.4, 0), None, (0.12, 0.9, 0.12)),
        S("Cage", "cylinder", "enemy/Armour", (0, 0.86, 0), None, (0.3, 0.16, 0.3)),
        S("Flame", "cone", "enemy/Fire", (0, 1.1, 0), None, (0.34, 0.5, 0.34), shadows=False),
        S("Ember", "sphere", "enemy/Fire", (0, 0.95, 0), None, 0.3, shadows=False)])
    return dict(legLen=leg, hipW=0.26, shoulderX=0.66, shoulderY=0.8, armLen=0.85, headY=0.98,
                pelvis=[S("Plates", "box", "enemy/Armour", (0, 0, 0), None, (0.8, 0.36, 0.56))],
                legL=limb("Leg", "enemy/Armour", leg, 0.34, "box", "enemy/ArmourLight"),
                legR=limb("Leg", "enemy/Armour", leg, 0.34, "box", "enemy/ArmourLight"),
                torso=[S("Chest", "box", "enemy/Armour", (0, 0.52, 0), None, (1.05, 0.86, 0.66)),
                       S("Chestplate", "box", "enemy/ArmourLight", (0, 0.56, 0.3), None, (0.7, 0.6, 0.1)),
                       S("Brazier", "cylinder", "enemy/Fire", (0, 0.98, -0.28), None, (0.4, 0.2, 0.4), shadows=False)],
                head=[S("Helm", "box", "enemy/Armour", (0, 0.22, 0.04), None, (0.5, 0.5, 0.5)),
                      S("Slit", "box", "enemy/Fire", (0, 0.26, 0.295), None, (0.34, 0.06, 0.02), shadows=False),
                      S("Crest", "cone", "enemy/Fire", (0, 0.56, 0), None, (0.2, 0.3, 0.4), shadows=False)],
                armL=[S("Pad", "box", "enemy/ArmourLight", None, None, (0.5, 0.3, 0.5))] + limb("Arm", "enemy/Armour", 0.85, 0.3),
                armR=[S("Pad", "box", "enemy/ArmourLight", None, None, (0.5, 0.3, 0.5))] + limb("Arm", "enemy/Armour", 0.85, 0.3),
                handL=[S("Fist", "box", "enemy/ArmourLight", None, None, 0.3)],
                handR=[S("Fist", "box", "enemy/ArmourLight", None, None, 0.3), torch])


# Enemy hits were doubled with the heroes' health lowered to match, so a fight costs whole slices of the bar and
# a crowded room (Corners, Pillars) can end a run; see docs/balance. A shooter stops to fire a little beyond a
# melee hero's strike (7 units, landing about 9.3 out with the hand's start and both radii), so standing still against one loses, but
# its reach stays well inside the smallest room seen from the battle camera: a hero who walks up always
# finds it on screen, and the cover beside it breaks the line of fire.
# key, EnemyType, model, controller, distance attacker, start state, blast material, bolt material, unit values,
# model scale
ENEMIES = [
    ("Grunt", "CloseCombatOne", grunt, "Quick", False, "ai/Stand.json", "fx/EnemyBlast", "fx/EnemyBolt",
     dict(enemyHP=90, enemySpeed=6, enemyRotateSpeed=8, detectDistance=30, attackDuration=1.2, attackRadius=4,
          dellayToStartAttack=0.25, attackDistance=2, switchToAttackDistance=2.6, attackSpeed=0.5, attackPower=32,
          enemyAttackSound="Enemy_06_attack"), 1.0),
    ("Brute", "CloseCombatTwo", brute, "Heavy", False, "ai/Stand.json", "fx/EnemyBlast", "fx/EnemyBolt",
     dict(enemyHP=260, enemySpeed=4, enemyRotateSpeed=4, detectDistance=35, attackDuration=2.0, attackRadius=6,
          dellayToStartAttack=0.5, attackDistance=2, switchToAttackDistance=3.5, attackSpeed=0.5, attackPower=68,
          enemyAttackSound="Enemy_05_attack"), 1.0),
    ("Spitter", "DistanceCombatOne", spitter, "Quick", True, "ai/Stand.json", "fx/EnemyBlast", "fx/EnemyBolt",
     dict(enemyHP=70, enemySpeed=5, enemyRotateSpeed=6, detectDistance=32, attackDuration=1.8, attackRadius=2,
          dellayToStartAttack=0.35, attackDistance=12, switchToAttackDistance=11, attackSpeed=0.7, attackPower=26,
          enemyAttackSound="Enemy_04_attack"), 1.0),
    ("Caster", "DistanceCombatTwo", caster, "Caster", True, "ai/Watch.json", "fx/EnemyBlast", "fx/CasterOrb",
     dict(enemyHP=85, enemySpeed=3, enemyRotateSpeed=5, detectDistance=40, attackDuration=2.2, attackRadius=2,
          dellayToStartAttack=0.5, attackDistance=13, switchToAttackDistance=12, attackSpeed=0.9, attackPower=36,
          enemyAttackSound="Enemy_03_attack"), 1.0),
    ("Runner", "CloseCombatThird", runner, "Quick", False, "ai/Charge.json", "fx/EnemyBlast", "fx/EnemyBolt",
     dict(enemyHP=60, enemySpeed=12, enemyRotateSpeed=14, detectDistance=45, attackDuration=0.8, attackRadius=3,
          dellayToStartAttack=0.1, attackDistance=2, switchToAttackDistance=2.2, attackSpeed=0.5, attackPower=20,
          enemyAttackSound="Enemy_01_attack"), 1.0),
    ("Brander", "Brander", brander, "Heavy", False, "ai/Stand.json", "fx/EnemyBlast", "fx/FireBolt",
     dict(enemyHP=200, enemySpeed=5, enemyRotateSpeed=5, detectDistance=30, attackDuration=2.4, attackRadius=8,
          dellayToStartAttack=0.6, attackDistance=2, switchToAttackDistance=4.5, attackSpeed=0.5, attackPower=60,
          enemyAttackSound="Enemy_06_attack"), 1.0),
]


def hp_bar(name, width, height=24, color="#F0364A"):
    """The bar above a character: a slider whose fill spans its track, on the character's world-space canvas
    (set up by the caller); the fill is found at <name>/FillArea/Fill. Pill ends are rounded to half the
    bar's height (the sprite's 46-pixel borders scaled down)."""
    pill = "ui/sprites/Pill.json"
    fill = {"name": "Fill", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": color, "sprite": pill, "imageType": "Sliced", "raycastTarget": False,
         "pixelsPerUnitMultiplier": round((height - 6) / 2 / 46, 3)}]}
    area = {"name": "FillArea", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-6, -6]}],
        "children": [fill]}
    return {"name": name, "components": [
        {"type": "RectTransform", "sizeDelta": [width, height]},
        {"type": "Image", "color": "#0B1230D9", "sprite": pill, "imageType": "Sliced", "raycastTarget": False,
         "pixelsPerUnitMultiplier": round(height / 2 / 46, 3)},
        {"type": "Slider", "interactable": False, "transition": "None", "fillRect": None, "value": 1}],
        "children": [area]}


def enemy_prefab(e):
    key, etype, model_fn, ctrl, distance, start, blast, bolt, vals, scale = e
    figure = model_fn()
    model = humanoid("Model", figure, [{"type": "Animator", "controller": "anim/controllers/Enemy%s.json" % ctrl}])
    model["transform"] = {"position": [0, -1, 0]}
    if scale != 1.0:
        model["transform"]["scale"] = scale
    trig = {"type": "EnemyAttackTrigger", "enemyController": ref(".")}
    close = obj("CloseTrigger", (0, 0, 0.3), comps=[sphere_collider(0.5, trigger=True), trig],
                children=[mesh("Blast", "sphere", blast, None, None, 1.0, shadows=False)])
    shot = obj("DistanceTrigger", comps=[sphere_collider(0.55, trigger=True), dict(trig)],
               children=[mesh("Bolt", "sphere", bolt, None, None, 0.7, shadows=False),
                         mesh("Trail", "sphere", bolt, (0, 0, -0.45), None, (0.4, 0.4, 0.8), shadows=False)])
    triggers = obj("Triggers", (0, 0.1, 0.8), children=[obj("DistanceContainer", children=[shot]), close])
    body = obj("Body", children=[model, triggers])
    bar = hp_bar("HPBar", 160)
    bar["components"][2]["fillRect"] = ref("UI/HPBar/FillArea/Fill")
    # A world-space canvas, 100 units a world unit, turned to the camera and drawn over the scene.
    ui = obj("UI", (0, 1.9 if key not in ("Brute", "Brander") else 2.4, 0), scale=0.01, children=[bar], comps=[
        {"type": "RectTransform", "sizeDelta": [170, 30]}, {"type": "Canvas", "renderMode": "WorldSpace"}])
    comp = {"type": "EnemyController", "enemiesStorageSO": "data/EnemiesStorage.json",
            "dependencyContainerSO": "data/DependencyContainer.json", "enemyType": etype,
            "isDistanceAttacker": distance, "admissibleAngleOfAttack": 8 if distance else 12,
            "enemyBody": ref("Body"), "characterController": ref("."), "currentState": start,
            "remainState": "ai/Remain.json", "triggersContainer": ref("Body/Triggers"),
            "distanceTriggerContainer": ref("Body/Triggers/DistanceContainer"),
            "distanceTrigger": ref("Body/Triggers/DistanceContainer/DistanceTrigger"),
            "closeTrigger": ref("Body/Triggers/CloseTrigger"), "pushPower": 10, "enemyUI": ref("UI"),
            "enemyHPSlider": ref("UI/HPBar")}
    radius = {"Brute": 0.8, "Brander": 0.7, "Runner": 0.6, "Spitter": 0.65}.get(key, 0.55)
    p = {"type": "Prefab"}
    p.update(obj(key, tag="Enemy", comps=[
        {"type": "CharacterController", "radius": radius, "height": 2, "stepOffset": 0.3, "slopeLimit": 45},
        comp], children=[body, ui]))
    return p


def enemies_storage():
    units = []
    for key, etype, *_rest in ENEMIES:
        vals = _rest[-2]
        u = {"enemyType": etype}
        u.update(vals)
        units.append(u)
    return {"type": "EnemiesStorage", "enemyUnits": units}


def state_graphs():
    """Three graphs: stand-chase-strike (most), watch-shoot (a caster that never walks), charge-bite (a runner
    that hunts from the moment it wakes). The remain state keeps an enemy where it is."""
    A = "ai/actions/%s.json"
    D = "ai/decisions/%s.json"
    out = {
        "ai/actions/Patrol.json": {"type": "EnemyPatrolAction"},
        "ai/actions/Chase.json": {"type": "EnemyChaseAction"},
        "ai/actions/Attack.json": {"type": "EnemyAttackAction"},
        "ai/decisions/Look.json": {"type": "EnemyLookDecision"},
        "ai/decisions/OutOfSight.json": {"type": "EnemyPatrolDecision"},
        "ai/decisions/InRange.json": {"type": "EnemyAttackDecision"},
        "ai/decisions/Relocate.json": {"type": "EnemyRelocateDecision"},
        "ai/Remain.json": {"type": "EnemyState", "sceneGizmoColor": [0.5, 0.5, 0.5, 1]},
    }

    def state(actions, transitions, color):
        return {"type": "EnemyState", "enemyAction": [A % a for a in actions],
                "transitions": [{"decision": D % d, "trueState": t, "falseState": f} for d, t, f in transitions],
                "sceneGizmoColor": color}

    rem = "ai/Remain.json"
    out["ai/Stand.json"] = state(["Patrol"], [("Look", "ai/Chase.json", rem)], [0.2, 0.8, 0.2, 1])
    out["ai/Chase.json"] = state(["Chase"], [("InRange", "ai/Strike.json", rem), ("OutOfSight", "ai/Stand.json", rem)],
                                 [0.9, 0.7, 0.1, 1])
    out["ai/Strike.json"] = state(["Attack"], [("InRange", rem, "ai/Chase.json")], [0.9, 0.2, 0.2, 1])
    out["ai/Watch.json"] = state(["Patrol"], [("Look", "ai/Shoot.json", rem)], [0.2, 0.6, 0.9, 1])
    out["ai/Shoot.json"] = state(["Attack"], [("OutOfSight", "ai/Watch.json", rem)], [0.5, 0.2, 0.9, 1])
    out["ai/Charge.json"] = state(["Chase"], [("InRange", "ai/Bite.json", rem)], [1.0, 0.5, 0.0, 1])
    out["ai/Bite.json"] = state(["Attack"], [("InRange", rem, "ai/Charge.json"), ("Relocate", "ai/Stand.json", rem)],
                                [0.8, 0.0, 0.3, 1])
    return out


def write():
    for h in HEROES + [ZERO]:
        key, _, _, spec_fn, ctrl, *_ = h
        write_json("prefabs/heroes/%s.json" % key, hero_prefab(key, spec_fn, ctrl))
    for h in HEROES:
        key, _, _, _, _, color, glow, *_ = h
        write_json("prefabs/heroes/thrown/%s.json" % key, thrown(key))
        write_json("prefabs/mutagens/%s.json" % key, mutagen(key, color, glow))
    for e in ENEMIES:
        write_json("prefabs/enemies/%s.json" % e[0], enemy_prefab(e))
    write_json("data/EnemiesStorage.json", enemies_storage())
    for path, d in state_graphs().items():
        write_json(path, d)


def skins_storage():
    return {"type": "SkinsStorage", "playerStorageSO": "data/PlayerStorage.json",
            "heroes": [hero_entry(h) for h in HEROES], "zeroHero": hero_entry(ZERO, zero_hero=True)}
