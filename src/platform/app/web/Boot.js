// Runs before the game starts (linked as the program's pre-js): the URL's parameters become the command
// line, the data folder is an IndexedDB-backed folder loaded before main, and the page's audio contexts are
// resumed by the first touch or key (browsers start them suspended) and suspended while the page is hidden.
var Module = typeof Module !== "undefined" ? Module : {};

(function() {
  // ?autoplay=1&levels=1&seed=7&mute=1&simulate=1 -> --autoplay --levels 1 --seed 7 --mute --simulate
  var flags = { autoplay: "--autoplay", mute: "--mute", simulate: "--simulate", headless: "--headless" };
  var values = { levels: "--levels", seed: "--seed" };
  var args = [];
  var params = new URLSearchParams(window.location.search);
  params.forEach(function(value, key) {
    if (flags[key] && value !== "0" && value !== "false") args.push(flags[key]);
    else if (values[key]) args.push(values[key], value);
  });
  Module.arguments = args;

  // Contexts made by the program's OpenAL, kept so the page can resume and suspend them.
  var contexts = [];
  var Base = window.AudioContext || window.webkitAudioContext;
  if (Base) {
    var Tracked = function(options) {
      var c = new Base(options);
      contexts.push(c);
      return c;
    };
    Tracked.prototype = Base.prototype;
    window.AudioContext = Tracked;
    window.webkitAudioContext = Tracked;
  }
  var audioPaused = false;
  function resumeAll() {
    if (audioPaused) return;
    contexts.forEach(function(c) { if (c.state === "suspended") c.resume().catch(function() {}); });
  }
  // touchend and pointerup count as the user's gesture where touchstart does not.
  ["touchend", "pointerup", "mousedown", "keydown", "click"].forEach(function(type) {
    document.addEventListener(type, resumeAll, { capture: true, passive: true });
  });
  Module.gameAudioPaused = function(paused) {
    audioPaused = paused;
    contexts.forEach(function(c) {
      if (paused && c.state === "running") c.suspend().catch(function() {});
      else if (!paused) c.resume().catch(function() {});
    });
  };

  // The page's test hooks (see the README): an object by name, and a stored preference.
  Module.gameFind = function(name) { return JSON.parse(Module.ccall("GameWebFind", "string", ["string"], [name])); };
  Module.gamePref = function(key) { return Module.ccall("GameWebPref", "string", ["string"], [key]); };

  // The engine's log goes to stderr: informational lines, shown as console warnings rather than errors.
  Module.print = function(text) { console.log(text); };
  Module.printErr = function(text) { console.warn(text); };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function() {
    FS.mkdir("/data");
    var refused = function(why) {
      // The game plays on with its profile in memory; the store says so once in the log.
      Module.gameStorage = false;
      console.warn("storage: IndexedDB refused (" + why + "); the profile is kept in memory only");
    };
    try {
      if (!window.indexedDB) throw new Error("no IndexedDB");
      FS.mount(IDBFS, {}, "/data");
    } catch (e) {
      refused(e && e.message ? e.message : String(e));
      return;
    }
    addRunDependency("game-profile");
    try {
      FS.syncfs(true, function(err) {
        if (err) refused(err.message || err.name || String(err));
        else Module.gameStorage = true;
        removeRunDependency("game-profile");
      });
    } catch (e) {
      refused(e && e.message ? e.message : String(e));
      removeRunDependency("game-profile");
    }
  });
})();
