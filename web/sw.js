// Offline play after the first visit: the page and the game's files are kept in a cache and served from
// it, while a fresh copy is fetched in the background for the next start.
const CACHE = "room-rush-v1";
const FILES = ["./", "index.html", "game.js", "game.wasm", "game.data", "game.data.js", "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys().then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  const key = url.pathname.endsWith("/") ? "./" : url.pathname.split("/").pop();
  if (!FILES.includes(key)) return;
  event.respondWith(caches.open(CACHE).then(async (c) => {
    const cached = await c.match(event.request, { ignoreSearch: true });
    const fresh = fetch(event.request).then((r) => {
      if (r.ok) c.put(event.request, r.clone());
      return r;
    }).catch(() => cached);
    return cached || fresh;
  }));
});
