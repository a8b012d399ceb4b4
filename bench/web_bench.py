"""Benchmarks of the browser build in Debian's headless Chromium (figures, not pass/fail):

- transferred size (gzip -9) of game.wasm, game.js and the data (game.data + game.data.js); target: none set;
- page load to the main panel's first interactive frame (tap-to-play shown and interactable), median of 5
  fresh browser profiles, less the promo bar's fill as it took on the wall clock (as the native benchmark
  judges start-up); target 1.5 s;
- simulation cost per frame: the same seeded bot run (--simulate --autoplay) in the browser and natively,
  mean and P99 of the world step; target browser at most 2x native;
- wasm heap in use (mallinfo) when each of 3 levels ends; it must not grow after the first.

    /usr/bin/python3 bench/web_bench.py [--build build/web] [--native build/release/game] [--seed 20240]
"""
import argparse
import gzip
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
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


def browser_sim(url, seed, levels):
    b = cdp.Browser()
    try:
        page = b.new_page()
        page.phone()
        page.goto(url + "?nosw=1&simulate=1&autoplay=1&mute=1&levels=%d&seed=%d" % (levels, seed))
        page.wait_for("window.gameStatus && window.gameStatus.finished", 1800, "the simulated run")
        times = page.eval("(() => { const c = Module._malloc(4); const p = Module._GameWebStepTimes(c);"
                          " const n = HEAP32[c >> 2]; Module._free(c); return Array.from(HEAPF32.subarray(p >> 2, (p >> 2) + n)); })()")
        events = page.eval("window.gameStatus.events || []")
        return times, events
    finally:
        b.close()


def native_sim(binary, seed, levels):
    with tempfile.TemporaryDirectory() as d:
        out = subprocess.run([binary, "--simulate", "--autoplay", "--levels", str(levels), "--seed", str(seed),
                              "--data-dir", d], capture_output=True, text=True, timeout=1800,
                             env=dict(os.environ, ALSOFT_DRIVERS="null", SDL_VIDEODRIVER="offscreen"))
    m = re.search(r"summary: (\d+) frames in ([0-9.]+) s", out.stdout)
    if not m:
        raise RuntimeError("the native run printed no summary:\n" + out.stdout[-2000:] + out.stderr[-2000:])
    return int(m.group(1)), float(m.group(2))


def p99(v):
    s = sorted(v)
    return s[min(len(s) - 1, int(0.99 * len(s)))]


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
        times, events = browser_sim(url, a.seed, 3)
        finishes = [e for e in events if e.get("event", e.get("name")) == "level_finish"]
        mean_web = statistics.mean(times)
        print("web bench: browser simulation, %d frames: frame (step and bot) mean %.3f ms, median %.3f, P99 %.3f, worst %.3f"
              % (len(times), mean_web, statistics.median(times), p99(times), max(times)))
        if os.path.exists(a.native):
            frames, wall = native_sim(a.native, a.seed, 3)
            mean_native = 1000.0 * wall / frames
            print("web bench: native simulation, %d frames: %.3f ms per frame (wall, loop and bot included)"
                  % (frames, mean_native))
            print("web bench: browser / native per frame: %.2fx, target at most 2x" % (mean_web / mean_native))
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
