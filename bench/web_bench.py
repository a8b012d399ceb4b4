"""Benchmarks of the browser build in Debian's headless Chromium (figures, not pass/fail):

- transferred size (gzip -9) of game.wasm, game.js and the data (game.data + game.data.js); target: none set;
- page load to the main panel's first interactive frame (tap-to-play shown and interactable), median of 5
  fresh browser profiles, less the promo bar's fill as it took on the wall clock (as the native benchmark
  judges start-up); target 1.5 s;
- simulation cost per frame in the busiest battle: the same seeded bot run (--simulate --autoplay) in the
  browser and natively, each frame's world step (with the bot) recorded with its level, room and whether the
  bot was fighting (the native game's --frame-times CSV, the page's GameWebFrameTimes); the battle room
  with the highest median frame cost is judged on the same frames in both, median and P99; target browser
  at most 2x native. The whole run's mean is given beside it;
- wasm heap in use (mallinfo) when each of 3 levels ends; it must not grow after the first.

    /usr/bin/python3 bench/web_bench.py [--build build/web] [--native build/release/game] [--seed 20240]
"""
import argparse
import functools
import gzip
import http.server
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import browser_test  # noqa: E402
import cdp  # noqa: E402


def gz(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9))


def promo_fill_seconds():
    with open(os.path.join(HERE, "..", "assets", "scenes", "Main.json")) as f:
        m = re.search(r'"fillingTime":\s*([0-9.]+)', f.read())
    return float(m.group(1)) if m else 0.0


PROMO_PANEL = "UI/Safe/Promo/Content"


def load_time(url):
    """Seconds from navigation to: the data downloaded, the first frame, the main panel taking a tap; and
    the game time at that moment (the promo fill runs in game time, which lags at a low frame rate)."""
    b = cdp.Browser()
    try:
        page = b.new_page()
        page.phone()
        page.call("Page.navigate", url=url + "?nosw=1")
        t0 = time.time()
        end = t0 + 120
        phases = {}
        while time.time() < end:
            s = page.eval("window.gameStatus || {}") or {}
            if "data" not in phases and s.get("total") and s.get("loaded") == s.get("total"):
                phases["data"] = time.time() - t0
            if "first frame" not in phases and s.get("ready"):
                phases["first frame"] = time.time() - t0
            if s.get("ready"):
                # The promo bar's fill, on the wall clock as the native benchmark takes it: from the first
                # poll that sees the promo panel up to the first that sees the main panel (the profile loaded).
                if "fill start" not in phases and browser_test.find(page, PROMO_PANEL).get("shown"):
                    phases["fill start"] = time.time() - t0
                if "fill start" in phases and "fill end" not in phases and \
                        browser_test.find(page, browser_test.MAIN_PANEL).get("shown"):
                    phases["fill end"] = time.time() - t0
                tap = browser_test.find(page, browser_test.TAP_TO_PLAY)
                if tap.get("shown") and tap.get("takesTaps"):
                    phases["interactive"] = time.time() - t0
                    phases["game time"] = s.get("gameTime", 0.0)
                    phases["frames"] = s.get("frames", 0)
                    return phases
            page.pump(0.02)
        raise TimeoutError("the main panel never took a tap")
    finally:
        b.close()


class Isolated(browser_test.Quiet):
    """Serves the page cross-origin isolated: only then does the browser's clock tell microseconds (it
    rounds to a tenth of a millisecond otherwise, as coarse as a whole frame's step)."""

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()


def serve_isolated(folder):
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Isolated, directory=folder))
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd, "http://127.0.0.1:%d/index.html" % httpd.server_address[1]


def browser_sim(url, seed, levels):
    b = cdp.Browser()
    try:
        page = b.new_page()
        page.phone()
        page.goto(url + "?nosw=1&simulate=1&autoplay=1&mute=1&levels=%d&seed=%d" % (levels, seed))
        page.wait_for("window.gameStatus && window.gameStatus.finished", 1800, "the simulated run")
        # The finest step the page's clock takes, so a reader can tell how far the figures below can be read.
        tick = page.eval("(() => { let t = 1e9; for (let i = 0; i < 200000 && t > 1e-4; ++i) {"
                         " const a = performance.now(); let b; while ((b = performance.now()) === a); t = Math.min(t, b - a); }"
                         " return [self.crossOriginIsolated, t]; })()")
        print("web bench: the page is %scross-origin isolated; its clock ticks by %.4f ms"
              % ("" if tick[0] else "not ", tick[1]))
        frames = parse_frames(page.eval("Module.ccall('GameWebFrameTimes', 'string', [], [])"))
        events = page.eval("window.gameStatus.events || []")
        return frames, events
    finally:
        b.close()


