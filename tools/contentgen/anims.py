"""Animation clips keyed on the shared rig, and the animator controllers of heroes and enemies."""
from common import write_json, r

RIG = "Rig"
HIPS = "Rig/Hips"
TORSO = "Rig/Hips/Torso"
HEAD = "Rig/Hips/Torso/Head"
ARM_L = "Rig/Hips/Torso/ArmL"
ARM_R = "Rig/Hips/Torso/ArmR"
LEG_L = "Rig/Hips/LegL"
LEG_R = "Rig/Hips/LegR"


def track(path, prop, keys, interp="Smooth"):
    return {"path": path, "property": prop, "interpolation": interp,
            "keys": [{"time": r(float(t)), "value": r([float(v) for v in val])} for t, val in keys]}


def clip(length, loop, tracks):
    return {"type": "AnimationClip", "length": length, "loop": loop, "tracks": tracks}


def rot(path, keys, interp="Smooth"):
    return track(path, "Rotation", keys, interp)


def pos(path, keys, interp="Smooth"):
    return track(path, "Position", keys, interp)


def cycle(T, values, n=None):
    """Keys spread evenly over one loop; the first value is repeated at the end so the loop is seamless."""
    n = len(values)
    keys = [(T * i / n, v) for i, v in enumerate(values)]
    keys.append((T, values[0]))
    return keys


def x(a):
    return (a, 0, 0)


def flip(keys):
    """Mirror keys of rotations for the other side: y and z change sign."""
    return [(t, (v[0], -v[1], -v[2])) for t, v in keys]


# ---------------------------------------------------------------- hero clips

