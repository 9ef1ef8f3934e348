// The page's weight and speed, measured in Debian's chromium on this machine, each beside
// the desktop program's figure where there is one (from build/benchmarks/bench_rotalyn,
// when it is built). Prints figures and ratios; it judges nothing.
//
//   node web/tests/bench.mjs [ROUNDS] [IMAGE]
//
// IMAGE is the game image both previews run (by default the tests' own program).

import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { cp, readdir, readFile, writeFile } from 'node:fs/promises';
import { dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { gzipSync } from 'node:zlib';

import { makeImage } from './fixtures.mjs';
import { serve } from '../serve.mjs';
import { gameBoyProgram, openByKeyboard, openPage, siteDir, startHarness, writeFixture } from './harness.mjs';

const rounds = Number(process.argv[2] || 15);
const previewImage = process.argv[3] ? resolve(process.argv[3]) : null;
const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const desktopBench = join(root, 'build/benchmarks/bench_rotalyn');
const desktopProgram = join(root, 'build/app/rotalyn');
const WeightTarget = 400 * 1024;

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const row = (name, value, floorName = '', floor = '', ratio = '') =>
    console.log(`${name.padEnd(38)}${value.padStart(12)}   ${floorName.padEnd(34)}${floor.padStart(12)}${ratio}`);

async function filesOf(folder) {
    const files = [];
    for (const entry of await readdir(folder, { withFileTypes: true, recursive: true })) {
        if (entry.isFile())
            files.push(join(entry.path ?? entry.parentPath, entry.name));
    }
    return files;
}

async function weight() {
    const kinds = { HTML: ['.html'], CSS: ['.css'], JavaScript: ['.js', '.webmanifest'], WebAssembly: ['.wasm'], pictures: ['.png'] };
    const totals = Object.fromEntries(Object.keys(kinds).map((kind) => [kind, { raw: 0, gzip: 0 }]));
    const preview = { raw: 0, gzip: 0 };
    const catalogue = { raw: 0, gzip: 0 };
    for (const file of await filesOf(siteDir)) {
        const bytes = await readFile(file);
        // The preview's files come only when a preview is asked for.
        if (PreviewFiles.test(file)) {
            preview.raw += bytes.length;
            preview.gzip += gzipSync(bytes, { level: 9 }).length;
            continue;
        }
        // A visit in another language than English loads that language's catalogue alone; the
        // pseudo-language's is the tests'.
        if (extname(file) === '.json') {
            if (!file.endsWith('qps.json') && bytes.length > catalogue.raw)
                Object.assign(catalogue, { raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length });
            continue;
        }
        const kind = Object.keys(kinds).find((k) => kinds[k].includes(extname(file)));
        totals[kind].raw += bytes.length;
        totals[kind].gzip += gzipSync(bytes, { level: 9 }).length;
    }
    totals["a language's catalogue, the largest"] = catalogue;
    console.log('site weight (build-web/site), before and after gzip:');
    let raw = 0;
    let gzip = 0;
    for (const [kind, total] of Object.entries(totals)) {
        row(`  ${kind}`, kib(total.raw), 'gzipped', kib(total.gzip));
        if (kind !== 'pictures') {
            raw += total.raw;
            gzip += total.gzip;
        }
    }
    let desktop = '';
    let desktopSize = '';
    if (existsSync(desktopProgram)) {
        // The program alone, without its debugging symbols or the Qt libraries it needs.
        const { stdout } = await promisify(execFile)('size', ['-A', desktopProgram]);
        const loaded = stdout
            .split('\n')
            .filter((line) => /^\.(text|rodata|data|eh_frame|init_array|fini_array|data\.rel\.ro|dynsym|dynstr|rela\.dyn|rela\.plt)\b/.test(line))
            .reduce((sum, line) => sum + Number(line.trim().split(/\s+/)[1]), 0);
        desktop = 'desktop program, loaded sections';
        desktopSize = kib(loaded);
    }
    row('HTML, CSS, JS, WebAssembly, catalogue', kib(raw), desktop, desktopSize,
        `   target ${kib(WeightTarget)}: ${raw < WeightTarget ? 'ok' : 'MISSED'}`);
    row('  the same, gzipped', kib(gzip));
    const mgba = '/usr/lib/x86_64-linux-gnu/libmgba.so.0.10';
    const desktopMgba = existsSync(mgba) ? kib((await readFile(mgba)).length) : '';
    row('preview, fetched when first asked for', kib(preview.raw), desktopMgba && 'desktop: libmgba.so.0.10', desktopMgba);
    row('  the same, gzipped', kib(preview.gzip));
}

const PreviewFiles = /(lib\/preview\.(js|wasm)|js\/previewworker\.js)$/;

// From navigation to the page's being usable (its library loaded, Open enabled).
async function usable(harness) {
    const first = [];
    const again = [];
    for (let round = 0; round < rounds; ++round) {
        const { page, context } = await openPage(harness, { writeBack: false });
        const mark = () => page.evaluate(() => performance.getEntriesByName('rotalyn-usable')[0].startTime);
        first.push(await mark());
        await page.evaluate(async () => {
            await navigator.serviceWorker.ready;
            if (!navigator.serviceWorker.controller)
                await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, { once: true }));
        });
        await page.reload();
        await page.locator('html[data-ready="true"]').waitFor();
        again.push(await mark());
        await context.close();
    }
    return { first: median(first), again: median(again) };
}

