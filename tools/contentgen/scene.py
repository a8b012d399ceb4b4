"""The main scene: game flow, the level generator with its builder and the seven shared materials, the player
character, the mutation room, the camera rig with light and fog, the sound, particle and reward pools, and the
screens (panel switcher, panels, info bar) laid out for portrait phones on a 1080 x 1920 reference canvas."""
from common import obj, mesh, nested, ref, renderer, box_collider, sphere_collider, write_json, hex_color, spin, swing
import effects
import level
from materials import LEVEL

DC = "data/DependencyContainer.json"
PS = "data/PlayerStorage.json"
SS = "data/SkinsStorage.json"
GS = "data/GameStorage.json"

MUTATION_ROOM = (0, 0, -300)
# The anchor looks down steeply, so the far edge of the picture falls on the lowland below the rooms and
# not on the bare sky; the battle offset starts wider and the rig's framing steps back from there when
# the enemies spread out.
CAM_PITCH = 60
CAM_NORMAL = [0, 19, -12.5]
CAM_BATTLE = [0, 22.5, -15]
# The lowland under the level: far enough below that the chain's rooms float, near enough that the fog
# leaves it its colour at the top of the picture.
LOWLAND_DEPTH = -12

NAVY = "#1B2140"
PANEL = "#26325E"
GOLD = "#FFD54A"
GREEN = "#3CC45B"
ORANGE = "#FF9F1C"
RED = "#F0364A"
BLUE = "#5B7CFA"
WHITE = "#FFFFFF"
ICON = "ui/baked/icons/%s.png"


# ---------------------------------------------------------------- UI helpers

def rt(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    amax = amax or amin
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=(0, 0, 0, 0)):
    """Fills the parent, inset left, bottom, right, top."""
    l, b, rr, t = inset
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [(l - rr) / 2, (b - t) / 2], "sizeDelta": [-(l + rr), -(b + t)]}


def img(color=WHITE, sprite=None, sliced=False, raycast=False, preserve=False):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    if preserve:
        c["preserveAspect"] = True
    return c


def txt(s, size=48, color=WHITE, align="MiddleCenter", outline=True, outline_color="#1B214099", best_fit=False,
        min_size=20):
    c = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if outline:
        c.update({"outline": True, "outlineColor": outline_color, "outlineWidth": 4})
    if best_fit:
        c.update({"bestFit": True, "minSize": min_size, "maxSize": size})
    return c


def node(name, rect, comps=None, children=None, active=None):
    return obj(name, comps=[rect] + (comps or []), children=children, active=active)


def label(name, rect, s, size=48, color=WHITE, **kw):
    return node(name, rect, [txt(s, size, color, **kw)])


def picture(name, rect, sprite, color=WHITE, preserve=True):
    return node(name, rect, [img(color, sprite, preserve=preserve)])


def button(name, rect, text, color, size=64, icon=None, children=None, sprite="ui/sprites/Button.json",
           normal=None, disabled=None):
    kids = []
    if icon:
        kids.append(picture("Icon", rt((0, 0.5), pos=(80, 6), size=(96, 96)), ICON % icon))
        kids.append(label("Label", stretch((150, 10, 30, 0)), text, size, best_fit=True))
    elif text:
        kids.append(label("Label", stretch((30, 14, 30, 0)), text, size, best_fit=True))
    kids += children or []
    b = {"type": "Button", "transition": "Scale", "pressedScale": 0.93, "disabledColor": [0.62, 0.66, 0.74, 0.85]}
    if normal:
        b["normalColor"] = normal
    if disabled:
        b["disabledColor"] = disabled
    return node(name, rect, [img(color, sprite, sliced=True, raycast=True), b], kids)


def round_button(name, rect, icon, color=BLUE, icon_size=0.62):
    w = rect["sizeDelta"][0]
    return node(name, rect, [img(color, ICON % "dot", raycast=True),
                             {"type": "Button", "transition": "Scale", "pressedScale": 0.9}],
                [picture("Icon", rt(size=(w * icon_size, w * icon_size)), ICON % icon)])


# How far full-screen grounds and dims reach past the safe area: over any notch, rounded corner or home bar,
# and past the sides of the upright frame a landscape or very tall window gets, so every edge of the window
# shows the panel and not the world behind it.
BLEED = 3000

# The widest shape the layout is made for, width over height (a 3:4 tablet): a wider window gets a centred
# frame of that shape. A taller one keeps its whole height, so the bars stay at its edges; the canvas's
# least width keeps every screen inside it.
FRAME_ASPECTS = [0, 0.75]
# The least canvas, in reference units, that holds every screen: narrower or shorter windows scale it down.
CANVAS_MIN = [1000, 1660]


def plate(name, rect, color="#0B1230CC"):
    """A rounded bar a portrait stands on: it hides the picture's cut lower edge."""
    return node(name, rect, [img(color, "ui/sprites/Pill.json", sliced=True)])


def bleed():
    return stretch((-BLEED, -BLEED, -BLEED, -BLEED))


def dim(name="Dim", alpha=0.62):
    return node(name, bleed(), [img("#0B1230%02X" % int(alpha * 255), raycast=True)])


def slider_bar(name, rect, fill_color, track_color="#0B1230AA", interactable=False, value=0.0):
    fill = node("Fill", stretch(), [img(fill_color, "ui/sprites/Pill.json", sliced=True)])
    area = node("FillArea", stretch((6, 6, 6, 6)), children=[fill])
    return node(name, rect, [img(track_color, "ui/sprites/Pill.json", sliced=True),
                             {"type": "Slider", "interactable": interactable, "fillRect": None, "value": value}],
                [area])


