"""The browser build in headless Chromium at a phone's viewport (412x915 CSS px, DPR 2.625, touch):
the page reaches the main panel, a tap plays, a drag on the joystick walks the hero the way it points,
the bot plays a level to its result, the profile survives a reload, a hidden page stops and saves,
refused storage is played through, a browser without WebGL 2 gets a plain message, and a clean run logs no
console error.

    /usr/bin/python3 tests/web/browser_test.py BUILD_DIR [--screenshots DIR] [--only NAME]

Reads the page's test hooks only (window.gameStatus, Module.gameFind, Module.gamePref), never pixels. Prints one line per case and "browser tests: N passed, M failed"; exits non-zero on a failure."""
import argparse
import functools
import http.server
import json
import os
import sys
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

LOAD_TIMEOUT = 120      # seconds: bounds a hung page only (SwiftShader on a loaded two-core machine)
LEVEL_TIMEOUT = 900


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


def serve(folder):
    handler = functools.partial(Quiet, directory=folder)
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd, "http://127.0.0.1:%d/index.html" % httpd.server_address[1]


def find(page, name):
    return page.eval("Module.gameFind(%s)" % json.dumps(name))


def profile(page):
    text = page.eval("Module.gamePref('_playerSave')")
    return json.loads(text) if text else {}


def open_game(browser, url, query="", before_load=None):
    page = browser.new_page()
    page.phone()
    if before_load:
        page.call("Page.addScriptToEvaluateOnNewDocument", source=before_load)
    page.goto(url + "?nosw=1" + query)
    page.wait_for("window.gameStatus && window.gameStatus.ready && window.gameStatus.frames > 0", LOAD_TIMEOUT,
                  "the first frame")
    return page


MAIN_PANEL = "UI/Safe/Main/Content"
RESULT_PANEL = "UI/Safe/Result/Content"
TAP_TO_PLAY = "UI/Safe/Main/Content/TapToPlay"


def wait_main_panel(page):
    """Waits for the main panel's tap-to-play button to be shown and take a tap; returns its node."""
    end = time.time() + LOAD_TIMEOUT
    while time.time() < end:
        tap = find(page, TAP_TO_PLAY)
        if tap.get("found") and tap.get("shown") and tap.get("takesTaps") and find(page, MAIN_PANEL).get("shown"):
            return tap
        page.pump(0.2)
    raise AssertionError("the main panel's tap-to-play button never took a tap: %s" % find(page, TAP_TO_PLAY))


def centre(node):
    x0, y0, x1, y1 = node["rect"]
    return (x0 + x1) / 2, (y0 + y1) / 2


def tap(page, node, finger=1):
    """A press and a release with at least one game frame between them, however slow the frames are."""
    x, y = centre(node)
    at = frames(page)
    page.touch("touchStart", [(x, y, finger)])
    page.wait_for("window.gameStatus.frames > %d" % at, LOAD_TIMEOUT, "a frame with the finger down")
    page.touch("touchEnd", [])


def frames(page):
    return page.eval("window.gameStatus.frames")


def console_errors(page):
    return [t for (lvl, t) in page.console if lvl in ("error", "assert")] + [str(e) for e in page.exceptions]


# ---- cases --------------------------------------------------------------------------------------------------