// The page's start on a slow phone: 150 ms latency, 1.6 Mbit/s down, the processor four
// times slower. For the page and for the same page with no script (bare.html, beside it):
// its first paint, and for the page when Open works (its file input takes a pick from the
// first paint, opened once the library is ready) and when the whole page is usable; on a first
// visit and from the cache (the page's service worker; the browser's cache for the bare one).
async function slowPhone(harness) {
    const site = join(harness.folder, 'slow-site');
    await cp(siteDir, site, { recursive: true });
    const html = await readFile(join(site, 'index.html'), 'utf8');
    await writeFile(join(site, 'bare.html'), html.replace(/<script[^>]*><\/script>\n|<link rel="(modulepreload|preload)"[^>]*>\n/g, ''));
    // The file input takes a pick from the first paint, unless the page's HTML disables it.
    const openAtPaint = !/<input[^>]*id="open"[^>]*disabled/.test(html);
    const server = await serve(site);
    const base = `http://127.0.0.1:${server.address().port}/`;
    const figures = { page: { first: [], again: [] }, bare: { first: [], again: [] } };
    try {
        for (let round = 0; round < Math.min(rounds, 5); ++round) {
            for (const [kind, address] of [['page', base], ['bare', `${base}bare.html`]]) {
                const context = await harness.browser.newContext();
                const page = await context.newPage();
                const devtools = await context.newCDPSession(page);
                await devtools.send('Network.enable');
                await devtools.send('Network.emulateNetworkConditions', {
                    offline: false,
                    latency: 150,
                    downloadThroughput: (1.6e6 / 8),
                    uploadThroughput: (750e3 / 8),
                });
                await devtools.send('Emulation.setCPUThrottlingRate', { rate: 4 });
                const measure = async () => {
                    if (kind === 'page')
                        await page.locator('html[data-ready="true"]').waitFor({ timeout: 120000 });
                    return page.evaluate(async () => {
                        const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? null;
                        while (at('first-contentful-paint') === null)
                            await new Promise((done) => setTimeout(done, 50));
                        return { paint: at('first-contentful-paint'), usable: at('rotalyn-usable') };
                    });
                };
                await page.goto(address);
                const taken = (figure) => ({ ...figure, open: openAtPaint ? figure.paint : figure.usable });
                figures[kind].first.push(taken(await measure()));
                if (kind === 'page') {
                    await page.evaluate(async () => {
                        await navigator.serviceWorker.ready;
                        if (!navigator.serviceWorker.controller)
                            await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, { once: true }));
                    });
                }
                await page.goto('about:blank');
                await page.goto(address);
                figures[kind].again.push(taken(await measure()));
                await context.close();
            }
        }
    } finally {
        server.closeAllConnections();
        server.close();
    }
    const of = (list, name) => median(list.map((figure) => figure[name]));
    return Object.fromEntries(
        Object.entries(figures).map(([kind, { first, again }]) => [
            kind,
            Object.fromEntries(['paint', 'open', 'usable'].flatMap((name) =>
                kind === 'bare' && name !== 'paint' ? [] : [[`${name}First`, of(first, name)], [`${name}Again`, of(again, name)]])),
        ])
    );
}

// From the pick of a 1 MiB image to the lists showing its record, and the part of it after
// the browser has handed the file's bytes over.
async function openOneMiB(harness) {
    const path = await writeFixture(harness, 'one-mib.gb', makeImage({ size: 1 << 20 }));
    const whole = [];
    const afterRead = [];
    const { page, context } = await openPage(harness, { writeBack: false });
    for (let round = 0; round < rounds; ++round) {
        await openByKeyboard(page, { path });
        await page.waitForFunction((n) => performance.getEntriesByName('rotalyn-opened').length === n, round + 1);
        const [opened, shown] = await page.evaluate(() =>
            ['rotalyn-opened', 'rotalyn-shown'].map((name) => performance.getEntriesByName(name).at(-1).duration)
        );
        whole.push(opened);
        afterRead.push(shown);
    }
    await context.close();
    return { whole: median(whole), afterRead: median(afterRead) };
}