def fix_slider(o, path):
    """Points a slider at its fill, by the object path from the file's root."""
    for c in o["components"]:
        if c["type"] == "Slider":
            c["fillRect"] = ref(path + "/FillArea/Fill")


def panel(name, kind, fields, content, order_note=None):
    comp = {"type": kind, "panelContainer": ref("UI/Safe/%s/Content" % name)}
    comp.update(fields)
    return node(name, stretch(), [comp], [node("Content", stretch(), children=content)])


# ---------------------------------------------------------------- screens

def promo():
    P = "UI/Safe/Promo/Content/"
    bar = slider_bar("Loading", rt((0.5, 0), pos=(0, 300), size=(760, 54)), GOLD)
    fix_slider(bar, P + "Loading")
    # Busts cut at the chest: all three stand on one podium, whose top hides the cut.
    heroes = []
    base = -250
    for i, (k, x, s) in enumerate([("Stormcaller", -280, 320), ("Venomite", 280, 320), ("Brawn", 0, 420)]):
        heroes.append(picture("Hero%d" % i, rt((0.5, 0.5), pos=(x, base + s / 2), size=(s, s)),
                              "ui/baked/heroes/%s.png" % k))
    heroes.append(plate("Podium", rt(pos=(0, base - 10), size=(940, 96)), "#1B2446"))
    content = [node("Background", bleed(), [img("#2B3A67", raycast=True)]),
               picture("GlowA", rt(pos=(0, 120), size=(1400, 1400)), ICON % "glow", "#7C9BFF66", preserve=False),
               picture("GlowB", rt(pos=(0, -160), size=(900, 900)), ICON % "glow", "#FFD54A40", preserve=False),
               picture("TitleBanner", rt((0.5, 1), pos=(0, -430), size=(980, 306)), ICON % "title", preserve=False),
               label("Title", rt((0.5, 1), pos=(0, -410), size=(540, 170)), "ROOM RUSH", 110, GOLD,
                     outline_color="#6B3A00CC", best_fit=True),
               label("Tagline", rt((0.5, 1), pos=(0, -640), size=(900, 70)), "Fight. Mutate. Run on.", 46, "#E6ECFF")]
    content += heroes
    content += [label("LoadingLabel", rt((0.5, 0), pos=(0, 380), size=(700, 70)), "LOADING", 44, "#E6ECFF"), bar,
                label("Version", rt((0.5, 0), pos=(0, 110), size=(700, 60)), "ver.", 34, "#B8C4E6", outline=False)]
    return panel("Promo", "PromoPanelController", {
        "playerStorageSO": PS, "loadingSlider": ref(P + "Loading"), "fillingTime": 2.2,
        "buildVersionText": ref(P + "Version"), "builVersionPrefixString": "ver."}, content)


def main_panel():
    P = "UI/Safe/Main/Content/"
    badge = picture("Ahtung", rt((1, 1), pos=(-18, -18), size=(78, 78)), ICON % "badge")
    heroes_btn = node("HeroesButton", rt((0, 0), pos=(150, 610), size=(200, 200)),
                      [img(BLUE, ICON % "dot", raycast=True), {"type": "Button", "transition": "Scale", "pressedScale": 0.9}],
                      [picture("Icon", rt(pos=(0, 14), size=(140, 140)), ICON % "heroes"),
                       label("Label", rt((0.5, 0), pos=(0, -34), size=(260, 60)), "HEROES", 40),
                       badge])
    play = button("TapToPlay", rt((0.5, 0), pos=(0, 250), size=(700, 190)), "TAP TO PLAY", ORANGE, 78)
    content = [node("Vignette", rt((0.5, 0), (0.5, 0), pos=(0, 200), size=(1400, 700)),
                    [img("#0B123055", ICON % "glow", raycast=False)]),
               heroes_btn, play]
    return panel("Main", "MainPanelController", {
        "playerStorageSO": PS, "tapToPlayButton": ref(P + "TapToPlay"), "heroesButton": ref(P + "HeroesButton"),
        "heroAhtung": ref(P + "HeroesButton/Ahtung")}, content)


def game_panel():
    P = "UI/Safe/Game/Content/"
    stick = node("Joystick", stretch((0, 0, 0, 260)), [img("#00000000", raycast=True),
                 {"type": "Joystick", "handleRange": 1, "deadZone": 0.08, "floating": True, "hideOnRelease": True,
                  "background": ref(P + "Joystick/Base"), "handle": ref(P + "Joystick/Base/Handle")}],
                 [node("Base", rt(pos=(0, -500), size=(330, 330)), [img("#FFFFFFCC", ICON % "ring")],
                       [node("Handle", rt(size=(150, 150)), [img(WHITE, ICON % "knob")])])])
    # The portrait is a bust: the banner lies over its cut lower edge.
    prepare = node("Prepare", rt(pos=(0, 180), size=(740, 760)), children=[
        picture("Glow", rt(pos=(0, 60), size=(760, 760)), ICON % "glow", "#FFE38A", preserve=False),
        node("HeroIcon", rt(pos=(0, 130), size=(520, 520)), [img(WHITE, preserve=True)]),
        node("ReadyBack", rt((0.5, 0), pos=(0, 186), size=(740, 136)),
             [img("#0B1230DD", "ui/sprites/Pill.json", sliced=True)]),
        label("Ready", rt((0.5, 0), pos=(0, 186), size=(700, 120)), "GET READY!", 92, GOLD,
              outline_color="#6B3A00CC")])
    prepare["transform"] = {"scale": 0.55}
    # Below the coin counter: which level this is and how far into it the player has come.
    progress = node("LevelInfo", rt((0.5, 1), pos=(0, -236), size=(600, 88)),
                    [img("#0B1230AA", "ui/sprites/Pill.json", sliced=True)],
                    [label("Label", stretch((24, 4, 24, 0)), "Level 1", 46, WHITE, best_fit=True)])
    hint = node("MoveHint", rt((0.5, 0), pos=(0, 360), size=(940, 110)),
                [img("#0B1230AA", "ui/sprites/Pill.json", sliced=True)],
                [label("Label", stretch((30, 6, 30, 0)), "Drag to move \u00b7 let go to attack", 48, WHITE,
                       best_fit=True)], active=False)
    return panel("Game", "GamePanelController", {
        "dependencyContainerSO": DC, "playerStorageSO": PS, "skinsStorageSO": SS, "joystick": ref(P + "Joystick"),
        "prepareScreen": ref(P + "Prepare"), "heroIcon": ref(P + "Prepare/HeroIcon"),
        "levelText": ref(P + "LevelInfo/Label"), "moveHint": ref(P + "MoveHint")}, [stick, progress, hint, prepare])


