// Keeps the whole site for use offline: every file is cached when the worker is installed
// and served from the cache first, so that after one visit the page opens with no network.
// The list and the version are written when the site is laid out; every file but the page
// lies in a folder named by the version. The preview's files are kept when the preview is
// first used: the first visit does not fetch the emulator.
//
// A new version installs beside the one in use and waits: a page that is open keeps the
// version it started with until its user agrees to reload it (the page posts 'activate').
const CACHE = 'rotalyn-@SITE_VERSION@';
const FILES = [
@SITE_FILES@];
const FILES_WHEN_USED = [
@SITE_FILES_WHEN_USED@];
const whenUsed = new Set(FILES_WHEN_USED.map((file) => new URL(file, self.location).href));

// Straight from the server, past the browser's own cache, which may hold an older site's
// page under the same address for as long as the server allows.
const fresh = (request) => new Request(request, { cache: 'reload' });

self.addEventListener('install', (event) => {
    event.waitUntil(
        (async () => {
            // What an earlier version kept once used is kept again, in this version's files.
            const files = (await previewKeptBefore()) ? [...FILES, ...FILES_WHEN_USED] : FILES;
            const cache = await caches.open(CACHE);
            await cache.addAll(files.map(fresh));
        })()
    );
});

async function previewKeptBefore() {
    for (const name of await caches.keys()) {
        if (!name.startsWith('rotalyn-') || name === CACHE)
            continue;
        const kept = await (await caches.open(name)).keys();
        if (kept.some((request) => new URL(request.url).pathname.endsWith('/js/previewworker.js')))
            return true;
    }
    return false;
}

self.addEventListener('message', (event) => {
    if (event.data === 'activate')
        self.skipWaiting();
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
    const address = request.url.split('?')[0];
    if (!whenUsed.has(address))
        return fetch(request);
    const response = await fetch(fresh(request));
    if (response.ok) {
        const cache = await caches.open(CACHE);
        await cache.put(request, response.clone());
    }
    return response;
}
