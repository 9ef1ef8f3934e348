// What must hold in every browser engine the page is for: open by the picker and by a drop,
// a pick by keyboard, Randomise!, Save and the patch with the desktop's bytes, the preview's
// first title frame, use offline after one visit, a change of language, an update to a new
// version, and no accessibility fault in any of those states. Runs in the engine
// ROTALYN_ENGINE names (chromium, firefox or webkit; chromium by default), each test on a
// server of its own, so that no service worker or cache of another test is in the way.

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { inflateSync } from 'node:zlib';

import { serve } from '../serve.mjs';
import { hasFileSystemAccess, launchEngine } from './engines.mjs';
import { RecordFirst, makeImage } from './fixtures.mjs';
import {
    desktopPatch,
    desktopPreview,
    desktopResult,
    gameBoyProgram,
    siteDir,
    startHarness,
    writeFixture,
} from './harness.mjs';
import { translationOf } from './translations.mjs';
import { nextVersion, siteVersion } from './versions.mjs';

// The desktop command line and a scratch folder; the engine's browser.
let harness;
let engine;
before(async () => {
    harness = await startHarness({ browser: false });
    engine = await launchEngine();
});
after(async () => {
    await engine.close();
    await harness.close();
});

// Where the engine lacks File System Access, a save is handed over as a download: the
// file opened here comes from the file input, so every engine takes that path.
const SavePath = hasFileSystemAccess
    ? 'the download path, as for a file from the file input'
    : 'the download path, the only one this engine has (no File System Access)';

// A page on a server of its own. `cacheControl` as a host may send it.
async function openSite(t, { site = siteDir, cacheControl } = {}) {
    const server = await serve(site, 0, { cacheControl });
    const requests = [];
    server.on('request', (request) => requests.push(new URL(request.url, 'http://localhost').pathname));
    const page = await engine.newPage();
    t.after(async () => {
        await page.close().catch(() => {});
        if (server.listening) {
            const closed = new Promise((done) => server.close(done));
            server.closeAllConnections();
            await closed;
        }
    });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    const stop = async () => {
        const closed = new Promise((done) => server.close(done));
        server.closeAllConnections();
        await closed;
    };
    return { page, server, requests, stop };
}

async function openFile(page, name, bytes) {
    await page.setFile(await writeFixture(harness, name, bytes));
    await page.waitFor((name) => document.getElementById('file-details').textContent.includes(name), name);
}

// Runs axe-core in the page; fails with its findings.
let axeSource;
async function assertAccessible(page, state) {
    axeSource ??= await readFile(join(import.meta.dirname, 'node_modules/axe-core/axe.min.js'), 'utf8');
    const violations = await page.evaluate(async (source) => {
        if (!window.axe)
            (0, eval)(source);
        const results = await window.axe.run(document);
        return results.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
    }, axeSource);
    assert.deepEqual(violations, [], `accessibility, ${state}`);
}

function shownSpecies(page) {
    return page.evaluate(() => [...document.querySelectorAll('.entry select')].map((select) => select.value));
}

function untilKeptForOffline(page) {
    return page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller)
            await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, { once: true }));
        return true;
    });
}

// Answers the page's box of this title with this button; resolves to its text.
async function answerDialog(page, title, button) {
    await page.waitFor((title) => {
        const dialog = document.getElementById('message');
        return dialog.open && document.getElementById('message-title').textContent === title;
    }, title);
    const text = await page.evaluate(() => document.getElementById('message-text').textContent);
    await page.click('button', button);
    await page.waitFor(() => !document.getElementById('message').open);
    return text;
}

// Presses Preview; resolves the canvas's pixels when the title screen is first drawn.
async function previewFirstTitleFrame(page) {
    await page.evaluate(() => {
        const screen = document.getElementById('preview-screen');
        window.titleFrame = null;
        screen.addEventListener(
            'titlescreen',
            () => (window.titleFrame = [...screen.getContext('2d').getImageData(0, 0, 160, 144).data]),
            { once: true }
        );
    });
    await page.click('button', 'Preview');
    return page.waitFor(() => window.titleFrame, undefined, { timeout: 60000, what: 'the title screen' });
}