def native_sim(binary, seed, levels):
    """The native run's frames (as parse_frames gives them) and its room names by (level, room)."""
    with tempfile.TemporaryDirectory() as d:
        csv = os.path.join(d, "frames.csv")
        out = subprocess.run([binary, "--simulate", "--autoplay", "--levels", str(levels), "--seed", str(seed),
                              "--data-dir", d, "--frame-times", csv], capture_output=True, text=True, timeout=1800,
                             env=dict(os.environ, ALSOFT_DRIVERS="null", SDL_VIDEODRIVER="offscreen"))
        if out.returncode != 0 or not os.path.exists(csv):
            raise RuntimeError("the native run wrote no frame times:\n" + out.stdout[-2000:] + out.stderr[-2000:])
        with open(csv) as f:
            frames = parse_frames(f.read())
        names = {}
        try:
            with open(os.path.join(d, "game.log")) as f:
                names = room_names(f.read())
        except OSError:
            pass
    return frames, names


def parse_frames(text):
    """{frame: (level, room, battle, ms)} from "frame,level,room,battle,ms" rows."""
    frames = {}
    for line in (text or "").splitlines()[1:]:
        f, level, room, battle, ms = line.split(",")
        frames[int(f)] = (int(level), int(room), battle == "1", float(ms))
    return frames


def room_names(log):
    """{(level, room): name} from the bot's log lines: each "level" stage starts the next attempt."""
    names, level = {}, 0
    for line in log.splitlines():
        if re.search(r"BOT: [0-9.]+ s: level$", line):
            level += 1
        m = re.search(r"BOT: room (\d+) (\S+) (?:left|won|lost)", line)
        if m:
            names[(level, int(m.group(1)))] = m.group(2)
    return names


# A room fought in for fewer frames than this has too few for a steady median.
MIN_BATTLE_FRAMES = 30


def battles(web, native):
    """{(level, room): [frame, ...]} of the battle frames both runs hold and tag alike, and how many frames
    both hold that they tag differently (a run that is not the same run)."""
    rooms, differ = {}, 0
    for f in sorted(web.keys() & native.keys()):
        if web[f][:3] != native[f][:3]:
            differ += 1
            continue
        level, room, battle, _ = web[f]
        if battle and room >= 0:
            rooms.setdefault((level, room), []).append(f)
    return rooms, differ


def p99(v):
    s = sorted(v)
    return s[min(len(s) - 1, int(0.99 * len(s)))]