def case_main_panel_tap_and_walk(b, url, shots):
    page = open_game(b, url, "&seed=3")
    tap_node = wait_main_panel(page)
    if shots:
        page.screenshot(os.path.join(shots, "main-panel.png"))
    before = frames(page)
    tap(page, tap_node)
    # Bounds a game that never starts the level; the level's start itself waits on game frames.
    page.wait_for("Module.gameFind('Joystick').shown", LOAD_TIMEOUT, "the joystick after the tap")
    assert frames(page) > before
    player0 = find(page, "Player")
    assert player0.get("found"), "no Player object"
    stick = find(page, "Joystick")
    x, y = centre(stick)
    # Drag straight up the screen (away from the camera) and hold it there.
    page.touch("touchStart", [(x, y, 7)])
    for i in range(1, 11):
        page.touch("touchMove", [(x, y - 8 * i, 7)])
        page.pump(0.03)
    hold_from = frames(page)
    page.wait_for("window.gameStatus.frames > %d" % (hold_from + 40), 120, "40 frames of walking")
    player1 = find(page, "Player")
    page.touch("touchEnd", [])
    if shots:
        page.screenshot(os.path.join(shots, "battle.png"))
    p0, p1 = player0["position"], player1["position"]
    moved = ((p1[0] - p0[0]) ** 2 + (p1[2] - p0[2]) ** 2) ** 0.5
    assert moved > 0.5, "the hero moved %.3f m from %s to %s" % (moved, p0, p1)
    # Up the screen is forward for this camera: the hero goes away from it along +z, not sideways.
    dz, dx = p1[2] - p0[2], p1[0] - p0[0]
    assert dz > 0 and abs(dz) > abs(dx), "the drag pointed up the screen but the hero moved by (%.2f, %.2f)" % (dx, dz)
    errs = console_errors(page)
    assert not errs, "console errors: %s" % errs
    page.close()


def case_bot_level_result_and_reload(b, url, shots):
    page = open_game(b, url, "&autoplay=1&levels=1&seed=7")
    # The bot taps through the result at once: the page is paused (as hidden) on the first animation frame
    # that shows the result panel, so the screenshot holds it, then let go.
    page.eval("""(() => {
      const watch = () => {
        if (Module.gameFind('%s').shown) { %s; window.resultHeld = true; }
        else requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    })()""" % (RESULT_PANEL, HIDE % ("hidden", "true")))
    page.wait_for("window.resultHeld", LEVEL_TIMEOUT, "the result panel")
    if shots:
        page.screenshot(os.path.join(shots, "result.png"))
    page.eval(HIDE % ("visible", "false"))
    page.wait_for("window.gameStatus.finished", LEVEL_TIMEOUT, "the bot's run to its end")
    events = page.eval("window.gameStatus.events || []")
    finishes = [e for e in events if e.get("event") == "level_finish"]
    assert len(finishes) == 1, "one level_finish event expected among %s" % [e.get("event") for e in events]
    result = finishes[0].get("params", {}).get("result")
    assert result in ("victory", "defeat"), "the level ended with neither victory nor defeat: %s" % finishes[0]
    print("  result: %s after %s frames" % (result, finishes[0].get("frame")))
    saved = profile(page)
    page.wait_for("window.gameStatus.savesFlushed >= window.gameStatus.savesWritten && "
                  "window.gameStatus.savesWritten > 0", LOAD_TIMEOUT, "the last save flushed to IndexedDB")
    assert "playerCoins" in saved, "no profile saved: %s" % saved
    # A reload starts from what IndexedDB holds (same browser profile, so the same origin's storage).
    page.goto(url + "?nosw=1&seed=3")
    page.wait_for("window.gameStatus && window.gameStatus.ready && window.gameStatus.frames > 0", LOAD_TIMEOUT,
                  "the reloaded page")
    again = profile(page)
    for key in ("playerCoins", "playerCurrentMission"):
        assert again.get(key) == saved.get(key), "%s: saved %s, reloaded %s" % (key, saved.get(key), again.get(key))
    errs = console_errors(page)
    assert not errs, "console errors: %s" % errs
    page.close()


HIDE = """(() => {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '%s' });
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => %s });
  document.dispatchEvent(new Event('visibilitychange'));
})()"""


def case_hidden_page_stops_and_saves(b, url, shots):
    page = open_game(b, url, "&seed=5")
    wait_main_panel(page)
    written = page.eval("window.gameStatus.savesWritten")
    flushed = page.eval("window.gameStatus.savesFlushed")
    page.eval(HIDE % ("hidden", "true"))
    page.wait_for("window.gameStatus.paused", LOAD_TIMEOUT, "the pause")
    page.wait_for("window.gameStatus.savesWritten > %d && window.gameStatus.savesFlushed >= "
                  "window.gameStatus.savesWritten" % written, LOAD_TIMEOUT, "a save flushed while hidden")
    stopped = frames(page)
    # The page keeps its animation frames here (headless shows it), so a still counter is the game's doing.
    page.eval("new Promise(r => { let n = 0; const f = () => (++n < 30 ? requestAnimationFrame(f) : r()); "
              "requestAnimationFrame(f); })")
    assert frames(page) == stopped, "frames went on while hidden: %d -> %d" % (stopped, frames(page))
    assert page.eval("window.gameStatus.savesFlushed") > flushed
    page.eval(HIDE % ("visible", "false"))
    page.wait_for("!window.gameStatus.paused && window.gameStatus.frames > %d" % stopped, LOAD_TIMEOUT, "the resume")
    errs = console_errors(page)
    assert not errs, "console errors: %s" % errs
    page.close()