// A PNG of 8-bit RGB or RGBA, or of a palette, as RGBA.
function decodePng(png) {
    const data = Buffer.from(png);
    let at = 8;
    let width, height, type, palette;
    const compressed = [];
    while (at < data.length) {
        const length = data.readUInt32BE(at);
        const kind = data.toString('latin1', at + 4, at + 8);
        const body = data.subarray(at + 8, at + 8 + length);
        if (kind === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            assert.equal(body[8], 8, 'eight bits a sample');
            type = body[9];
        } else if (kind === 'PLTE') {
            palette = body;
        } else if (kind === 'IDAT') {
            compressed.push(body);
        }
        at += length + 12;
    }
    const channels = { 2: 3, 3: 1, 6: 4 }[type];
    const raw = inflateSync(Buffer.concat(compressed));
    const stride = width * channels;
    const rows = [];
    let previous = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let x = 0; x < stride; ++x) {
            const left = x >= channels ? row[x - channels] : 0;
            const up = previous[x];
            const upLeft = x >= channels ? previous[x - channels] : 0;
            const p = left + up - upLeft;
            const nearest = Math.abs(p - left) <= Math.abs(p - up) && Math.abs(p - left) <= Math.abs(p - upLeft) ? left
                : Math.abs(p - up) <= Math.abs(p - upLeft) ? up : upLeft;
            const add = [0, left, up, (left + up) >> 1, nearest][filter];
            row[x] = (row[x] + add) & 0xff;
        }
        rows.push(row);
        previous = row;
    }
    const rgba = [];
    for (const row of rows) {
        for (let x = 0; x < width; ++x) {
            if (type === 3)
                rgba.push(palette[row[x] * 3], palette[row[x] * 3 + 1], palette[row[x] * 3 + 2], 255);
            else
                rgba.push(row[x * channels], row[x * channels + 1], row[x * channels + 2], channels === 4 ? row[x * channels + 3] : 255);
        }
    }
    return { width, height, rgba };
}

function sha256(bytes) {
    return createHash('sha256').update(bytes).digest('hex');
}