def hero_clips():
    c = {}
    c["Idle"] = clip(1.6, True, [
        pos(RIG, cycle(1.6, [(0, 0, 0), (0, 0.03, 0)])),
        rot(TORSO, cycle(1.6, [(2, 0, 0), (4, 0, 0)])),
        rot(HEAD, cycle(1.6, [(0, 0, 0), (-3, 0, 0)])),
        rot(ARM_L, cycle(1.6, [(0, 0, -6), (3, 0, -9)])),
        rot(ARM_R, cycle(1.6, [(0, 0, 6), (3, 0, 9)])),
        rot(LEG_L, cycle(1.6, [(0, 0, -2), (0, 0, -2)])),
        rot(LEG_R, cycle(1.6, [(0, 0, 2), (0, 0, 2)]))])
    T = 0.5
    c["RunForward"] = clip(T, True, [
        pos(RIG, cycle(T, [(0, 0, 0), (0, 0.1, 0), (0, 0, 0), (0, 0.1, 0)])),
        rot(TORSO, cycle(T, [(12, -7, 0), (12, 0, 0), (12, 7, 0), (12, 0, 0)])),
        rot(HEAD, cycle(T, [(-8, 5, 0), (-8, 0, 0), (-8, -5, 0), (-8, 0, 0)])),
        rot(LEG_L, cycle(T, [x(-42), x(0), x(38), x(5)])),
        rot(LEG_R, cycle(T, [x(38), x(5), x(-42), x(0)])),
        rot(ARM_L, cycle(T, [(38, 0, -8), (0, 0, -8), (-45, 0, -8), (0, 0, -8)])),
        rot(ARM_R, cycle(T, [(-45, 0, 8), (0, 0, 8), (38, 0, 8), (0, 0, 8)]))])
    T = 0.56
    c["RunBack"] = clip(T, True, [
        pos(RIG, cycle(T, [(0, 0, 0), (0, 0.07, 0), (0, 0, 0), (0, 0.07, 0)])),
        rot(TORSO, cycle(T, [(-8, 5, 0), (-8, 0, 0), (-8, -5, 0), (-8, 0, 0)])),
        rot(LEG_L, cycle(T, [x(30), x(0), x(-28), x(-5)])),
        rot(LEG_R, cycle(T, [x(-28), x(-5), x(30), x(0)])),
        rot(ARM_L, cycle(T, [(-25, 0, -10), (0, 0, -10), (25, 0, -10), (0, 0, -10)])),
        rot(ARM_R, cycle(T, [(25, 0, 10), (0, 0, 10), (-25, 0, 10), (0, 0, 10)]))])
    T = 0.5
    left = [pos(RIG, cycle(T, [(0, 0, 0), (0, 0.08, 0), (0, 0, 0), (0, 0.08, 0)])),
            rot(TORSO, cycle(T, [(6, -20, 7), (6, -20, 4), (6, -20, 7), (6, -20, 4)])),
            rot(LEG_L, cycle(T, [(-20, 0, -26), (0, 0, -6), (15, 0, 4), (0, 0, -6)])),
            rot(LEG_R, cycle(T, [(15, 0, -4), (0, 0, 6), (-20, 0, 24), (0, 0, 6)])),
            rot(ARM_L, cycle(T, [(20, 0, -18), (0, 0, -14), (-25, 0, -18), (0, 0, -14)])),
            rot(ARM_R, cycle(T, [(-25, 0, 18), (0, 0, 14), (20, 0, 18), (0, 0, 14)]))]
    c["RunLeft"] = clip(T, True, left)
    right = []
    for tr in left:
        t = dict(tr)
        if t["path"] in (LEG_L, LEG_R, ARM_L, ARM_R):
            t["path"] = {LEG_L: LEG_R, LEG_R: LEG_L, ARM_L: ARM_R, ARM_R: ARM_L}[t["path"]]
        if t["property"] == "Rotation":
            t["keys"] = [{"time": k["time"], "value": [k["value"][0], -k["value"][1], -k["value"][2]]} for k in t["keys"]]
        right.append(t)
    c["RunRight"] = clip(T, True, right)

    def both(name, length, right_tracks):
        c[name] = clip(length, False, right_tracks)
        mirrored = []
        for tr in right_tracks:
            t = dict(tr)
            t["path"] = {LEG_L: LEG_R, LEG_R: LEG_L, ARM_L: ARM_R, ARM_R: ARM_L}.get(t["path"], t["path"])
            if t["property"] == "Rotation":
                t["keys"] = [{"time": k["time"], "value": [k["value"][0], -k["value"][1], -k["value"][2]]}
                             for k in t["keys"]]
            mirrored.append(t)
        c[name + "Left"] = clip(length, False, mirrored)

    both("Punch", 0.42, [
        rot(ARM_R, [(0, (0, 0, 8)), (0.08, (40, 0, 12)), (0.15, (-95, 0, 4)), (0.26, (-92, 0, 4)), (0.42, (0, 0, 8))]),
        rot(ARM_L, [(0, (0, 0, -8)), (0.1, (-35, 0, -10)), (0.3, (-30, 0, -10)), (0.42, (0, 0, -8))]),
        rot(TORSO, [(0, (4, 0, 0)), (0.08, (0, -18, 0)), (0.15, (12, 26, 0)), (0.26, (12, 24, 0)), (0.42, (4, 0, 0))]),
        rot(LEG_L, [(0, x(0)), (0.15, x(-22)), (0.3, x(-18)), (0.42, x(0))]),
        rot(LEG_R, [(0, x(0)), (0.15, x(14)), (0.3, x(12)), (0.42, x(0))])])
    both("Throw", 0.5, [
        rot(ARM_R, [(0, (0, 0, 8)), (0.14, (-170, 0, 10)), (0.24, (-62, 0, 4)), (0.34, (-60, 0, 4)), (0.5, (0, 0, 8))]),
        rot(ARM_L, [(0, (0, 0, -8)), (0.14, (-40, 0, -20)), (0.3, (10, 0, -10)), (0.5, (0, 0, -8))]),
        rot(TORSO, [(0, (2, 0, 0)), (0.14, (-12, -14, 0)), (0.24, (18, 18, 0)), (0.34, (16, 16, 0)), (0.5, (2, 0, 0))]),
        rot(LEG_L, [(0, x(0)), (0.2, x(-25)), (0.34, x(-22)), (0.5, x(0))]),
        rot(LEG_R, [(0, x(0)), (0.2, x(16)), (0.34, x(14)), (0.5, x(0))])])
    both("Swipe", 0.36, [
        rot(ARM_R, [(0, (0, 0, 8)), (0.08, (-70, 0, 75)), (0.17, (-85, 0, -35)), (0.24, (-80, 0, -40)), (0.36, (0, 0, 8))]),
        rot(TORSO, [(0, (6, 0, 0)), (0.08, (10, -28, 0)), (0.17, (14, 32, 0)), (0.24, (14, 30, 0)), (0.36, (6, 0, 0))]),
        pos(RIG, [(0, (0, 0, 0)), (0.1, (0, -0.12, 0)), (0.2, (0, 0.05, 0)), (0.36, (0, 0, 0))]),
        rot(LEG_L, [(0, x(0)), (0.12, x(-28)), (0.36, x(0))]),
        rot(LEG_R, [(0, x(0)), (0.12, x(20)), (0.36, x(0))])])
    c["SuperSlam"] = clip(0.66, False, [
        pos(RIG, [(0, (0, 0, 0)), (0.22, (0, 0.55, 0)), (0.34, (0, -0.18, 0)), (0.5, (0, -0.1, 0)), (0.66, (0, 0, 0))]),
        rot(ARM_L, [(0, (0, 0, -8)), (0.22, (-175, 0, -15)), (0.34, (-50, 0, -20)), (0.5, (-45, 0, -20)), (0.66, (0, 0, -8))]),
        rot(ARM_R, [(0, (0, 0, 8)), (0.22, (-175, 0, 15)), (0.34, (-50, 0, 20)), (0.5, (-45, 0, 20)), (0.66, (0, 0, 8))]),
        rot(TORSO, [(0, (2, 0, 0)), (0.22, (-14, 0, 0)), (0.34, (28, 0, 0)), (0.5, (24, 0, 0)), (0.66, (2, 0, 0))]),
        rot(LEG_L, [(0, x(0)), (0.22, (-30, 0, -8)), (0.34, (-20, 0, -14)), (0.66, x(0))]),
        rot(LEG_R, [(0, x(0)), (0.22, (10, 0, 8)), (0.34, (-20, 0, 14)), (0.66, x(0))])])
    c["SuperRaise"] = clip(0.62, False, [
        pos(RIG, [(0, (0, 0, 0)), (0.15, (0, -0.22, 0)), (0.3, (0, 0.35, 0)), (0.46, (0, 0.25, 0)), (0.62, (0, 0, 0))]),
        rot(ARM_L, [(0, (0, 0, -8)), (0.15, (-20, 0, -25)), (0.3, (0, 0, -155)), (0.46, (0, 0, -150)), (0.62, (0, 0, -8))]),
        rot(ARM_R, [(0, (0, 0, 8)), (0.15, (-20, 0, 25)), (0.3, (0, 0, 155)), (0.46, (0, 0, 150)), (0.62, (0, 0, 8))]),
        rot(TORSO, [(0, (2, 0, 0)), (0.15, (18, 0, 0)), (0.3, (-12, 0, 0)), (0.46, (-10, 0, 0)), (0.62, (2, 0, 0))]),
        rot(HEAD, [(0, x(0)), (0.15, x(10)), (0.3, x(-20)), (0.62, x(0))]),
        rot(LEG_L, [(0, x(0)), (0.15, (-25, 0, -6)), (0.3, (0, 0, -16)), (0.62, x(0))]),
        rot(LEG_R, [(0, x(0)), (0.15, (-25, 0, 6)), (0.3, (0, 0, 16)), (0.62, x(0))])])
    c["SuperSpin"] = clip(0.6, False, [
        pos(RIG, [(0, (0, 0, 0)), (0.12, (0, -0.15, 0)), (0.3, (0, 0.3, 0)), (0.6, (0, 0, 0))]),
        rot(HIPS, [(0, (0, 0, 0)), (0.12, (0, -40, 0)), (0.3, (0, 140, 0)), (0.45, (0, 175, 0)), (0.6, (0, 0, 0))]),
        rot(ARM_L, [(0, (0, 0, -8)), (0.12, (-30, 0, -40)), (0.3, (-90, 0, -88)), (0.45, (-80, 0, -85)), (0.6, (0, 0, -8))]),
        rot(ARM_R, [(0, (0, 0, 8)), (0.12, (-30, 0, 40)), (0.3, (-90, 0, 88)), (0.45, (-80, 0, 85)), (0.6, (0, 0, 8))]),
        rot(TORSO, [(0, (2, 0, 0)), (0.12, (20, 0, 0)), (0.3, (10, 0, 0)), (0.6, (2, 0, 0))])])
    c["Die"] = clip(0.75, False, [
        pos(RIG, [(0, (0, 0, 0)), (0.25, (0, -0.2, 0)), (0.55, (0, -0.72, 0)), (0.75, (0, -0.7, 0))]),
        rot(HIPS, [(0, x(0)), (0.25, x(-20)), (0.55, x(-84)), (0.75, x(-88))]),
        rot(TORSO, [(0, x(2)), (0.3, x(-15)), (0.75, x(-6))]),
        rot(HEAD, [(0, x(0)), (0.4, x(-25)), (0.75, x(8))]),
        rot(ARM_L, [(0, (0, 0, -8)), (0.3, (-70, 0, -40)), (0.75, (-20, 0, -70))]),
        rot(ARM_R, [(0, (0, 0, 8)), (0.3, (-70, 0, 40)), (0.75, (-20, 0, 70))]),
        rot(LEG_L, [(0, x(0)), (0.4, x(-30)), (0.75, (-8, 0, -10))]),
        rot(LEG_R, [(0, x(0)), (0.4, x(-10)), (0.75, (-14, 0, 12))])])
    return c