// The processor time of every chromium process so far, in seconds (Linux only).
async function browserSeconds() {
    const ticks = 100;
    let total = 0;
    for (const pid of await readdir('/proc')) {
        if (!/^\d+$/.test(pid))
            continue;
        try {
            const stat = await readFile(`/proc/${pid}/stat`, 'utf8');
            if (!/^\d+ \(chrom/.test(stat))
                continue;
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            total += (Number(fields[11]) + Number(fields[12])) / ticks;
        } catch {
            // A process that ended meanwhile.
        }
    }
    return total;
}

// The share of one core the browser takes over some seconds.
async function browserLoad(page, seconds) {
    const cpu = await browserSeconds();
    const start = performance.now();
    await page.waitForTimeout(seconds * 1000);
    return ((await browserSeconds()) - cpu) / ((performance.now() - start) / 1000) * 100;
}

// From the Preview button to the title screen's first frame drawn: the first preview of a
// visit (the emulator fetched and compiled) and later ones; then the browser's share of a
// core while the game plays, and with the page open and no preview.
async function previewFigures(harness, image) {
    const path = await writeFixture(harness, 'preview.gb', image);
    const first = [];
    const later = [];
    let playing = 0;
    let idle = 0;
    for (let round = 0; round < rounds; ++round) {
        const { page, context } = await openPage(harness, { writeBack: false });
        await openByKeyboard(page, { path });
        await page.locator('#preview-button:not([disabled])').waitFor();
        for (let run = 0; run < (round === 0 ? 5 : 2); ++run) {
            await page.locator('#preview-button').click();
            await page.waitForFunction((n) => performance.getEntriesByName('rotalyn-title-screen').length === n, run + 1, { timeout: 120000 });
            const shown = await page.evaluate(() => performance.getEntriesByName('rotalyn-title-screen').at(-1).duration);
            (run === 0 ? first : later).push(shown);
        }
        if (round === 0) {
            playing = await browserLoad(page, 10);
            await page.keyboard.press('Escape');
            idle = await browserLoad(page, 10);
        }
        await context.close();
    }
    return { first: median(first), later: median(later), playing, idle };
}

// Figures the desktop's benchmark prints, by name, in their unit, or null where it is not
// built.
async function desktopFigures(args, names) {
    if (!existsSync(desktopBench))
        return names.map(() => null);
    const { stdout } = await promisify(execFile)(desktopBench, args, {
        env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
        maxBuffer: 1 << 20,
    });
    return names.map((name) => {
        const line = stdout.split('\n').find((l) => l.startsWith(name));
        const match = line && line.slice(name.length).match(/([\d.]+) (ms|%)/);
        return match ? Number(match[1]) : null;
    });
}

// A figure the desktop's benchmark prints, in milliseconds, or null where it is not built.
async function desktopFigure(option, name) {
    return (await desktopFigures([option], [name]))[0];
}

function compare(name, page, floorName, floor, unit = 'ms') {
    const ms = (value) => `${value.toFixed(unit === 'ms' ? 3 : 1)} ${unit}`;
    if (floor === null)
        row(name, ms(page), `${floorName} (not built)`);
    else
        row(name, ms(page), floorName, ms(floor), `   ratio ${(page / floor).toFixed(2)}`);
}

await weight();
const harness = await startHarness();
try {
    console.log(`\nin the browser (${(await harness.browser.version())}), ${rounds} rounds (medians):`);
    const pageStart = await usable(harness);
    const desktopStart = await desktopFigure('--startup-only', 'start-up to the main window shown');
    compare('navigation to usable, first visit', pageStart.first, 'desktop: start to window shown', desktopStart);
    compare('navigation to usable, from its cache', pageStart.again, 'desktop: start to window shown', desktopStart);
    const slow = await slowPhone(harness);
    console.log('\non a slow phone (150 ms, 1.6 Mbit/s, processor 4x slower), medians:');
    for (const [visit, when] of [['first visit', 'First'], ['from the cache', 'Again']]) {
        const bare = slow.bare[`paint${when}`];
        compare(`  ${visit}: first paint`, slow.page[`paint${when}`], 'the page with no script: first paint', bare);
        compare(`  ${visit}: Open works`, slow.page[`open${when}`], 'the page with no script: first paint', bare);
        compare(`  ${visit}: all usable`, slow.page[`usable${when}`], 'the page with no script: first paint', bare);
    }
    const pageOpen = await openOneMiB(harness);
    const desktopOpen = await desktopFigure('--files-only', 'open and show, 1 MiB');
    compare('open and show, 1 MiB', pageOpen.whole, 'desktop: open and show, 1 MiB', desktopOpen);
    compare('  of it, once the bytes are read', pageOpen.afterRead, 'desktop: open and show, 1 MiB', desktopOpen);

    const image = previewImage ? await readFile(previewImage) : await gameBoyProgram(harness);
    const imageFile = previewImage || join(harness.folder, 'bench-program.gb');
    if (!previewImage)
        await writeFile(imageFile, image);
    console.log(`\ntitle-screen preview of ${previewImage || "the tests' program"} (${kib(image.length)}):`);
    const page = await previewFigures(harness, image);
    const [desktopFirst, desktopLater, desktopPlaying] = await desktopFigures(
        ['--preview', imageFile],
        ['first title frame, first request', 'first title frame, later (median)', 'processor while playing, 10 s']
    );
    compare('button to title frame, first', page.first, 'desktop: first title frame, first', desktopFirst);
    compare('button to title frame, later', page.later, 'desktop: first title frame, later', desktopLater);
    compare('browser while playing, 10 s', page.playing, 'desktop: processor while playing', desktopPlaying, '%');
    compare('  with the preview closed, 10 s', page.idle, 'desktop: processor while playing', desktopPlaying, '%');
} finally {
    await harness.close();
}