describe('In this engine', () => {
    it('opens a file from the picker and from a drop, and shows its record', async (t) => {
        const { page } = await openSite(t);
        await assertAccessible(page, 'with no file open');
        await openFile(page, 'red.gb', makeImage());
        assert.deepEqual((await shownSpecies(page)).slice(0, 2), [RecordFirst, 'Squirtle']);
        await assertAccessible(page, 'with a file open');

        // A drop, as a file manager hands one over.
        const blue = [...makeImage({ letter: 'B', first: 'Mew' })];
        await page.evaluate((bytes) => {
            const transfer = new DataTransfer();
            transfer.items.add(new File([new Uint8Array(bytes)], 'blue.gb'));
            document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        }, blue);
        await page.waitFor(() => document.getElementById('file-status').textContent === 'Pokémon Blue');
        assert.equal((await shownSpecies(page))[0], 'Mew');
    });

    it(`saves a pick made by keyboard with the desktop's bytes, by ${SavePath}`, async (t) => {
        const image = makeImage();
        const { page } = await openSite(t);
        await openFile(page, 'red.gb', image);
        await page.press('combobox', '1st Pokémon', 'ArrowDown');
        const picked = (await shownSpecies(page))[0];
        assert.notEqual(picked, RecordFirst);
        const saved = await page.download(() => page.click('button', 'Save'));
        assert.equal(saved.name, 'red.gb');
        const text = await answerDialog(page, 'Information', 'OK');
        assert.match(text, /download named "red\.gb"/);
        assert.deepEqual(saved.bytes, await desktopResult(harness, image, ['--set', `first=${picked}`]));
    });

    it("randomises as the desktop's first press does, and saves that and its patch", async (t) => {
        const image = makeImage();
        const { page } = await openSite(t);
        await openFile(page, 'red.gb', image);
        await page.click('button', 'Randomise!');
        const saved = await page.download(() => page.click('button', 'Save'));
        await assertAccessible(page, 'telling of a save');
        await answerDialog(page, 'Information', 'OK');
        assert.deepEqual(saved.bytes, await desktopResult(harness, image, ['--randomise']));
        const patch = await page.download(() => page.click('button', 'Download patch'));
        await answerDialog(page, 'Information', 'OK');
        assert.equal(patch.name, 'red.bps');
        assert.deepEqual(patch.bytes, await desktopPatch(harness, image, ['--randomise', '--patch-format', 'bps']));
    });

    it("draws the desktop's first title frame pixel for pixel in the preview", async (t) => {
        const program = await gameBoyProgram(harness);
        const { page } = await openSite(t);
        await openFile(page, 'program.gb', program);
        const frame = await previewFirstTitleFrame(page);
        const expected = decodePng(await desktopPreview(harness, program));
        assert.deepEqual([expected.width, expected.height], [160, 144]);
        assert.equal(frame.length, expected.rgba.length);
        assert.ok(frame.every((value, i) => value === expected.rgba[i]), 'the same pixels');
        await assertAccessible(page, 'previewing');
    });

    it('opens and works with no server after one visit', async (t) => {
        const image = makeImage();
        const { page, stop } = await openSite(t);
        await untilKeptForOffline(page);
        await stop();
        await page.reload();
        await openFile(page, 'red.gb', image);
        await page.click('button', 'Randomise!');
        const saved = await page.download(() => page.click('button', 'Save'));
        assert.deepEqual(saved.bytes, await desktopResult(harness, image, ['--randomise']));
    });

    it('changes language at once, offline too, keeping the open image and the choices', async (t) => {
        const { page, stop } = await openSite(t);
        await untilKeptForOffline(page);
        await stop();
        const pick = (code) => {
            const picker = document.getElementById('language');
            picker.value = code;
            picker.dispatchEvent(new Event('change'));
        };
        const shown = () => ({
            language: document.documentElement.lang,
            randomise: document.getElementById('randomise').textContent,
            file: document.getElementById('file-details').firstElementChild?.textContent ?? null,
        });
        const inFrench = { language: 'fr', randomise: await translationOf('fr', 'Randomise!'), file: null };
        await page.evaluate(pick, 'fr');
        await page.waitFor(() => document.documentElement.lang === 'fr');
        assert.deepEqual(await page.evaluate(shown), inFrench);
        // Remembered: the page starts in it again.
        await page.reload();
        assert.deepEqual(await page.evaluate(shown), inFrench);

        await openFile(page, 'red.gb', makeImage());
        await page.click('button', inFrench.randomise);
        const drawn = await shownSpecies(page);
        await page.evaluate(pick, 'it');
        await page.waitFor(() => document.documentElement.lang === 'it');
        assert.deepEqual(await page.evaluate(shown), {
            language: 'it',
            randomise: await translationOf('it', 'Randomise!'),
            file: 'red.gb',
        });
        assert.deepEqual(await shownSpecies(page), drawn);
        await assertAccessible(page, 'in Italian');
    });

    it('updates to a new version without mixing the two, keeping the preview for use offline', async (t) => {
        // Hosts commonly let browsers keep every file for ten minutes.
        const cacheControl = 'max-age=600';
        const first = await siteVersion(siteDir);
        const secondSite = join(harness.folder, `site-${Math.random().toString(36).slice(2)}`);
        const second = await nextVersion(siteDir, secondSite);
        const program = await gameBoyProgram(harness);
        const { page, server } = await openSite(t, { cacheControl });
        await untilKeptForOffline(page);
        // A preview once: its files are kept for use offline.
        await openFile(page, 'program.gb', program);
        await previewFirstTitleFrame(page);

        // The host serves the next version while the page is open.
        server.root = secondSite;
        await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
        const notice = await page.waitFor(() => document.querySelector('.update')?.textContent);
        assert.equal(notice, 'A new version of Rotalyn is ready.Reload');
        await assertAccessible(page, 'telling of a new version');
        // The open page plays on in the version it started with, emulator included: the
        // host no longer has that version's files, so they came from what was kept.
        await page.click('button', 'Close');
        await previewFirstTitleFrame(page);
        const loaded = await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name));
        assert.ok(loaded.some((address) => address.includes(`/v/${first}/`)));
        assert.deepEqual(loaded.filter((address) => address.includes(second)), []);

        // Agreed to during a question: the page waits for its answer, then reloads.
        await page.click('button', 'Close');
        await page.download(() => page.click('button', 'Save'));
        await page.waitFor(() => document.getElementById('message').open);
        await page.evaluate(() => {
            window.beforeReload = true;
            document.querySelector('.update button').click();
        });
        await new Promise((done) => setTimeout(done, 1000));
        assert.equal(await page.evaluate(() => window.beforeReload), true, 'no reload while the page asks');
        await page.click('button', 'OK');
        await page.waitFor(() => !window.beforeReload && document.documentElement.dataset.ready === 'true');
        await page.untilReady();
        assert.equal(await page.evaluate(() => document.querySelector('.update')), null);
        const scripts = await page.evaluate(() => [...document.scripts].map((script) => script.src));
        assert.ok(scripts.every((address) => address.includes(`/v/${second}/`)), scripts.join());

        // Every file kept is the new version's, the page's own included, although the
        // browser may keep the first version's for ten minutes; the emulator was kept again.
        const kept = await page.evaluate(async () => {
            const names = await caches.keys();
            const cache = await caches.open(names[0]);
            const files = {};
            for (const request of await cache.keys()) {
                const bytes = await (await cache.match(request)).arrayBuffer();
                const digest = await crypto.subtle.digest('SHA-256', bytes);
                files[new URL(request.url).pathname] = [...new Uint8Array(digest)]
                    .map((byte) => byte.toString(16).padStart(2, '0'))
                    .join('');
            }
            return { names, files };
        });
        assert.deepEqual(kept.names, [`rotalyn-${second}`]);
        assert.ok(kept.files[`/v/${second}/lib/preview.wasm`], 'the emulator kept again');
        for (const [path, digest] of Object.entries(kept.files)) {
            const file = join(secondSite, path === '/' ? 'index.html' : path);
            assert.equal(digest, sha256(await readFile(file)), path);
        }

        // With no server, the new version previews from what it kept.
        const closed = new Promise((done) => server.close(done));
        server.closeAllConnections();
        await closed;
        await page.reload();
        await openFile(page, 'again.gb', program);
        await previewFirstTitleFrame(page);
    });
});
