"""Room templates, the room catalogue with its colour presets, and the level props (coin box, mutagen box,
reward pickup).

Room layout rules the components rely on:
- the pivot is the room's centre at floor height (floor top at y = 0); the entrance edge and the three exit
  edges lie half the catalogue size away; doors sit in 6-unit gaps in the middle of each edge;
- a bridge's pivot is the middle of the 10-unit gap, its forward axis points back into its room, so the
  room's +11 degree tilt about the bridge's right axis lowers the room end and raises the far end, meeting a
  neighbour 2 units higher once the bridge is lifted by 1;
- each exit side's wall group is its gate wall plus closed walls for the two other exit sides, so whichever
  side the generator keeps, the room is walled on every other edge;
- exits start hidden and doors start shown (closed); the activation area lies on the incoming bridge.
"""
from common import (obj, mesh, nested, ref, renderer, box_collider, sphere_collider, capsule_collider, solid_box,
                    write_json, r, spin, swing)

H = 2.0        # wall height
T = 0.8        # wall thickness
GAP = 6.0      # door gap: a thumb steering straight at an exit, a little off its middle, still passes
SPAN = 10.0    # bridge span (the generator's transitionLength)
DC = "data/DependencyContainer.json"

PRESETS = [
    # fog / background, floor, bridge, start, finish, wall, column
    dict(name="Mint Dusk", fogColor="#9ED6CF", floorColor="#F2EAD8", bridgeColor="#C98B5B", startColor="#9FDB8F",
         finishColor="#FFCB5C", wallColor="#4F6D7A", columnColor="#E07A5F"),
    dict(name="Lavender", fogColor="#B9AEDC", floorColor="#F4F0FA", bridgeColor="#8C6BB1", startColor="#8FDDB8",
         finishColor="#FFD166", wallColor="#564787", columnColor="#F29CB7"),
    dict(name="Apricot", fogColor="#F5B98F", floorColor="#FCEBDA", bridgeColor="#B5654A", startColor="#A8CF5A",
         finishColor="#FFE066", wallColor="#7A3B4E", columnColor="#4FB3B1"),
    dict(name="Lagoon", fogColor="#83BCE8", floorColor="#EAF2F8", bridgeColor="#3E6FA3", startColor="#72D6A9",
         finishColor="#FFB84D", wallColor="#264653", columnColor="#E9C46A"),
    dict(name="Meadow", fogColor="#AECBA2", floorColor="#F3EFDF", bridgeColor="#8B5E3C", startColor="#D7EC8F",
         finishColor="#FFCF56", wallColor="#3A5A40", columnColor="#C8553D"),
    dict(name="Candy", fogColor="#FFBCCB", floorColor="#FFF6F8", bridgeColor="#E56B6F", startColor="#86E8A0",
         finishColor="#FFD23F", wallColor="#6D597A", columnColor="#4EA8DE"),
    dict(name="Nightfall", fogColor="#35426A", floorColor="#DCE2EC", bridgeColor="#5E81AC", startColor="#A3BE8C",
         finishColor="#EBCB8B", wallColor="#2E3440", columnColor="#D08770"),
]


# ---------------------------------------------------------------- pieces

def icon(kind="marker"):
    """The floating icon of an area: rests at its parent's origin, its picture above it."""
    if kind == "victory":
        pic = [mesh("Cup", "cylinder", "fx/Victory", (0, 1.6, 0), None, (0.9, 0.7, 0.9), shadows=False),
               mesh("Stem", "cylinder", "fx/Victory", (0, 1.05, 0), None, (0.25, 0.5, 0.25), shadows=False),
               mesh("Foot", "cylinder", "fx/Victory", (0, 0.8, 0), None, (0.7, 0.1, 0.7), shadows=False),
               mesh("Star", "sphere", "fx/Marker", (0, 2.25, 0), None, (0.45, 0.45, 0.45), shadows=False)]
    else:
        pic = [mesh("Arrow", "cone", "fx/Marker", (0, 1.3, 0), (180, 0, 0), (0.9, 1.0, 0.9), shadows=False),
               mesh("Gem", "sphere", "fx/Marker", (0, 2.05, 0), None, (0.45, 0.45, 0.45), shadows=False)]
    return obj("Icon", children=pic)


def floor_ring(y=-0.97, size=3.0, mat="fx/MarkerRing", turn=False):
    extra = [{"type": "RadialLazer", "rotateDuration": 0.533}] if turn else None
    return mesh("Ring", "torus", mat, (0, y, 0), None, (size, 1.0, size), shadows=False, extra=extra)


def edge_frame(side, h):
    """Position and yaw of an edge's middle: the wall line lies T/2 inside the floor edge."""
    d = h - T / 2
    return {"back": ((0, 0, -d), 0), "forward": ((0, 0, d), 0), "left": ((-d, 0, 0), 90),
            "right": ((d, 0, 0), 90)}[side]


def place(side, h, along, up=0.0, inset=0.0):
    """A point on an edge: `along` the edge (x for back/forward, z for left/right), inset toward the centre."""
    d = h - T / 2 - inset
    if side == "back":
        return (along, up, -d)
    if side == "forward":
        return (along, up, d)
    if side == "left":
        return (-d, up, along)
    return (d, up, along)


