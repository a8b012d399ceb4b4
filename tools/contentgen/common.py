"""Shared helpers of the content generator: scene-object dictionaries in the asset schema, and file output."""
import json
import math
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

_written = []


def write_json(rel, data):
    """Writes assets/<rel> as indented JSON (stable order, so diffs stay readable)."""
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    _written.append(rel)


def write_text(rel, text):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    _written.append(rel)


def written():
    return list(_written)


def r(x, n=3):
    """Rounds floats for compact, stable files."""
    if isinstance(x, (list, tuple)):
        return [r(v, n) for v in x]
    if isinstance(x, float):
        v = round(x, n)
        return 0.0 if v == 0 else v
    return x


def transform(pos=None, rot=None, scale=None):
    t = {}
    if pos is not None and any(abs(v) > 1e-9 for v in pos):
        t["position"] = r(list(pos))
    if rot is not None and any(abs(v) > 1e-9 for v in rot):
        t["rotation"] = r(list(rot))
    if scale is not None:
        if isinstance(scale, (int, float)):
            if abs(scale - 1) > 1e-9:
                t["scale"] = r(float(scale))
        elif any(abs(v - 1) > 1e-9 for v in scale):
            t["scale"] = r(list(scale))
    return t


def obj(name, pos=None, rot=None, scale=None, tag=None, active=None, comps=None, children=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is False:
        o["active"] = False
    t = transform(pos, rot, scale)
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def nested(prefab, name=None, pos=None, rot=None, scale=None, overrides=None, active=None):
    o = {"prefab": prefab}
    if name:
        o["name"] = name
    if active is False:
        o["active"] = False
    t = transform(pos, rot, scale)
    if t:
        o["transform"] = t
    if overrides:
        o["overrides"] = overrides
    return o


def ref(path):
    return {"object": path}


def mat_path(name):
    return "materials/%s.json" % name


def renderer(shape, mat, shadows=True, receive=True, order=None):
    comps = [{"type": "MeshFilter", "primitive": shape},
             {"type": "MeshRenderer", "material": mat_path(mat)}]
    if not shadows:
        comps[1]["castShadows"] = False
    if not receive:
        comps[1]["receiveShadows"] = False
    if order is not None:
        comps[1]["sortingOrder"] = order
    return comps


def mesh(name, shape, mat, pos=None, rot=None, scale=None, shadows=True, receive=True, extra=None, children=None,
         active=None, tag=None):
    comps = renderer(shape, mat, shadows, receive)
    if extra:
        comps += extra
    return obj(name, pos, rot, scale, tag=tag, active=active, comps=comps, children=children)


def box_collider(size, center=None, trigger=False):
    c = {"type": "BoxCollider", "size": r(list(size))}
    if center is not None and any(abs(v) > 1e-9 for v in center):
        c["center"] = r(list(center))
    if trigger:
        c["isTrigger"] = True
    return c


def sphere_collider(radius, center=None, trigger=False, enabled=True):
    c = {"type": "SphereCollider", "radius": r(float(radius))}
    if center is not None and any(abs(v) > 1e-9 for v in center):
        c["center"] = r(list(center))
    if trigger:
        c["isTrigger"] = True
    if not enabled:
        c["enabled"] = False
    return c


def capsule_collider(radius, height, center=None, trigger=False):
    c = {"type": "CapsuleCollider", "radius": r(float(radius)), "height": r(float(height))}
    if center is not None and any(abs(v) > 1e-9 for v in center):
        c["center"] = r(list(center))
    if trigger:
        c["isTrigger"] = True
    return c


def solid_box(name, mat, pos, size, rot=None, tag=None, shadows=True):
    """A box drawn and collided at the same size (walls, steps, crates)."""
    return obj(name, pos, rot, size, tag=tag,
               comps=renderer("box", mat, shadows) + [box_collider((1, 1, 1))])


def hex_color(h, a=1.0):
    h = h.lstrip("#")
    rr, gg, bb = (int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
    return [round(rr, 4), round(gg, 4), round(bb, 4), a]


def yaw_vec(deg):
    a = math.radians(deg)
    return (math.sin(a), 0.0, math.cos(a))


def spin(loop=1.0, angle=360.0, axis=(0, 1, 0), offset=0.0):
    """A LocalRotator turning steadily: a linear curve over one loop, a whole turn wrapping without a seam."""
    return {"type": "LocalRotator", "MaxAngle": angle, "LoopLength": loop, "Offset": offset, "Axis": list(axis),
            "Curve": {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                               {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]}}


def swing(loop=2.0, angle=12.0, axis=(0, 0, 1), offset=0.0):
    """A LocalRotator rocking to either side and back over one loop."""
    return {"type": "LocalRotator", "MaxAngle": angle, "LoopLength": loop, "Offset": offset, "Axis": list(axis),
            "Curve": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                               {"time": 0.25, "value": 1, "inTangent": 0, "outTangent": 0},
                               {"time": 0.75, "value": -1, "inTangent": 0, "outTangent": 0},
                               {"time": 1, "value": 0, "inTangent": 0, "outTangent": 0}]}}