REFUSE = """(() => {
  const refuse = () => { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
  Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => ({ open: refuse, deleteDatabase: refuse }) });
})()"""


def case_refused_storage(b, url, shots):
    page = open_game(b, url, "&seed=9", before_load=REFUSE)
    tap_node = wait_main_panel(page)
    assert page.eval("window.gameStatus.storageRefused"), "the store did not notice the refusal"
    tap(page, tap_node)
    start = frames(page)
    page.wait_for("window.gameStatus.frames > %d" % (start + 30), LOAD_TIMEOUT, "play on after the refusal")
    said = [t for (_, t) in page.console if "refuses storage" in t]
    assert len(said) == 1, "the log should say so once, said %d times: %s" % (len(said), said)
    assert not page.exceptions, "exceptions: %s" % page.exceptions
    page.close()


NO_WEBGL2 = """(() => {
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
    return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
  };
})()"""


def case_no_webgl2_says_so(b, url, shots):
    page = b.new_page()
    page.phone()
    page.call("Page.addScriptToEvaluateOnNewDocument", source=NO_WEBGL2)
    page.goto(url + "?nosw=1")
    text = page.wait_for("window.gameStatus && window.gameStatus.failed", LOAD_TIMEOUT, "the page's message")
    assert "WebGL 2" in text, text
    assert page.eval("getComputedStyle(document.getElementById('message')).display") == "flex"
    # The program is never loaded, so nothing else runs and nothing fails.
    assert page.eval("typeof window.Module === 'undefined'"), "the game was loaded without WebGL 2"
    assert not console_errors(page), console_errors(page)
    page.close()


def case_network_state_follows_the_browser(b, url, shots):
    page = open_game(b, url, "&seed=11")
    connected = "Module.ccall('GameWebNetworkConnected', 'number', [], [])"
    online = page.eval("navigator.onLine")
    assert page.eval(connected) == (1 if online else 0), "the report's connection differs from navigator.onLine"
    # The browser going offline (as a phone in a tunnel): the next report says so, with no reload.
    page.eval("void Object.defineProperty(Navigator.prototype, 'onLine', { configurable: true, get: () => false })")
    assert page.eval(connected) == 0, "offline, yet the report says connected"
    page.eval("void Object.defineProperty(Navigator.prototype, 'onLine', { configurable: true, get: () => true })")
    assert page.eval(connected) == 1, "back online, yet the report says offline"
    errs = console_errors(page)
    assert not errs, "console errors: %s" % errs
    page.close()


CASES = [case_main_panel_tap_and_walk, case_bot_level_result_and_reload, case_hidden_page_stops_and_saves,
         case_refused_storage, case_no_webgl2_says_so, case_network_state_follows_the_browser]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--screenshots")
    ap.add_argument("--only")
    a = ap.parse_args()
    if a.screenshots:
        os.makedirs(a.screenshots, exist_ok=True)
    httpd, url = serve(os.path.abspath(a.build))
    passed = failed = 0
    for case in CASES:
        if a.only and a.only not in case.__name__:
            continue
        # A browser of its own per case: a fresh, empty profile, so no case sees another's storage.
        b = cdp.Browser()
        t = time.time()
        try:
            case(b, url, a.screenshots)
            passed += 1
            print("PASS %s (%.1f s)" % (case.__name__[5:], time.time() - t), flush=True)
        except Exception as e:
            failed += 1
            print("FAIL %s (%.1f s): %s" % (case.__name__[5:], time.time() - t, e), flush=True)
            traceback.print_exc()
        finally:
            b.close()
    httpd.shutdown()
    print("browser tests: %d passed, %d failed" % (passed, failed))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