def judge_busiest_battle(web, native, names):
    rooms, differ = battles(web, native)
    both = len(web.keys() & native.keys())
    print("  %d frames in both runs, %d tagged differently%s" % (both, differ, "" if not differ else
          " (the runs went apart: the comparison below is of the frames that still agree)"))
    if len(web) != len(native):
        print("  frame counts differ: browser %d, native %d" % (len(web), len(native)))
    kept = {k: v for k, v in rooms.items() if len(v) >= MIN_BATTLE_FRAMES}
    if not kept:
        print("web bench: no battle of %d frames or more in both runs; nothing to judge" % MIN_BATTLE_FRAMES)
        return

    def label(key):
        return "level %d room %d%s" % (key[0], key[1], " (%s)" % names[key] if key in names else "")

    def figures(run, frames):
        v = [run[f][3] for f in frames]
        return statistics.median(v), p99(v)

    print("  battles (battle frames; median ms browser / native):")
    for key in sorted(kept):
        (wm, _), (nm, _) = figures(web, kept[key]), figures(native, kept[key])
        print("    %-28s %5d frames  %.3f / %.3f  %.2fx" % (label(key), len(kept[key]), wm, nm, wm / nm))
    # Judged where the browser is busiest: the frames the target is about; native's own busiest is named too.
    busiest = max(kept, key=lambda k: figures(web, kept[k])[0])
    native_busiest = max(kept, key=lambda k: figures(native, kept[k])[0])
    (wm, wp), (nm, np_) = figures(web, kept[busiest]), figures(native, kept[busiest])
    print("web bench: busiest battle, %s, %d frames: browser median %.3f ms, P99 %.3f; native median %.3f ms, "
          "P99 %.3f" % (label(busiest), len(kept[busiest]), wm, wp, nm, np_))
    if native_busiest != busiest:
        print("  (native's busiest is %s)" % label(native_busiest))
    print("web bench: busiest battle, browser / native: median %.2fx, P99 %.2fx, target at most 2x"
          % (wm / nm, wp / np_))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build/web")
    ap.add_argument("--native", default="build/release/game")
    ap.add_argument("--seed", type=int, default=20240)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--skip-sim", action="store_true", help="sizes and load times only")
    a = ap.parse_args()
    b = a.build
    print("web bench: transferred size (gzip -9)")
    data = gz(os.path.join(b, "game.data")) + gz(os.path.join(b, "game.data.js"))
    for name, size in (("game.wasm", gz(os.path.join(b, "game.wasm"))), ("game.js", gz(os.path.join(b, "game.js"))),
                       ("data", data)):
        print("  %-10s %8.0f KiB" % (name, size / 1024))

    httpd, url = browser_test.serve(os.path.abspath(b))
    try:
        fill = promo_fill_seconds()
        loads = [load_time(url) for _ in range(a.runs)]
        # Judged as natively: less the fill as it took on the wall clock (a software rasteriser's slow frames
        # stretch the fill's game time); the scene's own fill time is given beside it.
        walls = [p.get("fill end", p["interactive"]) - p.get("fill start", p["interactive"]) for p in loads]
        net = [p["interactive"] - w for p, w in zip(loads, walls)]
        print("web bench: load to the main panel's first interactive frame, less the promo fill (wall clock, "
              "median %.2f s; %.1f s in the scene): median %.2f s (min %.2f, max %.2f; %d fresh profiles), "
              "target 1.5 s" % (statistics.median(walls), fill, statistics.median(net), min(net), max(net), len(net)))
        print("  less the scene's fill time instead: median %.2f s" % statistics.median(p["interactive"] - fill for p in loads))
        for key in ("data", "first frame", "interactive"):
            print("  to %-12s median %.2f s" % (key, statistics.median(p.get(key, 0) for p in loads)))
        print("  at the tap: median %.0f frames, %.2f s of game time (the fill runs in game time)"
              % (statistics.median(p["frames"] for p in loads), statistics.median(p["game time"] for p in loads)))
        if a.skip_sim:
            return
        sim_httpd, sim_url = serve_isolated(os.path.abspath(b))
        try:
            web, events = browser_sim(sim_url, a.seed, 3)
        finally:
            sim_httpd.shutdown()
        finishes = [e for e in events if e.get("event", e.get("name")) == "level_finish"]
        times = [v[3] for v in web.values()]
        print("web bench: browser simulation, %d frames: frame (step and bot) mean %.3f ms, median %.3f, P99 %.3f, worst %.3f"
              % (len(times), statistics.mean(times), statistics.median(times), p99(times), max(times)))
        if os.path.exists(a.native):
            native, names = native_sim(a.native, a.seed, 3)
            ntimes = [v[3] for v in native.values()]
            print("web bench: native simulation, %d frames: frame (step and bot) mean %.3f ms, median %.3f, P99 %.3f, worst %.3f"
                  % (len(ntimes), statistics.mean(ntimes), statistics.median(ntimes), p99(ntimes), max(ntimes)))
            print("  whole run, browser / native mean per frame: %.2fx" % (statistics.mean(times) / statistics.mean(ntimes)))
            judge_busiest_battle(web, native, names)
        else:
            print("web bench: no native game at %s; build the release preset for the comparison" % a.native)
        heaps = [e.get("heapUsed", 0) for e in finishes]
        print("web bench: heap in use at each level's end: %s MiB" % ", ".join("%.2f" % (h / 2**20) for h in heaps))
        if len(heaps) >= 2:
            grew = max(heaps[1:]) - heaps[0]
            print("web bench: growth after the first level: %+.2f MiB (must not grow)" % (grew / 2**20))
    finally:
        httpd.shutdown()


if __name__ == "__main__":
    main()
