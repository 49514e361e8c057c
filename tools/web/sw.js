// The page's service worker: keeps one build of the game (the files below, all of one version)
// so that it starts without a network after the first visit. A new build is fetched and cached
// beside the one in use and takes over when the page asks (its "Update ready" button).
// Written into build/web/ with the build's version by tools/web/ServiceWorker.cmake.
"use strict";

var VERSION = "@VERSION@";
var CACHE = "quorvel-" + VERSION;
var FILES = [@FILES@];

self.addEventListener("install", function (event) {
  event.waitUntil(
    caches.open(CACHE).then(function (cache) {
      return cache.addAll(FILES.map(function (file) {
        return new Request(file, { cache: "reload" });
      }));
    })
  );
});

self.addEventListener("activate", function (event) {
  event.waitUntil(
    caches.keys().then(function (names) {
      return Promise.all(names.map(function (name) {
        if (name.indexOf("quorvel-") === 0 && name !== CACHE) return caches.delete(name);
        return null;
      }));
    }).then(function () {
      return self.clients.claim();
    })
  );
});

self.addEventListener("message", function (event) {
  if (event.data === "activate") self.skipWaiting();
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // Every address of the page (?editor, ?seed=...) is the same page.
  var key = request.mode === "navigate" ? new URL("index.html", self.registration.scope).href : request;
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(key).then(function (hit) {
        return hit || fetch(request);
      });
    })
  );
});