def result_panel():
    P = "UI/Safe/Result/Content/"
    stars = [picture("Star%d" % i, rt(pos=(x, y), size=(s, s)), ICON % "star")
             for i, (x, y, s) in enumerate([(-260, 250, 120), (260, 250, 120), (0, 330, 150)])]
    win = node("Win", stretch(), children=[
        picture("Glow", rt(pos=(0, 330), size=(1100, 1100)), ICON % "glow", "#FFD54A88", preserve=False)] + stars + [
        picture("Trophy", rt(pos=(0, 150), size=(360, 360)), ICON % "trophy"),
        label("Title", rt(pos=(0, -100), size=(960, 170)), "VICTORY!", 140, GOLD, outline_color="#6B3A00CC")])
    lose = node("Lose", stretch(), children=[
        picture("Glow", rt(pos=(0, 330), size=(1000, 1000)), ICON % "glow", "#FF4B5C55", preserve=False),
        picture("Skull", rt(pos=(0, 170), size=(300, 300)), ICON % "skull"),
        label("Title", rt(pos=(0, -80), size=(960, 170)), "DEFEAT", 140, "#FF6B7A", outline_color="#4A0010CC"),
        label("Sub", rt(pos=(0, -195), size=(900, 70)), "The room was too much this time", 42, "#E6ECFF")])
    reward = node("Reward", rt(pos=(0, -270), size=(440, 140)), [img("#0B1230AA", "ui/sprites/Pill.json", sliced=True)], [
        picture("Coin", rt((0, 0.5), pos=(80, 0), size=(120, 120)), ICON % "coin"),
        label("Amount", stretch((150, 0, 30, 0)), "1000", 84, GOLD, best_fit=True)])
    content = [dim("Dim", 0.58), win, lose, reward,
               button("Restart", rt((0.5, 0), pos=(0, 440), size=(640, 170)), "TRY AGAIN", ORANGE, 70),
               button("Menu", rt((0.5, 0), pos=(0, 260), size=(640, 170)), "CONTINUE", GREEN, 70)]
    return panel("Result", "ResultPanelController", {
        "playerStorageSO": PS, "gameStorageSO": GS, "winContainer": ref(P + "Win"), "loseContainer": ref(P + "Lose"),
        "restartButton": ref(P + "Restart"), "menuButton": ref(P + "Menu"), "rewardContainer": ref(P + "Reward"),
        "rewardText": ref(P + "Reward/Amount")}, content)


def mutator_box_panel():
    P = "UI/Safe/MutatorBox/Content/"
    card = node("Card", rt(pos=(0, 40), size=(860, 1180)), [img(WHITE, "ui/sprites/Panel.json", sliced=True)], [
        node("Header", rt((0.5, 1), pos=(0, -10), size=(860, 190)),
             [img("#7A4FD8", "ui/sprites/Panel.json", sliced=True)],
             [label("Title", stretch(), "NEW HERO!", 96, WHITE, outline_color="#2A1060CC")]),
        picture("Glow", rt(pos=(0, 140), size=(700, 700)), ICON % "glow", "#9B7CFF", preserve=False),
        picture("Dna", rt(pos=(-270, 300), size=(110, 110)), ICON % "dna"),
        node("Mutagen", rt(pos=(0, 140), size=(460, 460)), [img(WHITE, preserve=True)]),
        label("Name", rt(pos=(0, -200), size=(800, 130)), "", 96, "#2A2F4A", outline=False, best_fit=True),
        label("Sub", rt(pos=(0, -300), size=(780, 70)), "Your next mutation", 44, "#6B7394", outline=False),
        button("Good", rt((0.5, 0), pos=(0, 140), size=(560, 170)), "GREAT!", GREEN, 72)])
    return panel("MutatorBox", "MutatorBoxPanelController", {
        "playerStorageSO": PS, "skinsStorageSO": SS, "goodButton": ref(P + "Card/Good"),
        "nextHeroText": ref(P + "Card/Name"), "nextHeroIcon": ref(P + "Card/Mutagen")}, [dim(), card])


