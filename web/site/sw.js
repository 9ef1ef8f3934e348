// Keeps the whole site for use offline: every file is cached when the worker is installed
// and served from the cache first, so that after one visit the page opens with no network.
// The list and the version are written when the site is laid out; a changed site has a
// new version, whose worker replaces the old one and its cache. The preview's files are
// kept when the preview is first used: the first visit does not fetch the emulator.
const CACHE = 'rotalyn-@SITE_VERSION@';
const FILES = [
@SITE_FILES@];
const FILES_WHEN_USED = new Set([
@SITE_FILES_WHEN_USED@].map((file) => new URL(file, self.location).href));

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
            .then((cached) => cached || fetchAndKeep(request))
    );
});

async function fetchAndKeep(request) {
    const response = await fetch(request);
    if (response.ok && FILES_WHEN_USED.has(new URL(request.url).href.split('?')[0])) {
        const cache = await caches.open(CACHE);
        await cache.put(request, response.clone());
    }
    return response;
}