# ---------------------------------------------------------------- enemy clips

def enemy_clips():
    c = {}
    c["Idle"] = clip(1.2, True, [
        pos(RIG, cycle(1.2, [(0, 0, 0), (0, 0.05, 0)])),
        rot(TORSO, cycle(1.2, [(8, 0, 0), (12, 0, 0)])),
        rot(HEAD, cycle(1.2, [(0, -6, 0), (-4, 6, 0)])),
        rot(ARM_L, cycle(1.2, [(-10, 0, -12), (-16, 0, -16)])),
        rot(ARM_R, cycle(1.2, [(-10, 0, 12), (-16, 0, 16)]))])
    T = 0.6
    c["Walk"] = clip(T, True, [
        pos(RIG, cycle(T, [(0, 0, 0), (0, 0.09, 0), (0, 0, 0), (0, 0.09, 0)])),
        rot(TORSO, cycle(T, [(16, -9, 4), (16, 0, 0), (16, 9, -4), (16, 0, 0)])),
        rot(LEG_L, cycle(T, [x(-34), x(0), x(30), x(4)])),
        rot(LEG_R, cycle(T, [x(30), x(4), x(-34), x(0)])),
        rot(ARM_L, cycle(T, [(28, 0, -14), (-5, 0, -14), (-40, 0, -14), (-5, 0, -14)])),
        rot(ARM_R, cycle(T, [(-40, 0, 14), (-5, 0, 14), (28, 0, 14), (-5, 0, 14)]))])
    T = 0.5
    turn = [pos(RIG, cycle(T, [(0, 0, 0), (0, 0.05, 0)])),
            rot(TORSO, cycle(T, [(10, -14, 0), (10, -18, 0)])),
            rot(LEG_L, cycle(T, [(0, 0, -16), (0, 0, -4)])),
            rot(LEG_R, cycle(T, [(0, 0, 4), (0, 0, 16)]))]
    c["TurnLeft"] = clip(T, True, turn)
    c["TurnRight"] = clip(T, True, [dict(tr, keys=[{"time": k["time"], "value": [k["value"][0], -k["value"][1],
                                                                                   -k["value"][2]]}
                                                   for k in tr["keys"]]) if tr["property"] == "Rotation" else tr
                                    for tr in turn])
    c["SwingA"] = clip(0.55, False, [
        rot(ARM_R, [(0, (-10, 0, 12)), (0.16, (-165, 0, 20)), (0.26, (-40, 0, 10)), (0.38, (-35, 0, 10)), (0.55, (-10, 0, 12))]),
        rot(ARM_L, [(0, (-10, 0, -12)), (0.16, (20, 0, -20)), (0.55, (-10, 0, -12))]),
        rot(TORSO, [(0, x(10)), (0.16, (-10, -12, 0)), (0.26, (30, 10, 0)), (0.38, (28, 8, 0)), (0.55, x(10))]),
        pos(RIG, [(0, (0, 0, 0)), (0.16, (0, 0.12, 0)), (0.26, (0, -0.12, 0)), (0.55, (0, 0, 0))])])
    c["SwingB"] = clip(0.55, False, [
        rot(ARM_L, [(0, (-10, 0, -12)), (0.16, (-165, 0, -20)), (0.26, (-40, 0, -10)), (0.38, (-35, 0, -10)), (0.55, (-10, 0, -12))]),
        rot(ARM_R, [(0, (-10, 0, 12)), (0.16, (20, 0, 20)), (0.55, (-10, 0, 12))]),
        rot(TORSO, [(0, x(10)), (0.16, (-10, 12, 0)), (0.26, (30, -10, 0)), (0.38, (28, -8, 0)), (0.55, x(10))]),
        pos(RIG, [(0, (0, 0, 0)), (0.16, (0, 0.12, 0)), (0.26, (0, -0.12, 0)), (0.55, (0, 0, 0))])])
    c["Cast"] = clip(0.6, False, [
        rot(ARM_L, [(0, (-10, 0, -12)), (0.2, (-120, 0, -25)), (0.32, (-85, 0, -8)), (0.45, (-80, 0, -8)), (0.6, (-10, 0, -12))]),
        rot(ARM_R, [(0, (-10, 0, 12)), (0.2, (-120, 0, 25)), (0.32, (-85, 0, 8)), (0.45, (-80, 0, 8)), (0.6, (-10, 0, 12))]),
        rot(TORSO, [(0, x(10)), (0.2, x(-14)), (0.32, x(22)), (0.45, x(20)), (0.6, x(10))]),
        rot(HEAD, [(0, x(0)), (0.2, x(-14)), (0.32, x(8)), (0.6, x(0))]),
        pos(RIG, [(0, (0, 0, 0)), (0.2, (0, 0.08, 0)), (0.32, (0, -0.05, 0)), (0.6, (0, 0, 0))])])
    return c