def hero_tile():
    """The heroes grid's cell: its root carries the HeroViewer and fills itself from the profile."""
    slider = slider_bar("Progress", rt((0.5, 0), pos=(0, 34), size=(236, 40)), GREEN, "#0B1230CC")
    fix_slider(slider, "Progress")
    level = node("Level", rt((0, 1), pos=(48, -46), size=(76, 76)), [txt("1", 44, WHITE)],
                 [picture("Ring", rt(size=(84, 84)), ICON % "ring", GOLD), label("Lv", rt(pos=(0, -48), size=(90, 34)), "LEVEL", 22, GOLD)])
    # The bust's cut lower edge goes under the plate that carries the progress bar (or LOCKED).
    locked_hint = node("LockedHint", rt(pos=(0, 40), size=(272, 76)),
                       [img("#0B1230E6", "ui/sprites/Pill.json", sliced=True)],
                       [label("Label", stretch((10, 4, 10, 0)), "FIND ITS MUTAGEN", 22, GOLD, best_fit=True,
                              min_size=14)], active=False)
    kids = [picture("Glow", rt(pos=(0, 40), size=(300, 300)), ICON % "glow", "#9BB4FF88", preserve=False),
            node("Icon", rt(pos=(0, 14), size=(236, 236)), [img(WHITE, preserve=True)]),
            plate("Plate", rt((0.5, 0), pos=(0, 34), size=(250, 52))),
            picture("Lock", rt(pos=(0, 40), size=(110, 110)), ICON % "lock"),
            level, slider,
            label("ProgressText", rt((0.5, 0), pos=(0, 34), size=(236, 40)), "LOCKED", 30, WHITE),
            picture("Ahtung", rt((1, 1), pos=(-24, -24), size=(70, 70)), ICON % "badge"),
            locked_hint]
    p = {"type": "Prefab"}
    p.update(node("HeroTile", rt(size=(280, 340)), [
        img("#36477A", "ui/sprites/Panel.json", sliced=True, raycast=True),
        {"type": "Button", "transition": "Scale", "pressedScale": 0.94},
        {"type": "HeroViewer", "playerStorageSO": PS, "skinsStorageSO": SS, "dependencyContainerSO": DC,
         "heroLevel": ref("Level"), "heroProgress": ref("ProgressText"), "lockImage": ref("Lock"),
         "heroSlider": ref("Progress"), "heroIcon": ref("Icon"), "heroAhtung": ref("Ahtung"),
         "notOwnedSprite": "ui/baked/heroes/Unknown.png", "openHeroButton": ref("."),
         "lockedHint": ref("LockedHint"), "lockedHintText": ref("LockedHint/Label")}], kids))
    return p


def heroes_panel():
    P = "UI/Safe/Heroes/Content/"
    grid = node("Grid", rt(pos=(0, -70), size=(900, 1100)), [
        {"type": "GridLayoutGroup", "cellSize": [280, 340], "spacing": [30, 30], "columns": 3,
         "childAlignment": "UpperCenter"}])
    content = [node("Background", bleed(), [img("#1E2850EE", raycast=True)]),
               picture("Glow", rt(pos=(0, 200), size=(1500, 1500)), ICON % "glow", "#5B7CFF44", preserve=False),
               label("Title", rt((0.5, 1), pos=(0, -250), size=(800, 130)), "HEROES", 104, GOLD,
                     outline_color="#6B3A00CC"),
               grid,
               round_button("Close", rt((1, 1), pos=(-110, -250), size=(130, 130)), "close", "#00000000", 1.0),
               label("Hint", rt((0.5, 0), pos=(0, 120), size=(900, 60)), "Win levels with a hero to upgrade it", 38,
                     "#C8D2F0")]
    return panel("Heroes", "HeroesPanelController", {
        "heroesGrid": ref(P + "Grid"), "heroesViewerPrefab": "prefabs/ui/HeroTile.json",
        "closeButton": ref(P + "Close")}, content)


def hero_info_panel():
    P = "UI/Safe/HeroInfo/Content/Card/"
    slider = slider_bar("Progress", rt(pos=(0, -280), size=(620, 56)), GREEN, "#0B1230CC")
    fix_slider(slider, P + "Progress")
    # Tinted, not coloured: green while it can be pressed, plainly grey while it cannot.
    upgrade = button("Upgrade", rt((0.5, 0), pos=(0, 150), size=(620, 180)), None, WHITE,
                     normal=GREEN, disabled="#8A90A0", children=[
        label("Label", rt((0.5, 1), pos=(0, -46), size=(560, 70)), "UPGRADE", 62),
        picture("Coin", rt((0.5, 0), pos=(-70, 52), size=(70, 70)), ICON % "coin"),
        label("Cost", rt((0.5, 0), pos=(100, 52), size=(220, 70)), "500", 54, GOLD, align="MiddleLeft"),
        picture("Ahtung", rt((1, 1), pos=(-16, -16), size=(80, 80)), ICON % "badge")])
    card = node("Card", rt(pos=(0, 0), size=(880, 1340)), [img("#2E3B6E", "ui/sprites/Panel.json", sliced=True,
                                                                raycast=True)], [
        # The bust stands on its plate and swells upward from it on an upgrade (1.3), so its cut lower
        # edge stays hidden and the name below stays clear.
        picture("Glow", rt((0.5, 1), pos=(0, -320), size=(680, 680)), ICON % "glow", "#9BB4FF", preserve=False),
        node("Portrait", rt((0.5, 1), pivot=(0.5, 0), pos=(0, -578), size=(440, 440)), [img(WHITE, preserve=True)]),
        plate("Plate", rt((0.5, 1), pos=(0, -578), size=(560, 64)), "#1F2A55"),
        node("Element", rt((0.5, 1), pos=(230, -500), size=(150, 150)), [img(WHITE, preserve=True)]),
        label("Name", rt(pos=(0, -60), size=(800, 120)), "", 96, WHITE, best_fit=True),
        label("LevelLabel", rt(pos=(-80, -160), size=(220, 70)), "LEVEL", 50, "#C8D2F0", align="MiddleRight"),
        label("Level", rt(pos=(100, -160), size=(120, 80)), "1", 66, GOLD, align="MiddleLeft"),
        slider,
        label("ProgressText", rt(pos=(0, -280), size=(620, 56)), "0/3", 38, WHITE),
        # Why the upgrade cannot be bought yet, or what it changes when it can.
        label("UpgradeHint", rt(pos=(0, -368), size=(780, 62)), "", 40, "#C8D2F0", best_fit=True),
        upgrade,
        round_button("Close", rt((1, 1), pos=(-70, -70), size=(120, 120)), "close", "#00000000", 1.0),
        # Last in the card, so the canvas draws the upgrade's confetti over everything on it.
        node("Celebration", rt((0.5, 1), pos=(0, -320), size=(10, 10)),
             [effects.UPGRADE, {"type": "CanvasParticles", "raycastTarget": False}], active=False)])
    return panel("HeroInfo", "HeroInfoController", {
        "playerStorageSO": PS, "skinsStorageSO": SS, "dependencyContainer": DC, "gameStorageSO": GS,
        "heroIcon": ref(P + "Portrait"), "elementIcon": ref(P + "Element"), "heroName": ref(P + "Name"),
        "upgradeParticle": ref(P + "Celebration"), "heroSlider": ref(P + "Progress"),
        "progressText": ref(P + "ProgressText"), "heroLevelText": ref(P + "Level"), "ahtung": ref(P + "Upgrade/Ahtung"),
        "upgradeButton": ref(P + "Upgrade"), "upgradeCostText": ref(P + "Upgrade/Cost"),
        "closeButton": ref(P + "Close"), "upgradeHintText": ref(P + "UpgradeHint")}, [dim(), card])


