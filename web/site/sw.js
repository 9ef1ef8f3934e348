// Keeps the whole site for use offline: every file is cached when the worker is installed
// and served from the cache first, so that after one visit the page opens with no network.
// The list and the version are written when the site is laid out; a changed site has a
// new version, whose worker replaces the old one and its cache.
const CACHE = 'rotalyn-@SITE_VERSION@';
const FILES = [
@SITE_FILES@];

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches
            .open(CACHE)
            // Straight from the server, not from the browser's own cache of an older site.
            .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
            .then(() => self.skipWaiting())
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches
            .keys()
            .then((names) =>
                Promise.all(
                    names
                        .filter((name) => name.startsWith('rotalyn-') && name !== CACHE)
                        .map((name) => caches.delete(name))
                )
            )
            // The page of the first visit is served from here too, without a reload.
            .then(() => self.clients.claim())
    );
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
        return;
    // The page is kept under its folder's address, and also answers as index.html.
    const page = request.mode === 'navigate' && /\/(index\.html)?$/.test(new URL(request.url).pathname);
    event.respondWith(
        caches
            .open(CACHE)
            .then((cache) => cache.match(page ? './' : request, { ignoreSearch: page }))
            .then((cached) => cached || fetch(request))
    );
});
