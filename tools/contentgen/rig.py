"""A shared humanoid rig so every hero and enemy plays the same clips: the clips key only the pivots below,
and each model hangs its own shapes under them.

    Rig                        bob and jump (position keys)
      Hips                     at leg length; falls and turns as a whole
        Pelvis ...             shapes
        LegL, LegR             hip joints; shapes hang down from them
        Torso                  leans and twists
          Head                 nods
          ArmL, ArmR           shoulder joints; shapes hang down
            HandL, HandR       fists; held objects live here
"""
from common import obj, mesh


def shape(name, kind, mat, pos=None, rot=None, scale=None, shadows=True):
    return mesh(name, kind, mat, pos, rot, scale, shadows=shadows)


def limb(prefix, mat, length, thick, kind="capsule", joint_mat=None, end=None):
    """Shapes of a limb hanging from its pivot: an upper and a lower part meeting at a joint."""
    half = length / 2
    if kind == "capsule":
        parts = [shape(prefix + "Upper", "capsule", mat, (0, -half * 0.5, 0), None, (thick, half * 0.55, thick)),
                 shape(prefix + "Lower", "capsule", mat, (0, -half * 1.5, 0), None, (thick * 0.9, half * 0.55, thick * 0.9))]
    else:
        parts = [shape(prefix + "Upper", "box", mat, (0, -half * 0.5, 0), None, (thick, half * 1.02, thick)),
                 shape(prefix + "Lower", "box", mat, (0, -half * 1.5, 0), None, (thick * 0.92, half * 1.02, thick * 0.92))]
    if joint_mat:
        parts.append(shape(prefix + "Joint", "sphere", joint_mat, (0, -half, 0), None, thick * 1.1))
    return parts


def humanoid(name, body, comps):
    """body: legLen, hipW, shoulderX, shoulderY, armLen, headY and lists of extra shapes per pivot:
    pelvis, legL, legR, torso, head, armL, armR, handL, handR; children of HandL/HandR may be named objects."""
    g = body.get
    leg_l = obj("LegL", (-g("hipW"), 0, 0), children=g("legL"))
    leg_r = obj("LegR", (g("hipW"), 0, 0), children=g("legR"))
    hand_l = obj("HandL", (0, -g("armLen"), 0), children=g("handL"))
    hand_r = obj("HandR", (0, -g("armLen"), 0), children=g("handR"))
    arm_l = obj("ArmL", (-g("shoulderX"), g("shoulderY"), 0), children=g("armL") + [hand_l])
    arm_r = obj("ArmR", (g("shoulderX"), g("shoulderY"), 0), children=g("armR") + [hand_r])
    head = obj("Head", (0, g("headY"), 0), children=g("head"))
    torso = obj("Torso", (0, 0.05, 0), children=g("torso") + [head, arm_l, arm_r])
    hips = obj("Hips", (0, g("legLen"), 0), children=g("pelvis") + [leg_l, leg_r, torso])
    rig = obj("Rig", children=[hips])
    return obj(name, comps=comps, children=[rig] + g("extra", []))


def mirror(parts):
    """The same shapes with x negated and the y/z rotations flipped (for the other side's limb)."""
    out = []
    for p in parts:
        q = dict(p)
        t = dict(q.get("transform", {}))
        if "position" in t:
            x, y, z = t["position"]
            t["position"] = [-x if x else 0.0, y, z]
        if "rotation" in t:
            a, b, c = t["rotation"]
            t["rotation"] = [a, -b if b else 0.0, -c if c else 0.0]
        if t:
            q["transform"] = t
        name = q["name"]
        q["name"] = name[:-1] + ("R" if name.endswith("L") else "L") if name[-1] in "LR" else name
        if "children" in q:
            q["children"] = mirror(q["children"])
        out.append(q)
    return out