def damage_number():
    """One pooled damage number: a world-space canvas turned to the camera and drawn over the scene, like the
    health bars, 100 canvas units to a world unit."""
    p = {"type": "Prefab"}
    p.update(obj("DamageNumber", scale=0.01, comps=[rt(size=(340, 150)), {"type": "Canvas", "renderMode": "WorldSpace"}],
                 children=[label("Label", rt(size=(340, 150)), "0", 124, WHITE, outline_color="#1B2140E6")]))
    return p


def flying_coin():
    p = {"type": "Prefab"}
    p.update(node("FlyingCoin", rt(size=(110, 110)), [img(WHITE, ICON % "coin")]))
    return p


def info_bar():
    B = "UI/Safe/InfoBar/"
    coins = node("Coins", rt((0, 1), pos=(250, -96), size=(380, 104)), [img("#0B1230AA", "ui/sprites/Pill.json", sliced=True)], [
        picture("CoinIcon", rt((0, 0.5), pos=(40, 4), size=(124, 124)), ICON % "coin"),
        label("Amount", stretch((110, 0, 34, 0)), "$0", 60, WHITE, align="MiddleRight", best_fit=True)])
    gear = round_button("Settings", rt((1, 1), pos=(-100, -96), size=(124, 124)), "gear", "#0B1230AA", 0.68)

    # A toggle shows and hides only its graphic, not what hangs under it, so the check mark is that one
    # picture: green on the dark box while on, the box empty while off.
    def row(name, y, icon, text):
        return node(name, rt(pos=(0, y), size=(660, 130)), [img("#0B123055", "ui/sprites/Pill.json", sliced=True)], [
            picture("Icon", rt((0, 0.5), pos=(80, 0), size=(90, 90)), ICON % icon),
            label("Label", rt((0, 0.5), pivot=(0, 0.5), pos=(150, 0), size=(300, 90)), text, 52, WHITE, align="MiddleLeft"),
            node("Toggle", rt((1, 0.5), pos=(-90, 0), size=(110, 110)),
                 [img("#0B1230", "ui/sprites/Panel.json", sliced=True, raycast=True),
                  {"type": "Toggle", "transition": "Scale", "pressedScale": 0.9, "isOn": True,
                   "graphic": ref(B + "SettingsPanel/Window/%s/Toggle/Check" % name)}],
                 [picture("Check", rt(size=(88, 88)), ICON % "check", GREEN)])])

    window = node("Window", rt(pos=(0, 0), size=(840, 1000)), [img("#2E3B6E", "ui/sprites/Panel.json", sliced=True,
                                                                   raycast=True)], [
        label("Title", rt((0.5, 1), pos=(0, -100), size=(700, 120)), "SETTINGS", 92, GOLD, outline_color="#6B3A00CC"),
        row("Music", 190, "music", "Music"), row("Sound", 30, "sound", "Sounds"),
        row("Vibration", -130, "vibration", "Vibration"),
        button("Save", rt((0.5, 0), pos=(0, 130), size=(520, 160)), "SAVE", GREEN, 66),
        round_button("Close", rt((1, 1), pos=(-64, -64), size=(112, 112)), "close", "#00000000", 1.0)])
    settings = node("SettingsPanel", stretch(), children=[
        node("Background", bleed(), [img("#0B1230AA", raycast=True)]), window])
    anims = node("Flying", stretch(), [])
    source = node("CoinSource", rt(pos=(0, -200), size=(10, 10)))
    comp = {"type": "InfoBarController", "playerStorageSO": PS, "gameStorageSO": GS, "container": ref(B + "Bar"),
            "currencySoft": ref(B + "Bar/Coins/Amount"), "settingsButton": ref(B + "Bar/Settings"),
            "closeSettingsButton": ref(B + "SettingsPanel/Window/Close"),
            "musicButton": ref(B + "SettingsPanel/Window/Music/Toggle"),
            "soundButton": ref(B + "SettingsPanel/Window/Sound/Toggle"),
            "vibrationButton": ref(B + "SettingsPanel/Window/Vibration/Toggle"),
            "saveButton": ref(B + "SettingsPanel/Window/Save"), "settingsPanel": ref(B + "SettingsPanel"),
            "settingsContainer": ref(B + "SettingsPanel/Window"),
            "backgroundImage": ref(B + "SettingsPanel/Background"), "animCount": 5,
            "animPrefab": "prefabs/ui/FlyingCoin.json", "animContainer": ref(B + "Flying"),
            "animTarget": ref(B + "Bar/Coins/CoinIcon"), "animSource": ref(B + "CoinSource"),
            "movingScale": [0.75, 0.75, 0.75], "deltaPosition": 150, "coinScaler": [1.2, 1.2, 1.2],
            "coinShakeRect": ref(B + "Bar/Coins/CoinIcon")}
    return node("InfoBar", stretch(), [comp], [node("Bar", stretch(), children=[coins, gear]), source, settings, anims])


