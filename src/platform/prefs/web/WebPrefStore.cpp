// IDBFS flushing behind the file store.
#include "platform/prefs/web/WebPrefStore.h"

#include <emscripten.h>

#include "platform/core/Log.h"

namespace {
// Lets the browser's answer find the store; the destructor clears it, so an answer arriving after
// that is dropped.
WebPrefStore* gStore = nullptr;

// Module.gameStorage is set by the page's boot code: false when IndexedDB could not be opened at all.
EM_JS(void, JsFlush, (), {
  if (Module.gameStorage === false) { _GameWebPrefsFlushed(0, 0); return; }
  try {
    // False copies from memory to IndexedDB; true would load the other way.
    FS.syncfs(false, function(err) {
      // The page's status is refreshed at once: a hidden page runs no frame that would do it.
      const done = function() { if (Module["_GameWebPushStatus"]) Module["_GameWebPushStatus"](); };
      if (!err) { _GameWebPrefsFlushed(1, 0); done(); return; }
      const text = String(err && (err.message || err.name || err.errno) || err);
      // The text lives on the wasm heap only until the free below, so OnFlushed must use it before
      // returning.
      const ptr = allocateUTF8(text);
      _GameWebPrefsFlushed(0, ptr);
      _free(ptr);
      done();
    });
  } catch (e) {
    const ptr = allocateUTF8(String(e));
    _GameWebPrefsFlushed(0, ptr);
    _free(ptr);
  }
});
EM_JS(int, JsStorageRefused, (), { return Module.gameStorage === false ? 1 : 0; });
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void GameWebPrefsFlushed(int ok, const char* error) {
  if (gStore) gStore->OnFlushed(ok != 0, error);
}

WebPrefStore::WebPrefStore(std::string folder) : Holder(std::move(folder)) {
  gStore = this;
  if (JsStorageRefused()) {
    refused_ = true;
    Log::Write("PREFS: the browser refuses storage (private mode or no quota); the profile lives in memory "
               "this session and is lost when the page closes");
  }
}

WebPrefStore::~WebPrefStore() {
  if (gStore == this) gStore = nullptr;
}

std::string WebPrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return file.GetString(key, defaultValue);
}
bool WebPrefStore::HasKey(std::string_view key) const { return file.HasKey(key); }

void WebPrefStore::SetString(std::string_view key, std::string_view value) {
  // An unchanged value costs no write or flush, unless the last file write failed: then setting it
  // again retries.
  if (file.HasKey(key) && file.GetString(key) == value && !file.writeFailing()) return;
  file.SetString(key, value);
  ++written_;
  Flush();
}

void WebPrefStore::DeleteKey(std::string_view key) {
  if (!file.HasKey(key)) return;
  file.DeleteKey(key);
  ++written_;
  Flush();
}

bool WebPrefStore::Save() {
  const bool ok = file.Save();
  ++written_;
  Flush();
  return ok;
}

void WebPrefStore::Flush() {
  if (refused_) return;
  if (flushing_) {
    again_ = true;
    return;
  }
  // Both are set before the call because JsFlush can answer before it returns, and OnFlushed
  // clears flushing_ and reads inFlight_.
  flushing_ = true;
  // With written_ at 5 when the flush starts and 7 when it ends, flushed_ becomes 5; the follow-up
  // flush then carries 7.
  inFlight_ = written_;
  JsFlush();
}

void WebPrefStore::OnFlushed(bool ok, const char* error) {
  flushing_ = false;
  if (!ok) {
    if (!refused_)
      Log::Write("PREFS: the browser refused to keep the profile in IndexedDB (%s); the game plays on with it "
                 "in memory", error ? error : "storage unavailable");
    // One failure ends flushing for this store's lifetime: flushed_ stays behind written_, while
    // the file store still takes writes.
    refused_ = true;
    return;
  }
  flushed_ = inFlight_;
  if (again_) {
    // Cleared first, so a write during the next flush can ask for another.
    again_ = false;
    Flush();
  }
}