def wall_run(prefix, side, h, gap, mat="level/Wall"):
    """One edge's wall: a full run, or two runs either side of a door gap."""
    (cx, _, cz), yaw = edge_frame(side, h)
    out = []
    full = 2 * h
    if not gap:
        segs = [(0.0, full)]
    else:
        length = h - GAP / 2
        segs = [(-(GAP / 2 + length / 2), length), (GAP / 2 + length / 2, length)]
    for i, (off, length) in enumerate(segs):
        if yaw == 0:
            pos, size = (cx + off, H / 2, cz), (length, H, T)
        else:
            pos, size = (cx, H / 2, cz + off), (T, H, length)
        out.append(solid_box("%s%d" % (prefix, i), mat, pos, size, tag="Wall"))
        # A light cap on top of the run.
        cap = (size[0] + 0.1, 0.18, size[2] + 0.1)
        out.append(mesh("%sCap%d" % (prefix, i), "box", "level/Column", (pos[0], H + 0.09, pos[2]), None, cap))
    return out


def gate_posts(side, h, lamps=True):
    """Pillars either side of an edge's door gap, with a lamp on each."""
    out = []
    for i, s in enumerate((-1, 1)):
        p = place(side, h, s * (GAP / 2 + 0.55))
        # Round to the touch: a hero grazing a post slides past it instead of stopping dead.
        out.append(obj("Post%d" % i, (p[0], 0, p[2]), tag="Wall",
                       comps=[capsule_collider(0.55, H + 2.0, (0, (H + 0.9) / 2, 0))],
                       children=[mesh("Shaft", "box", "level/Column", (0, (H + 0.9) / 2, 0), None, (1.1, H + 0.9, 1.1))]))
        if lamps:
            out.append(mesh("Lamp%d" % i, "sphere", "fx/Lamp", (p[0], H + 1.2, p[2]), None, 0.55, shadows=False))
    return out


def door(name, side, h, active=True):
    """A closed energy door in an edge's gap: solid while shown."""
    p, yaw = edge_frame(side, h)
    bars = [mesh("Bar%d" % i, "cylinder", "fx/DoorBar", (x * GAP / 8, 0, 0), None, (0.16, H - 0.1, 0.16),
                 shadows=False) for i, x in enumerate((-3, -1, 1, 3))]
    return obj(name, (p[0], H / 2, p[2]), (0, yaw, 0), tag="Door", active=active,
               comps=[box_collider((GAP, H, T))],
               children=bars + [mesh("Field", "box", "fx/DoorField", None, None, (GAP, H - 0.1, 0.5), shadows=False),
                         mesh("Top", "box", "fx/DoorBar", (0, H / 2 - 0.1, 0), None, (GAP, 0.22, 0.6), shadows=False),
                         mesh("Sill", "box", "fx/DoorBar", (0, -H / 2 + 0.05, 0), None, (GAP, 0.1, 0.45),
                              shadows=False)])


def bridge(name, side, h):
    """The bridge leaving an exit side; its forward axis points back into the room."""
    d = h + SPAN / 2
    pos, yaw = {"forward": ((0, 0, d), 180), "left": ((-d, 0, 0), 90), "right": ((d, 0, 0), 270),
                "back": ((0, 0, -d), 0)}[side]
    length = SPAN + 0.6
    rails = []
    for i, s in enumerate((-1, 1)):
        rails.append(solid_box("Rail%d" % i, "level/Wall", (s * (GAP / 2 + 0.15), 0.35, 0), (0.3, 0.7, length),
                               tag="Wall"))
    deck = obj("Deck", (0, -0.25, 0), comps=renderer("box", "level/Bridge") + [box_collider((1, 1, 1))],
               scale=(GAP, 0.5, length))
    beam = mesh("Beam", "box", "level/Wall", (0, -0.75, 0), None, (GAP * 0.5, 0.5, length))
    door_trigger = obj("DoorTrigger", (0, 1, 2), comps=[box_collider((GAP, 3, 1), trigger=True), {"type": "DoorLocker"}])
    return obj(name, pos, (0, yaw, 0), children=[deck, beam] + rails + [door_trigger])


def exit_marker(name, side, h):
    p = place(side, h, 0, up=1.0, inset=1.2)
    yaw = {"forward": 0, "left": -90, "right": 90}[side]
    return obj(name, p, (0, yaw, 0), active=False,
               comps=[box_collider((GAP, 3, 1.5), trigger=True),
                      {"type": "PlatformExiter", "activatorIcon": ref(name + "/Icon")}],
               children=[icon(), floor_ring(turn=True)])


def activator(h):
    return obj("ActivatorArea", (0, 1, -h - 3), comps=[box_collider((GAP, 4, 2), trigger=True),
                                                       {"type": "PlatformActivator",
                                                        "activatorIcon": ref("ActivatorArea/Icon")}],
               children=[icon()])


def locker(h, depth=4.5):
    return obj("PlatformCloser", (0, 1, -h + depth),
               comps=[box_collider((2 * h - 2 * T, 3, 1.5), trigger=True),
                      {"type": "PlatformLocker", "activatorIcon": ref("PlatformCloser/Icon")}],
               children=[icon(), floor_ring()])