def ui_root():
    safe = node("Safe", stretch(), [{"type": "SafeArea", "aspectRange": FRAME_ASPECTS}], [
        game_panel(), main_panel(), result_panel(), heroes_panel(), info_bar(), hero_info_panel(),
        mutator_box_panel(), promo()])
    return obj("UI", comps=[{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
                             "minimumSize": CANVAS_MIN},
                            {"type": "UIController"}], children=[safe])


# ---------------------------------------------------------------- world

def player():
    anchor = obj("CameraAnchor", CAM_NORMAL, (CAM_PITCH, 0, 0))
    body = obj("Body", children=[obj("Model", (0, -1, 0)), obj("Triggers", (0, 0.1, 0.9))])

    def hand(side, tag):
        return obj(side + "Container", children=[obj(side + "Trigger", tag=tag, comps=[
            sphere_collider(1.1, trigger=True, enabled=False), {"type": "PlayerAttackTrigger", "attackTriggerType": side}])])

    # The shockwave grows with the super sphere: its ring lies at the sphere's radius, near the floor once grown.
    super_ = obj("SuperTrigger", tag="SuperAttack", active=False, scale=(0, 0, 0), comps=[
        sphere_collider(1.0, trigger=True), {"type": "PlayerAttackTrigger", "attackTriggerType": "Super"}],
        children=[mesh("Wave", "torus", "fx/SuperWave", (0, -0.12, 0), None, (2.0, 0.5, 2.0), shadows=False),
                  mesh("Dome", "sphere", "fx/SuperDome", (0, -0.12, 0), None, (2.0, 0.6, 2.0), shadows=False)])
    # The bars above the hero: a world-space canvas of 100 units a world unit, turned to the camera and drawn
    # over the scene, so they read at any angle and never sink into a wall or an effect. Pill ends are
    # rounded to half the bar's height (the sprite's 46-pixel borders scaled down).
    def bar(name, pos, size, value, color):
        w, h = size
        fill = node("Fill", stretch(), [dict(img(color, "ui/sprites/Pill.json", sliced=True),
                                              pixelsPerUnitMultiplier=round((h - 6) / 2 / 46, 3))])
        area = node("FillArea", stretch((3, 3, 3, 3)), children=[fill])
        return node(name, rt(pos=pos, size=size), [
            dict(img("#0B1230D9", "ui/sprites/Pill.json", sliced=True), pixelsPerUnitMultiplier=round(h / 2 / 46, 3)),
            {"type": "Slider", "interactable": False, "transition": "None", "value": value,
             "fillRect": ref("UI/%s/FillArea/Fill" % name)}], [area])
    ui = obj("UI", (0, 2.7, 0), scale=0.01, comps=[rt(size=(200, 50)), {"type": "Canvas", "renderMode": "WorldSpace"}],
             children=[bar("HP", (0, 9), (190, 28), 1, GREEN), bar("Special", (0, -15), (190, 18), 0, GOLD)])
    targeter = obj("Targeter", (0, -0.95, 0), children=[
        mesh("Arrow", "cone", "fx/Marker", (0, 0.08, 2.3), (90, 0, 0), (1.0, 1.1, 0.16), shadows=False),
        mesh("Stem", "box", "fx/Marker", (0, 0.08, 1.45), None, (0.36, 0.08, 0.9), shadows=False),
        mesh("Ring", "torus", "fx/Targeter", (0, 0.04, 0), None, (2.3, 0.6, 2.3), shadows=False)])
    # Drawn first among the see-through things, so glows and effects always lie over it.
    shadow = mesh("Shadow", "cylinder", "fx/Shadow", (0, -0.98, 0), None, (1.4, 0.01, 1.4), shadows=False, receive=False,
                  extra=[{"type": "MeshRendererOrder", "Order": -10}])
    comp = {"type": "PlayerController", "dependencyContainerSO": DC, "playerStorageSO": PS, "skinsStorageSO": SS,
            "characterController": ref("."), "cameraPosition": ref("CameraAnchor"), "cameraNormalPosition": CAM_NORMAL,
            "cameraBattlePosition": CAM_BATTLE, "playerBody": ref("Body"), "playerModel": ref("Body/Model"),
            "triggersContainer": ref("Body/Triggers"), "rightTriggerContainer": ref("RightContainer"),
            "rightTrigger": ref("RightContainer/RightTrigger"), "rightTriggerCollider": ref("RightContainer/RightTrigger"),
            "leftTriggerContainer": ref("LeftContainer"), "leftTrigger": ref("LeftContainer/LeftTrigger"),
            "leftTriggerCollider": ref("LeftContainer/LeftTrigger"), "superTrigger": ref("SuperTrigger"),
            "pushPower": 10, "playerUI": ref("UI"), "playerHPSlider": ref("UI/HP"),
            "playerSpecialSlider": ref("UI/Special"), "targeter": ref("Targeter")}
    p = {"type": "Prefab"}
    p.update(obj("Player", tag="Player", comps=[
        {"type": "CharacterController", "radius": 0.5, "height": 2, "stepOffset": 0.35, "slopeLimit": 45}, comp],
        children=[body, hand("Right", "RightAttack"), hand("Left", "LeftAttack"), super_, anchor, ui, targeter, shadow]))
    return p