# ---------------------------------------------------------------- controllers

def param(name, kind):
    return {"name": name, "type": kind}


def cond(p, mode="If"):
    return {"parameter": p, "mode": mode}


def to(state, conds=None, exit_time=None, duration=0.08):
    t = {"to": state, "duration": duration}
    if conds:
        t["conditions"] = conds
    if exit_time is not None:
        t["hasExitTime"] = True
        t["exitTime"] = exit_time
    return t


def hero_controller(first, second, super_, attack_speed=1.0, super_speed=1.0):
    loco = {"name": "Locomotion", "blendTree": {
        "type": "FreeformCartesian2D", "parameter": "Side", "parameterY": "Speed",
        "children": [{"clip": "anim/hero/Idle.json", "position": [0, 0]},
                     {"clip": "anim/hero/RunForward.json", "position": [0, 1]},
                     {"clip": "anim/hero/RunBack.json", "position": [0, -1]},
                     {"clip": "anim/hero/RunLeft.json", "position": [-1, 0]},
                     {"clip": "anim/hero/RunRight.json", "position": [1, 0]}]}}
    strikes = [to("AttackFirst", [cond("Attack_First")], duration=0.04),
               to("AttackSecond", [cond("Attack_Second")], duration=0.04),
               to("Super", [cond("Attack_Super")], duration=0.04)]
    loco["transitions"] = strikes
    states = [loco,
              {"name": "AttackFirst", "clip": "anim/hero/%s.json" % first, "speed": attack_speed,
               "transitions": strikes + [to("Locomotion", exit_time=0.92, duration=0.12)]},
              {"name": "AttackSecond", "clip": "anim/hero/%s.json" % second, "speed": attack_speed,
               "transitions": strikes + [to("Locomotion", exit_time=0.92, duration=0.12)]},
              {"name": "Super", "clip": "anim/hero/%s.json" % super_, "speed": super_speed,
               "transitions": [to("Locomotion", exit_time=0.95, duration=0.15)]},
              {"name": "Die", "clip": "anim/hero/Die.json",
               "transitions": [to("Locomotion", [cond("Restore")], duration=0.3)]}]
    return {"type": "AnimatorController",
            "parameters": [param("Speed", "Float"), param("Side", "Float"), param("Attack_First", "Trigger"),
                           param("Attack_Second", "Trigger"), param("Attack_Super", "Trigger"),
                           param("Die", "Trigger"), param("Restore", "Trigger")],
            "defaultState": "Locomotion", "states": states,
            "anyStateTransitions": [dict(to("Die", [cond("Die")], duration=0.1), canTransitionToSelf=False)]}