def floor(size, mat, inlay="grid"):
    h = size / 2
    out = [obj("Floor", (0, -0.5, 0), scale=(size, 1, size), comps=renderer("box", mat) + [box_collider((1, 1, 1))]),
           # The platform's underside melts into the fog colour, so rooms seem to float on mist.
           mesh("Underside", "box", "level/Fog", (0, -3.5, 0), None, (size - 2, 5, size - 2), shadows=False),
           mesh("Trim", "box", "level/Wall", (0, -1.15, 0), None, (size + 0.3, 0.3, size + 0.3), shadows=False)]
    deco = []
    if inlay == "grid":
        step = 6.0
        n = int((size - 4) // step)
        start = -(n - 1) * step / 2
        for i in range(n):
            for j in range(n):
                if (i + j) % 2 == 0:
                    deco.append(mesh("Tile%d_%d" % (i, j), "box", "fx/FloorShade",
                                     (start + i * step, 0.005, start + j * step), None, (step - 0.4, 0.01, step - 0.4),
                                     shadows=False))
    elif inlay == "circle":
        deco.append(mesh("Circle", "cylinder", "fx/FloorShade", (0, 0.005, 0), None, (size * 0.55, 0.01, size * 0.55),
                         shadows=False))
        deco.append(mesh("Inner", "cylinder", "fx/FloorShade", (0, 0.008, 0), None, (size * 0.3, 0.01, size * 0.3),
                         shadows=False))
    elif inlay == "stripes":
        for i, x in enumerate((-h * 0.5, 0.0, h * 0.5)):
            deco.append(mesh("Stripe%d" % i, "box", "fx/FloorShade", (x, 0.005, 0), None, (1.6, 0.01, size - 3),
                             shadows=False))
    # A light border just inside the walls.
    for i, (p, s) in enumerate([((0, 0.006, -h + 1.6), (size - 3.2, 0.01, 0.35)), ((0, 0.006, h - 1.6), (size - 3.2, 0.01, 0.35)),
                                ((-h + 1.6, 0.006, 0), (0.35, 0.01, size - 3.2)), ((h - 1.6, 0.006, 0), (0.35, 0.01, size - 3.2))]):
        deco.append(mesh("Border%d" % i, "box", "fx/FloorShade", p, None, s, shadows=False))
    if deco:
        out.append(obj("Decor", children=deco))
    return out


def catch_floor(size, margin=6.0, corridor=3.5):
    """An unseen ledge around the room: an enemy knocked back through a wall stands on it, still within the hero's
    reach, instead of falling for ever (which would leave the battle unwinnable). It leaves the four bridge
    corridors free, so a bridge tilted below the floor is never blocked."""
    h = size / 2
    out = []
    n = 0
    for sx in (-1, 1):
        for sz in (-1, 1):
            out.append(obj("Catch%d" % n, (sx * (h + margin / 2), -0.5, sz * (h + margin / 2)),
                           comps=[box_collider((margin, 1, margin))]))
            n += 1
    length = h - corridor
    for side in ("back", "forward", "left", "right"):
        for s in (-1, 1):
            off = s * (corridor + length / 2)
            if side in ("back", "forward"):
                z = (h + margin / 2) * (-1 if side == "back" else 1)
                pos, dims = (off, -0.5, z), (length, 1, margin)
            else:
                x = (h + margin / 2) * (-1 if side == "left" else 1)
                pos, dims = (x, -0.5, off), (margin, 1, length)
            out.append(obj("Catch%d" % n, pos, comps=[box_collider(dims)]))
            n += 1
    return obj("Ledge", children=out)


def column(name, x, z, radius=0.8, height=3.4):
    return obj(name, (x, 0, z), tag="Wall",
               comps=[capsule_collider(radius, height + 2 * radius, (0, height / 2, 0))],
               children=[mesh("Shaft", "cylinder", "level/Column", (0, height / 2, 0), None, (radius * 2, height, radius * 2)),
                         mesh("Base", "box", "level/Wall", (0, 0.2, 0), None, (radius * 2.6, 0.4, radius * 2.6)),
                         mesh("Cap", "box", "level/Wall", (0, height + 0.15, 0), None, (radius * 2.6, 0.3, radius * 2.6)),
                         mesh("Glow", "sphere", "fx/Lamp", (0, height + 0.55, 0), None, radius * 0.9, shadows=False)])


def inner_wall(name, x, z, length, yaw=0, height=H):
    return obj(name, (x, 0, z), (0, yaw, 0), children=[
        solid_box("Body", "level/Wall", (0, height / 2, 0), (length, height, T), tag="Wall"),
        mesh("Cap", "box", "level/Column", (0, height + 0.09, 0), None, (length + 0.1, 0.18, T + 0.1)),
        mesh("EndA", "box", "level/Column", (-length / 2, (height + 0.5) / 2, 0), None, (1.0, height + 0.5, 1.0)),
        mesh("EndB", "box", "level/Column", (length / 2, (height + 0.5) / 2, 0), None, (1.0, height + 0.5, 1.0))])


def raised(name, x, z, w, d, height=0.7):
    """A raised block in a corner: an obstacle with a lamp, floor-coloured on top."""
    return obj(name, (x, 0, z), tag="Wall", children=[
        solid_box("Top", "level/Floor", (0, height / 2, 0), (w, height, d), tag="Wall"),
        mesh("Rim", "box", "level/Wall", (0, height / 2 - 0.05, 0), None, (w + 0.25, height - 0.1, d + 0.25)),
        column("Pillar", 0, 0, 0.55, 2.6)])


def crate_stack(name, x, z, yaw=0):
    """Static decorative crates (not breakable): props that the breakable boxes are not confused with."""
    return obj(name, (x, 0, z), (0, yaw, 0), tag="Wall", children=[
        solid_box("A", "level/Column", (0, 0.6, 0), (1.2, 1.2, 1.2), tag="Wall"),
        solid_box("B", "level/Column", (1.25, 0.5, 0.2), (1.0, 1.0, 1.0), (0, 20, 0), tag="Wall")])


def feature(f):
    kind = f[0]
    if kind == "col":
        return column(f[1], f[2], f[3], *f[4:])
    if kind == "wall":
        return inner_wall(f[1], f[2], f[3], f[4], *f[5:])
    if kind == "raised":
        return raised(f[1], f[2], f[3], f[4], f[5], *f[6:])
    if kind == "crates":
        return crate_stack(f[1], f[2], f[3], *f[4:])
    raise ValueError(kind)


# ---------------------------------------------------------------- themes

def tree(name, x, z, s=1.0, y=0.0):
    return obj(name, (x, y, z), scale=s, children=[
        mesh("Trunk", "cylinder", "theme/Trunk", (0, 1.0, 0), None, (0.5, 2.0, 0.5)),
        mesh("Crown", "sphere", "theme/Leaf", (0, 2.7, 0), None, (2.4, 2.0, 2.4)),
        mesh("Top", "sphere", "theme/LeafLight", (0.3, 3.4, -0.2), None, (1.3, 1.1, 1.3))])


def islet(name, x, z, h, top, children):
    """A floating rock beyond a room's corner that carries scenery: the rooms' surroundings are a landscape."""
    return obj(name, (x, top, z), children=[
        mesh("Rock", "cylinder", "theme/StoneDark", (0, -h / 2, 0), None, (5.5, h, 5.5)),
        mesh("Tip", "cone", "theme/StoneDark", (0, -h - 1.2, 0), (180, 0, 0), (4.5, 2.4, 4.5))] + children)


def theme_decor(theme, size, seed):
    """A theme's floor detail inside the walls (no colliders: it never hinders a fight) and its scenery on
    islets off the room's four corners, clear of every bridge."""
    h = size / 2
    inside, corners = [], []
    k = seed
    spots = [(-h * 0.55, -h * 0.2), (h * 0.5, h * 0.35), (-h * 0.3, h * 0.6), (h * 0.35, -h * 0.55)]
    for i, (x, z) in enumerate(spots):
        if theme == "garden":
            inside.append(mesh("Bed%d" % i, "cylinder", "theme/LeafLight", (x, 0.02, z), None, (2.6, 0.04, 2.0),
                               shadows=False))
            for j in range(3):
                inside.append(mesh("Bloom%d_%d" % (i, j), "sphere", "theme/Flower",
                                   (x + (j - 1) * 0.6, 0.12, z + ((j + k) % 3 - 1) * 0.4), None, 0.32, shadows=False))
        elif theme == "ruins":
            inside.append(mesh("Crack%d" % i, "box", "theme/Crack", (x, 0.012, z), (0, 25 + 40 * ((i + k) % 3), 0),
                               (3.6, 0.01, 0.18), shadows=False))
            inside.append(mesh("Rubble%d" % i, "sphere", "theme/Stone", (x + 1.0, 0.1, z - 0.6), None, (0.7, 0.35, 0.6)))
        else:
            inside.append(mesh("Grate%d" % i, "box", "theme/SteelDark", (x, 0.02, z), None, (2.2, 0.04, 2.2),
                               shadows=False))
            inside.append(mesh("Glow%d" % i, "box", "theme/Vent", (x, 0.045, z), None, (1.6, 0.02, 0.3), shadows=False))
    for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        x, z = sx * (h + 4.5), sz * (h + 4.5)
        if theme == "garden":
            kids = [tree("Tree", 0, 0, 1.0 + 0.15 * ((i + k) % 3)), tree("Bush", 1.4, -1.2, 0.55)]
        elif theme == "ruins":
            kids = [mesh("Column", "cylinder", "theme/Stone", (0, 1.6 + 0.5 * ((i + k) % 2), 0), None,
                         (1.4, 3.2 + ((i + k) % 2), 1.4)),
                    mesh("Drum", "cylinder", "theme/Stone", (1.5, 0.4, 0.8), (90, 30, 0), (1.4, 0.8, 1.4)),
                    mesh("Block", "box", "theme/StoneDark", (-1.2, 0.4, -1.0), (0, 20, 0), (1.2, 0.8, 1.0))]
        else:
            kids = [mesh("Tank", "cylinder", "theme/Steel", (0, 1.5, 0), None, (2.2, 3.0, 2.2)),
                    mesh("Band", "torus", "theme/Hazard", (0, 2.2, 0), None, (2.3, 1, 2.3), shadows=False),
                    mesh("Pipe", "cylinder", "theme/SteelDark", (1.6, 0.5, 0), (0, 0, 90), (0.5, 2.0, 0.5)),
                    mesh("Lamp", "sphere", "theme/Vent", (0, 3.2, 0), None, 0.6, shadows=False)]
        corners.append(islet("Islet%d" % i, x, z, 3.0 + (i + k) % 3, -0.6 - 0.5 * ((i + k) % 2), kids))
    return [obj("ThemeFloor", children=inside), obj("Scenery", children=corners)]


ENEMY_PREFAB = {
    "grunt": "prefabs/enemies/Grunt.json", "brute": "prefabs/enemies/Brute.json",
    "spitter": "prefabs/enemies/Spitter.json", "caster": "prefabs/enemies/Caster.json",
    "runner": "prefabs/enemies/Runner.json", "brander": "prefabs/enemies/Brander.json",
}


def controller_fields(kind, **refs):
    c = {"type": "PlatformController", "dependencyContainer": DC, "platformType": kind}
    for k, v in refs.items():
        c[k] = ref(v)
    return c


# ---------------------------------------------------------------- rooms

def regular_room(key, size, inlay, features, enemies, boxes, mutagen=None, theme="garden"):
    h = size / 2
    ch = floor(size, "level/Floor", inlay) + [catch_floor(size)]
    ch += theme_decor(theme, size, sum(map(ord, key)))
    # The entrance edge: static walls around the entrance door.
    ch.append(obj("EntranceWalls", children=wall_run("Wall", "back", h, True) + gate_posts("back", h)))
    ch.append(door("DorIn", "back", h))
    # Posts around every exit gap stay: beside a closed wall they read as buttresses.
    for side in ("forward", "left", "right"):
        ch.append(obj(side.capitalize() + "Posts", children=gate_posts(side, h)))
    # Wall groups: the side's gate wall plus closed walls on the two other exit sides.
    others = {"forward": ("left", "right"), "left": ("forward", "right"), "right": ("forward", "left")}
    for side in ("forward", "left", "right"):
        parts = wall_run("Gate", side, h, True)
        for o in others[side]:
            parts += wall_run("Closed" + o.capitalize(), o, h, False)
        ch.append(obj(side.capitalize() + "Walls", children=parts))
    ch.append(door("DorForward", "forward", h))
    ch.append(door("DorLeft", "left", h))
    ch.append(door("DorRight", "right", h))
    ch.append(bridge("ForwardTransition", "forward", h))
    ch.append(bridge("LeftTransition", "left", h))
    ch.append(bridge("RightTransition", "right", h))
    ch.append(exit_marker("ForwardExit", "forward", h))
    ch.append(exit_marker("LeftExit", "left", h))
    ch.append(exit_marker("RightExit", "right", h))
    ch.append(activator(h))
    ch.append(locker(h))
    if features:
        ch.append(obj("Features", children=[feature(f) for f in features]))
    ens = []
    for i, (kind, x, z) in enumerate(enemies):
        ens.append(nested(ENEMY_PREFAB[kind], "Enemy%d" % i, (x, 1.05, z)))
    ch.append(obj("Enemies", children=ens))
    props = []
    for i, (x, z) in enumerate(boxes):
        props.append(nested("prefabs/props/CoinBox.json", "CoinBox%d" % i, (x, 0.7, z), (0, (i * 37) % 90, 0)))
    if mutagen:
        props.append(nested("prefabs/props/MutagenBox.json", "MutagenBox", (mutagen[0], 0, mutagen[1])))
    ch.append(obj("Props", children=props))
    comp = controller_fields("Regular", forwardTransition="ForwardTransition", leftTransition="LeftTransition",
                             rightTransition="RightTransition", forwardExit="ForwardExit", leftExit="LeftExit",
                             rightExit="RightExit", forwardWalls="ForwardWalls", leftWalls="LeftWalls",
                             rightWalls="RightWalls", dorIn="DorIn", dorForward="DorForward", dorLeft="DorLeft",
                             dorRight="DorRight", platformCloser="PlatformCloser", activatorArea="ActivatorArea",
                             enemiesContainer="Enemies")
    comp["angleOfRotation"] = 11
    comp["verticalStep"] = 1
    prefab = {"type": "Prefab"}
    prefab.update(obj("Room" + key, comps=[comp], children=ch))
    return prefab


def start_room(size=20):
    h = size / 2
    ch = floor(size, "level/Start", "circle")
    walls = wall_run("Back", "back", h, False) + wall_run("Left", "left", h, False) + wall_run("Right", "right", h, False)
    ch.append(obj("Walls", children=walls))
    ch.append(obj("ForwardWalls", children=wall_run("Gate", "forward", h, True)))
    ch.append(obj("ForwardPosts", children=gate_posts("forward", h)))
    ch.append(bridge("ForwardTransition", "forward", h))
    # The spawn pad the hero drops onto, and corner lamps.
    deco = [mesh("Pad", "cylinder", "level/Column", (0, 0.05, 0), None, (5, 0.1, 5)),
            mesh("PadRing", "torus", "fx/MarkerRing", (0, 0.12, 0), None, (5.4, 1, 5.4), shadows=False)]
    for i, (x, z) in enumerate([(-h + 2.2, -h + 2.2), (h - 2.2, -h + 2.2), (-h + 2.2, h - 2.2), (h - 2.2, h - 2.2)]):
        deco.append(column("Lamp%d" % i, x, z, 0.6, 2.8))
    ch.append(obj("Decor", children=deco))
    comp = controller_fields("Start", forwardTransition="ForwardTransition", forwardWalls="ForwardWalls")
    prefab = {"type": "Prefab"}
    prefab.update(obj("RoomStart", comps=[comp], children=ch))
    return prefab


def finish_room(size=24):
    h = size / 2
    ch = floor(size, "level/Finish", "circle")
    walls = (wall_run("Forward", "forward", h, False) + wall_run("Left", "left", h, False)
             + wall_run("Right", "right", h, False))
    ch.append(obj("Walls", children=walls))
    ch.append(obj("EntranceWalls", children=wall_run("Wall", "back", h, True) + gate_posts("back", h)))
    ch.append(door("DorIn", "back", h))
    ch.append(activator(h))
    # The waypoint shown once the entrance opens: the middle of the victory area (no trigger of its own).
    ch.append(obj("VictoryPoint", (0, 1, 0)))
    ch.append(mesh("Dais", "cylinder", "level/Column", (0, 0.1, 0), None, (8, 0.2, 8),
                   extra=[capsule_collider(0.5, 1.0)]))
    ch.append(mesh("DaisRing", "torus", "fx/VictoryRing", (0, 0.22, 0), None, (7.6, 1, 7.6), shadows=False))
    ch.append(obj("VictoryArea", (0, 1, 0),
                  comps=[box_collider((6, 3, 6), trigger=True),
                         {"type": "VictoryAreaActivator", "activatorIcon": ref("VictoryArea/Icon")}],
                  children=[icon("victory")]))
    deco = []
    for i, (x, z) in enumerate([(-h + 2.5, 0), (h - 2.5, 0), (-h + 2.5, h - 2.5), (h - 2.5, h - 2.5),
                                (-h + 2.5, -h + 2.5), (h - 2.5, -h + 2.5)]):
        deco.append(column("Pillar%d" % i, x, z, 0.7, 3.6))
    ch.append(obj("Decor", children=deco))
    comp = controller_fields("Finish", dorIn="DorIn", activatorArea="ActivatorArea", platformCloser="VictoryPoint")
    prefab = {"type": "Prefab"}
    prefab.update(obj("RoomFinish", comps=[comp], children=ch))
    return prefab


def lowland(depth):
    """The ground far below the chain of rooms, so the picture around a room is a landscape and not a flat
    void: a wide plain with low hills scattered over it in a fixed pattern, wide enough for the longest
    chain in any direction it can take (forward, then left or right)."""
    size = 640
    kids = [mesh("Plain", "box", "level/Start", (0, -0.5, 150), None, (size, 1, size), shadows=False)]
    n = 0
    for i in range(-6, 7):
        for j in range(-3, 11):
            # A cheap hash keeps the pattern irregular and the same on every build.
            hsh = (i * 73856093) ^ (j * 19349663)
            if hsh % 3 == 0:
                continue
            x = i * 48 + (hsh % 17) - 8
            z = j * 48 + ((hsh // 17) % 19) - 9
            w = 14 + hsh % 11
            kids.append(mesh("Hill%d" % n, "sphere", "level/Bridge" if hsh % 2 else "level/Wall", (x, 0, z), None,
                             (w, 3 + hsh % 4, w * 0.8), shadows=False))
            n += 1
    return obj("Lowland", (0, depth, 0), children=kids)


# (key, difficulty, size, floor pattern, features, enemies (kind, x, z), coin boxes (x, z), mutagen box (x, z),
# theme). Every regular room can come first in a level, so each is a fight the starting hero wins: shooters
# stand beside cover the hero can use too, and never more than two of them; heavy enemies come alone or
# with light company; and nothing stands on the straight line from an enemy to the lock point, where the
# battle catches the hero, so every enemy reaches the fight instead of pushing into a wall.
ROOMS = [
    ("Hall", "Normal", 28, "grid",
     [("col", "ColumnA", -6, 2), ("col", "ColumnB", 6, 2), ("col", "ColumnC", -6, 8), ("col", "ColumnD", 6, 8)],
     [("grunt", -3, 5), ("grunt", 3, 6), ("spitter", 0, 10)],
     [(-9, -2), (9, 9)], None, "garden"),
    ("Cross", "Normal", 30, "circle",
     [("wall", "WallW", -8, 7, 5, 0), ("wall", "WallE", 8, 7, 5, 0), ("col", "Centre", 0, 4, 1.0)],
     [("grunt", -8, 9), ("grunt", 8, 9), ("runner", 0, 10), ("spitter", -10, 0)],
     [(10, -3), (-3, 11)], (11, 10), "ruins"),
    ("Corners", "Normal", 32, "grid",
     [("raised", "CornerA", -11, 11, 6, 6), ("raised", "CornerB", 11, 11, 6, 6), ("raised", "CornerC", -11, -5, 5, 4),
      ("raised", "CornerD", 11, -5, 5, 4)],
     [("brute", 0, 9), ("grunt", -5, 5), ("spitter", 6, 12)],
     [(-4, -4), (4, -4), (0, 13)], None, "foundry"),
    ("Gallery", "Normal", 26, "stripes",
     [("wall", "WallL", -7, 4, 5, 0), ("wall", "WallR", 7, 4, 5, 0), ("crates", "Crates", -8, -5)],
     [("caster", 0, 9), ("runner", -6, 8), ("runner", 6, 8)],
     [(8, -4), (-2, 9.5)], None, "ruins"),
    ("Pillars", "Normal", 34, "grid",
     [("col", "P0", -8, -2), ("col", "P1", 0, -2), ("col", "P2", 8, -2), ("col", "P3", -8, 8), ("col", "P4", 0, 8),
      ("col", "P5", 8, 8)],
     [("grunt", -4, 3), ("grunt", 4, 3), ("runner", -12, 10), ("spitter", 12, 12), ("brute", 4, 11)],
     [(-12, -6), (12, -6), (-4, 12)], (-12, 13), "garden"),
    ("Arena", "Normal", 30, "circle",
     [("col", "R0", 0, 9, 0.6, 2.4), ("col", "R1", 6.4, 6.4, 0.6, 2.4), ("col", "R2", 9, 0, 0.6, 2.4),
      ("col", "R3", -6.4, 6.4, 0.6, 2.4), ("col", "R4", -9, 0, 0.6, 2.4), ("col", "R5", 6.4, -6.4, 0.6, 2.4),
      ("col", "R6", -6.4, -6.4, 0.6, 2.4)],
     [("brander", 0, 4), ("grunt", -4, 7), ("grunt", 4, 7)],
     [(-11, 11), (11, 11), (11, -2)], None, "foundry"),
    ("Bastion", "Normal", 36, "stripes",
     [("wall", "InnerW", -6.5, 5, 5, 0), ("wall", "InnerE", 6.5, 5, 5, 0), ("wall", "WingW", -11, 11, 4, 90),
      ("wall", "WingE", 11, 11, 4, 90),
      ("raised", "CornerA", -13.5, -9, 5, 5), ("raised", "CornerB", 13.5, -9, 5, 5)],
     [("brander", 0, 12), ("spitter", -12, 6), ("grunt", -4, 2), ("runner", 4, 2)],
     [(-13, 14), (13, 14), (0, -6)], (0, 15), "ruins"),
    ("Courtyard", "Normal", 24, "grid",
     [("col", "ColumnA", -5, 5), ("col", "ColumnB", 5, 5)],
     [("grunt", -3, 6), ("grunt", 3, 7), ("runner", 0, 9)],
     [(8, -2), (-8, 8)], None, "garden"),
    ("Nook", "Normal", 26, "circle",
     [("crates", "Crates", 7, 6), ("wall", "Screen", -7, 4, 3, 0)],
     [("spitter", -3, 9), ("grunt", -4, 5), ("grunt", 4, 5)],
     [(-8, -3), (-8, 9)], (8, 10), "foundry"),
    # Not placed (the generator asks for Normal rooms only): a standing hero is never reached in it, so it
    # stays out of the levels until its layout is reworked.
    ("Fortress", "Hard", 36, "grid",
     [("raised", "CornerA", -13.5, 13.5, 5, 5), ("raised", "CornerB", 13.5, 13.5, 5, 5), ("col", "C0", -6, 4),
      ("col", "C1", 6, 4), ("col", "C2", -3, 9), ("col", "C3", 3, 9)],
     [("brute", -6, 11), ("brute", 6, 11), ("brander", 0, 14), ("caster", -12, 6), ("caster", 12, 6),
      ("runner", 0, 4)],
     [(-13, -6), (13, -6), (0, -2)], (0, 15.5), "ruins"),
    ("Gauntlet", "Normal", 34, "stripes",
     [("wall", "W0", -9, -1, 6, 0), ("wall", "W1", 9, 5, 6, 0), ("col", "C0", 0, 11)],
     [("runner", -9, 4), ("runner", 9, -2), ("spitter", -10, 12), ("grunt", 0, 6)],
     [(-12, -7), (12, 11), (-3, 13)], None, "foundry"),
    ("Orchard", "Normal", 28, "circle",
     [("col", "TreeA", -7, 7, 0.9, 2.6), ("col", "TreeB", 7, 7, 0.9, 2.6), ("crates", "Crates", -9, -3)],
     [("grunt", -5, 9), ("grunt", 5, 9), ("grunt", 0, 11)],
     [(9, -2), (-3, 3)], None, "garden"),
    ("Forge", "Normal", 30, "stripes",
     [("wall", "BenchW", -4, 4, 3, 90), ("wall", "BenchE", 4, 4, 3, 90), ("col", "Stack", 5, 13, 1.0, 3.0)],
     [("runner", -9, 11), ("runner", 9, 11), ("spitter", 0, 8)],
     [(-10, -4), (10, -4)], None, "foundry"),
    ("Ruin", "Normal", 32, "grid",
     [("col", "Broken0", -7, 3), ("col", "Broken1", 7, 3), ("wall", "ArchW", -6, 9, 4, 0), ("wall", "ArchE", 6, 9, 4, 0),
      ("crates", "Rubble", 9, 11, 30)],
     [("brute", 0, 13), ("grunt", -6, 8), ("grunt", 6, 8)],
     [(-11, -5), (11, -5), (-10, 12)], (12, -10), "ruins"),
]


def catalogue():
    entries = [{"platformType": "Start", "platformDifficult": "Normal", "platformSize": 20,
                "platformPrefab": "prefabs/rooms/Start.json"},
               {"platformType": "Finish", "platformDifficult": "Normal", "platformSize": 24,
                "platformPrefab": "prefabs/rooms/Finish.json"}]
    for key, diff, size, *_ in ROOMS:
        entries.append({"platformType": "Regular", "platformDifficult": diff, "platformSize": size,
                        "platformPrefab": "prefabs/rooms/%s.json" % key})
    colors = []
    for p in PRESETS:
        colors.append({k: v for k, v in p.items() if k != "name"})
    return {"type": "PlatformsStorage",
            "platformsBaseSettings": {"normalStartingLevel": 5, "easyPlatformCount": {"x": 1, "y": 3},
                                      "normalPlatformCount": {"x": 2, "y": 5}, "worldColors": colors},
            "platformsContainer": entries}


# ---------------------------------------------------------------- props

def coin_box():
    model = obj("Model", children=[
        mesh("Crate", "box", "props/Crate", None, None, 1.4),
        mesh("BandA", "box", "props/CrateFrame", (0, 0.55, 0), None, (1.5, 0.22, 1.5)),
        mesh("BandB", "box", "props/CrateFrame", (0, -0.55, 0), None, (1.5, 0.22, 1.5)),
        mesh("PostA", "box", "props/CrateFrame", (0.62, 0, 0.62), None, (0.24, 1.42, 0.24)),
        mesh("PostB", "box", "props/CrateFrame", (-0.62, 0, 0.62), None, (0.24, 1.42, 0.24)),
        mesh("PostC", "box", "props/CrateFrame", (0.62, 0, -0.62), None, (0.24, 1.42, 0.24)),
        mesh("PostD", "box", "props/CrateFrame", (-0.62, 0, -0.62), None, (0.24, 1.42, 0.24)),
        mesh("CoinN", "cylinder", "props/Coin", (0, 0, 0.72), (90, 0, 0), (0.6, 0.06, 0.6), shadows=False),
        mesh("CoinS", "cylinder", "props/Coin", (0, 0, -0.72), (90, 0, 0), (0.6, 0.06, 0.6), shadows=False),
        mesh("CoinE", "cylinder", "props/Coin", (0.72, 0, 0), (0, 0, 90), (0.6, 0.06, 0.6), shadows=False),
        mesh("CoinW", "cylinder", "props/Coin", (-0.72, 0, 0), (0, 0, 90), (0.6, 0.06, 0.6), shadows=False)])
    p = {"type": "Prefab"}
    p.update(obj("CoinBox", tag="CoinBox", comps=[
        box_collider((1.4, 1.4, 1.4)),
        {"type": "Rigidbody", "mass": 1, "drag": 0.8, "angularDrag": 2, "constraints": 112},
        {"type": "CoinBoxController", "playerStorageSO": "data/PlayerStorage.json",
         "gameStorageSO": "data/GameStorage.json", "skinsStorageSO": "data/SkinsStorage.json",
         "rewardType": "Coin", "maxForceToDestroy": 7.5, "boxBody": ref("Model")}], children=[model]))
    return p


def mutagen_box():
    model = obj("Model", children=[
        mesh("Base", "cylinder", "props/MetalDark", (0, 0.2, 0), None, (1.8, 0.4, 1.8)),
        mesh("Ring", "torus", "props/Hazard", (0, 0.42, 0), None, (1.7, 1, 1.7)),
        mesh("Tube", "cylinder", "props/Glass", (0, 1.25, 0), None, (1.3, 1.6, 1.3), shadows=False),
        mesh("Vial", "capsule", "props/Mutagen", (0, 1.25, 0), None, (0.55, 0.45, 0.55), shadows=False,
             extra=[swing(1.6, 14, (0, 0, 1))]),
        mesh("Lid", "cylinder", "props/Metal", (0, 2.12, 0), None, (1.5, 0.22, 1.5)),
        mesh("Knob", "sphere", "props/Mutagen", (0, 2.35, 0), None, 0.4, shadows=False),
        mesh("Mark", "box", "props/Hazard", (0, 0.22, 0.9), None, (0.9, 0.25, 0.05), shadows=False)])
    p = {"type": "Prefab"}
    p.update(obj("MutagenBox", comps=[
        sphere_collider(1.6, (0, 1.0, 0), trigger=True),
        {"type": "MutagenBoxController", "playerStorageSO": "data/PlayerStorage.json",
         "skinsStorageSO": "data/SkinsStorage.json", "boxTransform": ref("Model"), "triggerCollider": ref(".")}],
        children=[model]))
    return p


def pickup():
    coin = obj("Coin", comps=[spin(1.2)], children=[
        mesh("Face", "cylinder", "props/Pickup", None, (90, 0, 0), (0.9, 0.12, 0.9), shadows=False),
        mesh("Rim", "torus", "props/CoinRim", None, (90, 0, 0), (0.95, 1.2, 0.95), shadows=False)])
    p = {"type": "Prefab"}
    p.update(obj("RewardCoin", active=True, comps=[
        sphere_collider(0.9, trigger=True),
        {"type": "RewardCoinObject", "playerStorageSO": "data/PlayerStorage.json",
         "gameStorageSO": "data/GameStorage.json", "dependencyContainerSO": DC,
         "skinsStorageSO": "data/SkinsStorage.json", "coinDeltaY": 3, "durationCoinUp": 1, "coinSpeedMove": 8,
         "coinModel": ref("Coin"), "mutatorModel": ref("Mutagen")}],
        children=[coin, obj("Mutagen", active=False)]))
    return p


def write():
    write_json("prefabs/rooms/Start.json", start_room())
    write_json("prefabs/rooms/Finish.json", finish_room())
    for key, diff, size, inlay, feats, ens, boxes, mut, theme in ROOMS:
        write_json("prefabs/rooms/%s.json" % key, regular_room(key, size, inlay, feats, ens, boxes, mut, theme))
    write_json("data/PlatformsStorage.json", catalogue())
    write_json("prefabs/props/CoinBox.json", coin_box())
    write_json("prefabs/props/MutagenBox.json", mutagen_box())
    write_json("prefabs/props/RewardCoin.json", pickup())