def audio_source():
    p = {"type": "Prefab"}
    p.update(obj("AudioSource", comps=[{"type": "AudioSource", "playOnAwake": False, "spatialBlend": 0},
                                       {"type": "AudioSourceObject", "dellayToCheskSoundMs": 250}]))
    return p


def mutation_room():
    lab = [mesh("Floor", "cylinder", "lab/Floor", (0, -0.25, 2), None, (16, 0.5, 16)),
           mesh("FloorRing", "torus", "lab/FloorRing", (0, 0.01, 2), None, (12, 1, 12), shadows=False),
           mesh("Edge", "cylinder", "lab/Trim", (0, -0.7, 2), None, (16.6, 0.5, 16.6)),
           mesh("Pad", "cylinder", "lab/Trim", (-1.0, 0.03, 0), None, (2.6, 0.06, 2.6)),
           mesh("PadGlow", "torus", "lab/Glow", (-1.0, 0.07, 0), None, (2.7, 0.6, 2.7), shadows=False)]
    for i, x in enumerate((-5.5, 5.5)):
        lab.append(obj("Console%d" % i, (x, 0, 4.5), (0, -25 if x > 0 else 25, 0), children=[
            mesh("Desk", "box", "lab/Dark", (0, 0.6, 0), None, (2.2, 1.2, 1.2)),
            mesh("Screen", "box", "lab/Glow", (0, 1.55, -0.2), (-25, 0, 0), (1.8, 0.9, 0.08), shadows=False),
            obj("Dish", (0, 2.3, 0.2), comps=[spin(4.0)], children=[
                mesh("Arm", "box", "lab/Metal", None, None, (1.2, 0.08, 0.08)),
                mesh("TipA", "sphere", "lab/Glow", (0.6, 0, 0), None, 0.18, shadows=False),
                mesh("TipB", "sphere", "lab/GlowWarm", (-0.6, 0, 0), None, 0.18, shadows=False)]),
            mesh("Lamp", "sphere", "lab/GlowWarm", (0.8, 1.35, 0.3), None, 0.25, shadows=False)]))
    for i, (x, z) in enumerate([(-6.5, 8), (6.5, 8), (-7.5, 1), (7.5, 1)]):
        lab.append(obj("Pillar%d" % i, (x, 0, z), children=[
            mesh("Shaft", "cylinder", "lab/Metal", (0, 3, 0), None, (0.8, 6, 0.8)),
            mesh("Band", "torus", "lab/Glow", (0, 4.5, 0), None, (1.0, 0.8, 1.0), shadows=False),
            mesh("Top", "sphere", "lab/GlowWarm", (0, 6.2, 0), None, 0.6, shadows=False)]))
    rotor = obj("Rotor", children=[
        mesh("RingLow", "torus", "lab/Metal", (0, 1.0, 0), None, (3.4, 1.2, 3.4)),
        mesh("RingMid", "torus", "lab/Glow", (0, 2.8, 0), None, (3.0, 0.8, 3.0), shadows=False),
        mesh("RingHigh", "torus", "lab/Metal", (0, 4.4, 0), None, (3.4, 1.2, 3.4)),
        mesh("NodeA", "sphere", "lab/GlowWarm", (1.7, 1.0, 0), None, 0.35, shadows=False),
        mesh("NodeB", "sphere", "lab/GlowWarm", (-1.7, 4.4, 0), None, 0.35, shadows=False),
        mesh("NodeC", "sphere", "lab/GlowWarm", (0, 2.8, 1.5), None, 0.3, shadows=False)])
    machine = obj("Machine", (1.0, 0, 3.0), scale=0.8, children=[
        mesh("Base", "cylinder", "lab/Dark", (0, 0.3, 0), None, (3.6, 0.6, 3.6)),
        mesh("BaseRing", "torus", "lab/Glow", (0, 0.62, 0), None, (3.4, 0.8, 3.4), shadows=False),
        mesh("Tube", "cylinder", "lab/Glass", (0, 2.75, 0), None, (2.4, 4.3, 2.4), shadows=False),
        mesh("Liquid", "cylinder", "lab/Liquid", (0, 1.2, 0), None, (2.2, 1.2, 2.2), shadows=False),
        mesh("Cap", "cylinder", "lab/Metal", (0, 5.05, 0), None, (2.9, 0.5, 2.9)),
        mesh("Crown", "cone", "lab/Dark", (0, 5.65, 0), None, (1.8, 0.8, 1.8)),
        mesh("PipeL", "cylinder", "lab/Metal", (-1.9, 3.0, 0.6), (0, 0, 8), (0.35, 5.8, 0.35)),
        mesh("PipeR", "cylinder", "lab/Metal", (1.9, 3.0, 0.6), (0, 0, -8), (0.35, 5.8, 0.35)),
        rotor,
        obj("Element", (0, 2.9, 0), scale=2.3),
        obj("Halo", (0, 6.3, 0), comps=[swing(3.0, 10, (1, 0, 0))],
            children=[mesh("Ring", "torus", "lab/GlowWarm", None, None, (1.6, 1, 1.6), shadows=False)]),
        obj("WorkSwirl", (0, 0.7, 0), comps=[effects.MACHINE["MutatorSwirl"]]),
        obj("WorkBubbles", (0, 1.0, 0), comps=[effects.MACHINE["MutatorBubbles"]]),
        obj("EndBurst", (0, 2.9, -1.0), comps=[effects.MACHINE["MutatorBurst"]])])
    R = "MutationRoom/"
    comp = {"type": "MutatorController", "dependencyContainerSO": DC, "skinsStorageSO": SS, "playerStorageSO": PS,
            "newObject": ref(R + "Machine/Halo"), "elementContainer": ref(R + "Machine/Element"),
            "playerPosition": ref(R + "PlayerSpot"), "cameraPosition": ref(R + "CameraSpot"),
            "mutatorModel": ref(R + "Machine"), "mutaRotator": ref(R + "Machine/Rotor"),
            "workParticleFirst": ref(R + "Machine/WorkSwirl"), "workParticleSecond": ref(R + "Machine/WorkBubbles"),
            "endWorkParticleFirst": ref(R + "Machine/EndBurst")}
    return obj("MutationRoom", MUTATION_ROOM, comps=[comp], children=[
        obj("PlayerSpot", (-1.0, 1.02, 0)), obj("CameraSpot", (0, 3.3, -9.6), (9, 0, 0)),
        obj("Lab", children=lab), machine])