def enemy_controller(swing_speed=1.0, cast_speed=1.0, walk_speed=1.0):
    loco = {"name": "Locomotion", "blendTree": {
        "type": "FreeformCartesian2D", "parameter": "Side", "parameterY": "Speed",
        "children": [{"clip": "anim/enemy/Idle.json", "position": [0, 0]},
                     {"clip": "anim/enemy/Walk.json", "position": [0, 1], "timeScale": walk_speed},
                     {"clip": "anim/enemy/TurnLeft.json", "position": [1, 0]},
                     {"clip": "anim/enemy/TurnRight.json", "position": [-1, 0]}]}}
    attacks = [to("SwingA", [cond("CloseAttackFirst")], duration=0.05),
               to("SwingB", [cond("CloseAttackSecond")], duration=0.05),
               to("Cast", [cond("DistanceAttack")], duration=0.05)]
    loco["transitions"] = attacks
    back = to("Locomotion", exit_time=0.95, duration=0.15)
    states = [loco,
              {"name": "SwingA", "clip": "anim/enemy/SwingA.json", "speed": swing_speed, "transitions": attacks + [back]},
              {"name": "SwingB", "clip": "anim/enemy/SwingB.json", "speed": swing_speed, "transitions": attacks + [back]},
              {"name": "Cast", "clip": "anim/enemy/Cast.json", "speed": cast_speed, "transitions": attacks + [back]}]
    return {"type": "AnimatorController",
            "parameters": [param("Speed", "Float"), param("Side", "Float"), param("CanMove", "Bool"),
                           param("CloseAttackFirst", "Trigger"), param("CloseAttackSecond", "Trigger"),
                           param("DistanceAttack", "Trigger")],
            "defaultState": "Locomotion", "states": states}


