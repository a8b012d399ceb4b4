"""Particle effects: one template per requested ParticleType, each hero's super attack, the mutation machine's
work and finish effects, and the upgrade celebration. One system per effect: Play() starts only its own."""
from common import obj, write_json, hex_color, r


def curve(*pts):
    """A float curve through (time, value) points with flat tangents."""
    keys = []
    for i, (t, v) in enumerate(pts):
        if 0 < i < len(pts) - 1:
            slope = (pts[i + 1][1] - pts[i - 1][1]) / (pts[i + 1][0] - pts[i - 1][0])
        elif len(pts) > 1:
            a, b = (pts[0], pts[1]) if i == 0 else (pts[-2], pts[-1])
            slope = (b[1] - a[1]) / (b[0] - a[0])
        else:
            slope = 0
        keys.append({"time": t, "value": v, "inTangent": r(slope), "outTangent": r(slope)})
    return {"keys": keys}


def gradient(*pts):
    return {"keys": [{"time": t, "color": c} for t, c in pts]}


def system(duration, lifetime, speed, size, color, color2=None, burst=0, rate=0, shape="Sphere", radius=0.5,
           angle=25, gravity=0.0, additive=False, shrink=True, fade=True, grow=None, loop=False, space="World",
           max_particles=None, rotation=(0, 360), spin=(0, 0), box=None, shell=False, play_on_awake=False,
           bursts=None, delay=(0, 0), unscaled=False):
    ps = {"type": "ParticleSystem", "duration": duration, "looping": loop, "playOnAwake": play_on_awake,
          "startDelay": list(delay), "startLifetime": list(lifetime), "startSpeed": list(speed),
          "startSize": list(size), "startRotation": list(rotation), "angularVelocity": list(spin),
          "gravityModifier": gravity, "simulationSpace": space, "additive": additive, "rateOverTime": rate,
          "shape": shape, "radius": radius, "angle": angle, "emitFromShell": shell, "useUnscaledTime": unscaled}
    if color2:
        ps["startColorMode"] = "RandomBetweenTwoColors"
        ps["startColor"] = hex_color(color)
        ps["startColor2"] = hex_color(color2)
    else:
        ps["startColor"] = hex_color(color)
    if box:
        ps["boxSize"] = list(box)
    all_bursts = list(bursts or [])
    if burst:
        all_bursts.insert(0, {"time": 0, "count": burst})
    if all_bursts:
        ps["bursts"] = all_bursts
    n = max_particles or max(16, int((burst + sum(b["count"] * b.get("cycles", 1) for b in (bursts or []))
                                      + rate * lifetime[1]) * 1.3) + 4)
    ps["maxParticles"] = n
    if grow is not None:
        ps["sizeOverLifetimeEnabled"] = True
        ps["sizeOverLifetime"] = curve(*grow)
    elif shrink:
        ps["sizeOverLifetimeEnabled"] = True
        ps["sizeOverLifetime"] = curve((0, 1), (1, 0.1))
    if fade:
        ps["colorOverLifetimeEnabled"] = True
        ps["colorOverLifetime"] = gradient((0, [1, 1, 1, 1]), (0.6, [1, 1, 1, 0.85]), (1, [1, 1, 1, 0]))
    return ps


def pooled(name, ptype, ps, rot=None):
    p = {"type": "Prefab"}
    p.update(obj(name, rot=rot, comps=[ps, {"type": "ParticleObject", "particleType": ptype, "particleEffect": {"object": "."}}]))
    return p


def plain(name, ps, rot=None, pos=None):
    p = {"type": "Prefab"}
    p.update(obj(name, pos=pos, rot=rot, comps=[ps]))
    return p


POOLED = {
    "Hit": system(0.35, (0.18, 0.38), (6, 12), (0.3, 0.6), "#FFC21A", "#FF5A36", burst=18, radius=0.35,
                  gravity=0.6),
    "EnemyDie": system(0.9, (0.45, 0.8), (3, 7), (0.5, 1.0), "#9B5CFF", "#FF5C9A", burst=30, shape="Hemisphere",
                       radius=0.7, gravity=-0.2, grow=((0, 0.7), (0.4, 1.1), (1, 0.1))),
    "BoxDestroy": system(0.8, (0.45, 0.85), (5, 9), (0.25, 0.55), "#D99A55", "#7E4B22", burst=22, shape="Hemisphere",
                         radius=0.5, gravity=2.2, spin=(-360, 360)),
    "PickUpDiamond": system(0.8, (0.4, 0.8), (1.5, 4.5), (0.2, 0.45), "#FFD23F", "#FF9F1C", burst=26, radius=0.6,
                            gravity=-0.35),
    "EnemySpown": system(0.8, (0.45, 0.8), (3, 6.5), (0.3, 0.65), "#A05CFF", "#3FD0E8", burst=32, shape="Cone",
                         radius=1.1, angle=8, shell=True),
}

