"""Icon sources (SVG text, baked to PNG by tool_iconbake) and the sprite assets that slice them."""
import math
from common import write_text, write_json


def svg(w, h, body, defs=""):
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s\n%s\n</svg>\n'
            % (w, h, w, h, d, body))


def lin(id_, c1, c2, x2=0, y2=1):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (id_, x2, y2, c1, c2))


def gear_points(cx, cy, r_out, r_in, teeth):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def star_points(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + 180.0 * i / n)
        r = r1 if i % 2 == 0 else r2
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


ICONS = {
    # White shapes tinted by their images' colours.
    "panel": svg(96, 96, '<rect x="0" y="0" width="96" height="96" rx="32" fill="#FFFFFF"/>'),
    "pill": svg(96, 96, '<rect x="0" y="0" width="96" height="96" rx="48" fill="#FFFFFF"/>'),
    "button": svg(96, 112, '<rect x="0" y="14" width="96" height="98" rx="34" fill="#000000" opacity="0.28"/>'
                           '<rect x="0" y="0" width="96" height="100" rx="34" fill="url(#g)"/>'
                           '<rect x="10" y="8" width="76" height="30" rx="15" fill="#FFFFFF" opacity="0.35"/>',
                  lin("g", "#FFFFFF", "#D9D9D9")),
    "dot": svg(64, 64, '<circle cx="32" cy="32" r="32" fill="#FFFFFF"/>'),
    "ring": svg(256, 256, '<circle cx="128" cy="128" r="124" fill="#FFFFFF" opacity="0.18"/>'
                          '<circle cx="128" cy="128" r="118" fill="none" stroke="#FFFFFF" stroke-width="10" opacity="0.9"/>'),
    "knob": svg(128, 128, '<circle cx="64" cy="70" r="56" fill="#000000" opacity="0.25"/>'
                          '<circle cx="64" cy="62" r="56" fill="url(#k)"/>'
                          '<circle cx="64" cy="62" r="40" fill="none" stroke="#FFFFFF" stroke-width="4" opacity="0.6"/>',
                lin("k", "#FFFFFF", "#C8D3E0")),
    "glow": svg(128, 128, "".join('<circle cx="64" cy="64" r="%d" fill="#FFFFFF" opacity="%.2f"/>' % (64 - i * 6, 0.08)
                                  for i in range(10))),
    # Coloured icons.
    "coin": svg(96, 96, '<circle cx="48" cy="50" r="44" fill="#B8770B"/>'
                        '<circle cx="48" cy="46" r="44" fill="url(#c)"/>'
                        '<circle cx="48" cy="46" r="33" fill="none" stroke="#FFF3B0" stroke-width="5" opacity="0.8"/>'
                        '<path d="M60 32 C56 27 40 26 38 34 C36 42 58 44 58 54 C58 64 40 64 34 58" fill="none" '
                        'stroke="#9A5A00" stroke-width="8"/>'
                        '<line x1="48" y1="20" x2="48" y2="72" stroke="#9A5A00" stroke-width="7"/>',
                lin("c", "#FFE57A", "#F5A623")),
    "gear": svg(96, 96, '<polygon points="%s" fill="#FFFFFF"/><circle cx="48" cy="48" r="14" fill="#5B6C8F"/>'
                % gear_points(48, 48, 44, 32, 8)),
    "close": svg(96, 96, '<circle cx="48" cy="50" r="44" fill="#8E1B2C"/><circle cx="48" cy="46" r="44" fill="url(#r)"/>'
                         '<line x1="31" y1="29" x2="65" y2="63" stroke="#FFFFFF" stroke-width="11"/>'
                         '<line x1="65" y1="29" x2="31" y2="63" stroke="#FFFFFF" stroke-width="11"/>',
                 lin("r", "#FF7B8A", "#E03148")),
    "heroes": svg(128, 128, '<path d="M24 40 C24 14 104 14 104 40 L104 70 C104 98 80 114 64 120 C48 114 24 98 24 70 Z" '
                            'fill="url(#h)"/>'
                            '<path d="M36 56 L58 62 L56 72 L34 66 Z" fill="#1E2A44"/>'
                            '<path d="M92 56 L70 62 L72 72 L94 66 Z" fill="#1E2A44"/>'
                            '<path d="M64 20 L64 48" stroke="#FFFFFF" stroke-width="6" opacity="0.6"/>',
                  lin("h", "#FFD54A", "#F08A24")),
    "lock": svg(96, 96, '<path d="M30 44 L30 32 C30 12 66 12 66 32 L66 44" fill="none" stroke="#C9D2DE" stroke-width="10"/>'
                        '<rect x="18" y="42" width="60" height="46" rx="10" fill="url(#l)"/>'
                        '<circle cx="48" cy="60" r="7" fill="#2A3448"/><rect x="45" y="62" width="6" height="14" fill="#2A3448"/>',
                lin("l", "#FFD54A", "#E8A317")),
    "badge": svg(64, 64, '<circle cx="32" cy="32" r="30" fill="#FFFFFF"/><circle cx="32" cy="32" r="25" fill="#F0364A"/>'
                         '<rect x="28" y="14" width="8" height="24" rx="4" fill="#FFFFFF"/><circle cx="32" cy="47" r="5" fill="#FFFFFF"/>'),
    "check": svg(64, 64, '<polyline points="14,34 27,47 51,19" fill="none" stroke="#FFFFFF" stroke-width="10"/>'),
    "music": svg(96, 96, '<ellipse cx="30" cy="70" rx="14" ry="11" fill="#FFFFFF"/><ellipse cx="70" cy="62" rx="14" ry="11" fill="#FFFFFF"/>'
                         '<polygon points="38,70 44,70 44,26 84,16 84,62 78,62 78,30 44,38 44,70" fill="#FFFFFF"/>'
                         '<rect x="40" y="22" width="4" height="48" fill="#FFFFFF"/><rect x="80" y="14" width="4" height="48" fill="#FFFFFF"/>'
                         '<polygon points="40,22 84,12 84,24 40,34" fill="#FFFFFF"/>'),
    "sound": svg(96, 96, '<polygon points="12,36 30,36 52,16 52,80 30,60 12,60" fill="#FFFFFF"/>'
                         '<path d="M62 34 C70 40 70 56 62 62" fill="none" stroke="#FFFFFF" stroke-width="7"/>'
                         '<path d="M72 24 C86 36 86 60 72 72" fill="none" stroke="#FFFFFF" stroke-width="7"/>'),
    "vibration": svg(96, 96, '<rect x="30" y="12" width="36" height="72" rx="8" fill="#FFFFFF"/>'
                             '<rect x="36" y="20" width="24" height="50" rx="3" fill="#5B6C8F"/>'
                             '<polyline points="18,28 12,36 20,44 12,52 20,60 14,68" fill="none" stroke="#FFFFFF" stroke-width="5"/>'
                             '<polyline points="78,28 84,36 76,44 84,52 76,60 82,68" fill="none" stroke="#FFFFFF" stroke-width="5"/>'),
    "trophy": svg(160, 160, '<path d="M40 22 L120 22 L116 70 C112 96 92 106 80 106 C68 106 48 96 44 70 Z" fill="url(#t)"/>'
                            '<path d="M42 32 C14 30 14 68 46 72" fill="none" stroke="#F5A623" stroke-width="9"/>'
                            '<path d="M118 32 C146 30 146 68 114 72" fill="none" stroke="#F5A623" stroke-width="9"/>'
                            '<rect x="72" y="104" width="16" height="22" fill="#E8A317"/>'
                            '<rect x="48" y="124" width="64" height="18" rx="6" fill="#B8770B"/>'
                            '<polygon points="%s" fill="#FFFFFF" opacity="0.9"/>' % star_points(80, 58, 20, 9),
                  lin("t", "#FFE57A", "#F5A623")),
    "skull": svg(160, 160, '<path d="M80 18 C38 18 26 48 30 76 C32 92 44 96 48 104 L48 124 L112 124 L112 104 C116 96 128 92 130 76 '
                           'C134 48 122 18 80 18 Z" fill="#EEF1F6"/>'
                           '<ellipse cx="60" cy="76" rx="15" ry="17" fill="#2A2F3E"/><ellipse cx="100" cy="76" rx="15" ry="17" fill="#2A2F3E"/>'
                           '<polygon points="80,92 72,106 88,106" fill="#2A2F3E"/>'
                           '<rect x="60" y="114" width="6" height="12" fill="#2A2F3E"/><rect x="77" y="114" width="6" height="12" fill="#2A2F3E"/>'
                           '<rect x="94" y="114" width="6" height="12" fill="#2A2F3E"/>'),
    "star": svg(96, 96, '<polygon points="%s" fill="url(#s)"/>' % star_points(48, 52, 44, 19), lin("s", "#FFF1A8", "#F5A623")),
    "arrow_up": svg(96, 96, '<polygon points="48,10 86,50 62,50 62,86 34,86 34,50 10,50" fill="url(#a)"/>',
                    lin("a", "#B8FF8C", "#2FBF4A")),
    "play": svg(96, 96, '<polygon points="30,18 80,48 30,78" fill="#FFFFFF"/>'),
    "dna": svg(96, 96, "".join(
        '<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#FFFFFF" stroke-width="5" opacity="0.8"/>'
        % (48 + 22 * math.sin(t / 8 * math.pi * 2), 10 + t * 9.5, 48 - 22 * math.sin(t / 8 * math.pi * 2), 10 + t * 9.5)
        for t in range(9))
        + '<polyline points="%s" fill="none" stroke="#7CFFB2" stroke-width="7"/>'
        % " ".join("%.1f,%.1f" % (48 + 22 * math.sin(t / 16 * math.pi * 2), 10 + t * 4.75) for t in range(17))
        + '<polyline points="%s" fill="none" stroke="#7AF5FF" stroke-width="7"/>'
        % " ".join("%.1f,%.1f" % (48 - 22 * math.sin(t / 16 * math.pi * 2), 10 + t * 4.75) for t in range(17))),
    "title": svg(512, 160, '<rect x="6" y="18" width="500" height="136" rx="40" fill="#1B2140" opacity="0.35"/>'
                           '<polygon points="%s" fill="url(#s)"/><polygon points="%s" fill="url(#s)"/>'
                           % (star_points(58, 76, 44, 19), star_points(454, 76, 44, 19)), lin("s", "#FFF1A8", "#F5A623")),
}

# Nine-slice sprites over the white shapes (border in texture pixels).
SLICED = {"Panel": ("panel", 32), "Pill": ("pill", 46), "Button": ("button", 34)}


def write():
    for name, text in ICONS.items():
        write_text("ui/icons/%s.svg" % name, text)
    for name, (tex, border) in SLICED.items():
        write_json("ui/sprites/%s.json" % name, {"type": "Sprite", "texture": "ui/baked/icons/%s.png" % tex,
                                                 "border": [border, border, border, border]})
    write_text("ui/baked/.gitignore", "# Built by tool_iconbake from ui/icons and the hero models; never committed.\n*\n!.gitignore\n")