HERO_CONTROLLERS = {
    "Brawler": ("Punch", "PunchLeft", "SuperSlam", 1.1, 1.0),
    "Heavy": ("Punch", "PunchLeft", "SuperSlam", 0.7, 0.8),
    "Thrower": ("Throw", "ThrowLeft", "SuperRaise", 1.0, 1.0),
    "Slasher": ("Swipe", "SwipeLeft", "SuperSpin", 1.3, 1.1),
    "Caster": ("Punch", "PunchLeft", "SuperRaise", 1.2, 0.9),
}
ENEMY_CONTROLLERS = {"Quick": (1.2, 1.0, 1.3), "Heavy": (0.6, 1.0, 0.8), "Caster": (1.0, 0.8, 0.9)}


def write():
    for name, cl in hero_clips().items():
        write_json("anim/hero/%s.json" % name, cl)
    for name, cl in enemy_clips().items():
        write_json("anim/enemy/%s.json" % name, cl)
    for name, (a, b, s, asp, ssp) in HERO_CONTROLLERS.items():
        write_json("anim/controllers/Hero%s.json" % name, hero_controller(a, b, s, asp, ssp))
    for name, (sw, ca, wk) in ENEMY_CONTROLLERS.items():
        write_json("anim/controllers/Enemy%s.json" % name, enemy_controller(sw, ca, wk))