# Each hero's super attack: colours and shapes that read as the hero's own.
SUPERS = {
    "Brawn": system(0.8, (0.3, 0.55), (12, 18), (0.5, 1.0), "#5BD43A", "#C7F25A", burst=80, shape="Cone", radius=0.8,
                    angle=88, gravity=0.3),
    "Stormcaller": system(0.7, (0.2, 0.45), (8, 18), (0.3, 0.8), "#3FA9F5", "#9FE2FF", burst=90, shape="Sphere",
                          radius=0.8, shell=True),
    "Vanguard": system(0.6, (0.25, 0.45), (9, 14), (0.35, 0.7), "#1F4E9C", "#D62839", burst=64, shape="Cone", radius=0.6,
                       angle=85),
    "Ironclad": system(1.0, (0.35, 0.65), (11, 17), (0.45, 0.9), "#8FA3B8", "#2A9DF4", burst=90, shape="Cone", radius=1.0,
                       angle=88, gravity=0.6),
    "Bulwark": system(0.8, (0.3, 0.55), (10, 16), (0.4, 0.9), "#18C8E8", "#F2B632", burst=84, shape="Cone", radius=0.7,
                      angle=89),
    "Titan": system(1.0, (0.5, 0.9), (12, 18), (0.8, 1.8), "#8F5BB5", "#FF5FA2", burst=110, shape="Sphere", radius=1.0,
                    shell=True, grow=((0, 0.4), (0.4, 1.4), (1, 0.3))),
    "Venomite": system(0.5, (0.25, 0.45), (9, 14), (0.35, 0.75), "#3A3A55", "#F7F7FF", burst=70, shape="Sphere",
                       radius=0.6, gravity=1.2),
    # A volley: bolts thrown up around the hero fall back over a wide ring.
    "Stalker": system(1.0, (0.7, 1.0), (12, 17), (0.25, 0.5), "#6C9A00", "#C9E265", burst=70, shape="Cone", radius=1.0,
                      angle=32, gravity=2.6, shrink=False),
    "Subject": system(0.6, (0.3, 0.55), (6, 10), (0.3, 0.7), "#2CC6DA", "#9FF5FF", burst=50, shape="Sphere", radius=0.6),
}
SUPER_ROT = {}

# The mutation machine: two work effects that loop while it works, one burst when it is done.
MACHINE = {
    "MutatorSwirl": system(1.0, (0.6, 1.0), (1.0, 2.5), (0.2, 0.45), "#19C3D6", "#5BD43A", rate=45, shape="Cone",
                           radius=1.0, angle=15, loop=True, space="Local", gravity=-0.2),
    "MutatorBubbles": system(1.0, (0.8, 1.4), (0.6, 1.4), (0.15, 0.35), "#7CFFB2", "#19C3D6", rate=24, shape="Box",
                             box=(0.8, 0.2, 0.8), loop=True, space="Local", gravity=-0.15),
    "MutatorBurst": system(0.9, (0.5, 0.9), (5, 10), (0.35, 0.8), "#19C3D6", "#FFD23F", burst=80, shape="Sphere",
                           radius=0.6),
}

# The upgrade celebration, drawn by the hero-information panel's canvas over the portrait: confetti in warm
# colours. Canvas units (a 1080 x 1920 screen), so sizes, speeds and gravity are a hundred times a world
# effect's; the panel hides it 0.3 s after the upgrade, so it bursts fast and wide to read at once.
UPGRADE = system(1.2, (0.45, 0.8), (1000, 2100), (30, 64), "#FFD23F", "#FF5FA2", burst=80, shape="Sphere",
                 radius=60, gravity=220, grow=((0, 0.6), (0.25, 1.2), (1, 0.4)), space="Local", unscaled=True)


def write():
    for name, ps in POOLED.items():
        write_json("prefabs/effects/%s.json" % name, pooled(name, name, ps))
    for key, ps in SUPERS.items():
        write_json("prefabs/effects/super/%s.json" % key, plain("Super" + key, ps, SUPER_ROT.get(key)))
    for key, ps in MACHINE.items():
        write_json("prefabs/effects/%s.json" % key, plain(key, ps))
    write_json("prefabs/effects/Upgrade.json", plain("Upgrade", UPGRADE))
