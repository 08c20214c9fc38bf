// The page's service worker: it keeps every file of the page in a cache and serves them from there,
// so that the page, once opened from its server, opens and computes with no network at all.
// make-sw.mjs writes the built copy with the two constants below filled in: the cache's name (the
// version and a hash of the files, so that any change to any file changes this script, and the
// browser, finding it changed, installs it and caches the page anew) and the files.
const kCacheName = "polar";
const kFiles = [];

// Copies of the page in two folders of one site share the site's caches: each worker keeps and
// deletes only the caches of its own folder, its scope.
const kScope = self.registration.scope;
const kCache = `${kCacheName} ${kScope}`;

// The folder's own address is the page too, as a server answers it with index.html.
const kCached = new Map(kFiles.map((file) => [new URL(file, kScope).href, file]));
kCached.set(kScope, "index.html");

// Each file from the server itself, not from the browser's HTTP cache, which may hold an older one
// than the name says. The new worker takes over at once: the open page keeps what it has loaded,
// and the next one opened is the new page, whole.
self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(kCache)
      .then((cache) => cache.addAll(kFiles.map((file) => new Request(file, { cache: "reload" }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  const old = (name) => name.startsWith("polar-") && name.endsWith(` ${kScope}`) && name !== kCache;
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter(old).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// The page's files from the cache first; anything else, and a file the cache has lost, as the
// browser would fetch it.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  url.search = "";
  url.hash = "";
  const file = kCached.get(url.href);
  if (file === undefined) return;
  event.respondWith(
    caches
      .open(kCache)
      .then((cache) => cache.match(file))
      .then((cached) => cached ?? fetch(event.request)),
  );
});