def world():
    gen = {"type": "WorldGenerator", "platformsStorageSO": "data/PlatformsStorage.json", "playerStorageSO": PS,
           "dependencyContainerSO": DC, "builder": ref("World/Builder"), "verticalStep": 2, "transitionLength": 10}
    for m in LEVEL:
        gen[m[0].lower() + m[1:] + "Material"] = "materials/level/%s.json" % m
    return obj("World", comps=[gen], children=[obj("Builder"), level.lowland(LOWLAND_DEPTH)])


def scene():
    cam_spot = (MUTATION_ROOM[0], MUTATION_ROOM[1] + 3.3, MUTATION_ROOM[2] - 9.6)
    objects = [
        obj("Game", comps=[{"type": "GameManager", "playerStorageSO": PS}]),
        world(),
        nested("prefabs/Player.json", "Player", (MUTATION_ROOM[0] - 1.0, 1.02, MUTATION_ROOM[2]), (0, 180, 0)),
        mutation_room(),
        obj("CameraRig", cam_spot, (9, 0, 0), comps=[
            {"type": "MainCameraController", "dependencyContainerSO": DC, "cameraTransform": ref("CameraRig/Camera"),
             "shakeDuration": 0.5, "framingMarginSide": 0.1, "framingMarginTop": 0.17, "framingMarginBottom": 0.12,
             "framingMaxPullBack": 30, "framingSmoothTime": 0.06,
             "framingRelaxTime": 1.2}],
            children=[obj("Camera", tag="MainCamera", comps=[
                {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 260,
                 "backgroundColor": hex_color(level.PRESETS[0]["fogColor"])},
                {"type": "AudioListener"}])]),
        obj("Sun", rot=(52, 28, 0), comps=[{"type": "Light", "color": "#FFF4E0", "intensity": 1.05, "shadows": True,
                                             "shadowStrength": 0.68, "shadowDistance": 55}]),
        obj("Environment", comps=[{"type": "RenderSettings", "ambientSkyColor": "#B9C8E8", "ambientGroundColor": "#6B6257",
                                   "ambientIntensity": 1.0, "fog": True, "fogUsesBackground": True,
                                   "fogStartDistance": 55, "fogEndDistance": 170}]),
        obj("Sound", comps=[{"type": "SoundManager", "soundStorageSO": "data/SoundsStorage.json",
                             "audioSourcePrefab": "prefabs/AudioSource.json", "audioParent": ref("Sound/Sources"),
                             "deffaultAudioSourcesCount": 10, "dellayToCheskSoundMs": 250}],
            children=[obj("Sources")]),
        obj("Effects", comps=[{"type": "ParticleController",
                               "particles": ["prefabs/effects/%s.json" % k for k in effects.POOLED]}]),
        obj("HitFeedback", comps=[{"type": "HitFeedback", "numberPrefab": "prefabs/ui/DamageNumber.json",
                                   "flashMaterial": "materials/fx/HitFlash.json", "numberCount": 12}]),
        obj("Rewards", comps=[{"type": "RewardCoinsController", "startCountPool": 20,
                               "rewardCoinPrefab": "prefabs/props/RewardCoin.json", "coinParent": ref("Rewards/Coins")}],
            children=[obj("Coins")]),
        ui_root(),
    ]
    return {"type": "Scene", "objects": objects}


def write():
    write_json("prefabs/Player.json", player())
    write_json("prefabs/AudioSource.json", audio_source())
    write_json("prefabs/ui/HeroTile.json", hero_tile())
    write_json("prefabs/ui/FlyingCoin.json", flying_coin())
    write_json("prefabs/ui/DamageNumber.json", damage_number())
    write_json("scenes/Main.json", scene())
