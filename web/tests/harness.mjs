// What the page's tests share: the built site served on 127.0.0.1, Debian's chromium driven
// by playwright-core, the desktop command line for the bytes a save must give, and a
// folder of fixture files.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { promisify } from 'node:util';

import { chromium } from 'playwright-core';

import { serve } from '../serve.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = process.env.ROTALYN_SITE || join(root, 'build-web/site');
export const desktopProgram = process.env.ROTALYN_PROGRAM || join(root, 'build/app/rotalyn');
// The tests' own Game Boy program, which the desktop's preview tests run too.
const programWriter = process.env.ROTALYN_GBPROGRAM_WRITER || join(root, 'build/tests/write_gbprogram');
const require = createRequire(import.meta.url);

// The site, a browser and a scratch folder, for one test file.
const launchOptions = {
    executablePath: process.env.ROTALYN_CHROMIUM || '/usr/bin/chromium',
    // Nothing of the browser's own reaches for the network, which this machine lacks.
    args: ['--disable-quic', '--disable-background-networking', '--disable-component-update'],
};

// `cacheControl`: the header the server sends with every file, as a host may; `browser:
// false` for tests that drive a browser of their own.
export async function startHarness({ cacheControl, browser: withBrowser = true } = {}) {
    const server = await serve(siteDir, 0, { cacheControl });
    const browser = withBrowser ? await chromium.launch(launchOptions) : null;
    const folder = await mkdtemp(join(tmpdir(), 'rotalyn-web-'));
    // Every path the site was asked for, by any page or worker, in order.
    const requests = [];
    server.on('request', (request) => requests.push(new URL(request.url, 'http://localhost').pathname));
    const stopServer = async () => {
        if (!server.listening)
            return;
        const closed = new Promise((done) => server.close(done));
        server.closeAllConnections();
        await closed;
    };
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        server,
        browser,
        folder,
        requests,
        stopServer,
        async close() {
            if (browser)
                await browser.close();
            await stopServer();
            await rm(folder, { recursive: true, force: true });
        },
    };
}

// The harness of one test file, started before its first test and closed after its last.
export function harnessOfThisFile(options) {
    const harness = {};
    before(async () => Object.assign(harness, await startHarness(options)));
    after(() => harness.close());
    return harness;
}

// A page of its own (its own storage and service worker), with the page's start awaited.
// `writeBack: false` makes it a browser that cannot write into a file the user opened;
// `colorScheme: 'dark'` one whose user asked for dark pages; `hasTouch` one with a touch
// screen; `locale` ('de-AT') one set up in that language, `languages` (['pt-BR', 'it'])
// one whose user listed these; `language` the language chosen on the page at an earlier
// visit; `blocked` addresses (a glob) that the network fails to answer.
export async function openPage(
    harness,
    { writeBack = true, viewport, colorScheme = 'light', hasTouch = false, locale, languages, language, blocked } = {}
) {
    const context = await harness.browser.newContext({ acceptDownloads: true, viewport, colorScheme, hasTouch, locale });
    if (blocked)
        await context.route(blocked, (route) => route.abort());
    await context.addInitScript(({ languages, language }) => {
        if (languages)
            Object.defineProperty(Navigator.prototype, 'languages', { get: () => Object.freeze([...languages]) });
        // Only where there is a page: the blank one before it keeps nothing.
        if (language && location.protocol === 'http:' && localStorage.getItem('rotalyn-language') === null)
            localStorage.setItem('rotalyn-language', language);
    }, { languages, language });
    await context.addInitScript((writeBack) => {
        if (!writeBack) {
            delete window.showOpenFilePicker;
            return;
        }
        // Headless, the browser's picker has no dialog to answer. A file of the origin's
        // own file system has the same handle as a picked one: the picker gives the file
        // the test named.
        // A fault the test asks for: 'gone', a file deleted once picked; 'locked', one that
        // takes no writing.
        window.showOpenFilePicker = async () => {
            const root = await navigator.storage.getDirectory();
            const handle = await root.getFileHandle(window.nextPickedFile);
            if (window.pickedFileFault === 'gone')
                await root.removeEntry(handle.name);
            if (window.pickedFileFault === 'locked') {
                handle.createWritable = () =>
                    Promise.reject(new DOMException('The file is locked.', 'NoModificationAllowedError'));
            }
            // Later faults a test sets on the window: readFault, the error every read of the
            // file then fails with; duringWrite, what another program does once, just after
            // the page has written and before it closes the file.
            const getFile = handle.getFile.bind(handle);
            handle.getFile = () => (window.readFault ? Promise.reject(window.readFault) : getFile());
            const createWritable = handle.createWritable.bind(handle);
            handle.createWritable = async (options) => {
                const writable = await createWritable(options);
                const write = writable.write.bind(writable);
                writable.write = async (data) => {
                    await write(data);
                    const meanwhile = window.duringWrite;
                    window.duringWrite = null;
                    if (meanwhile)
                        await meanwhile();
                };
                return writable;
            };
            return [handle];
        };
    }, writeBack);
    const page = await context.newPage();
    // The browser hands file choosers to the test only once it is told to: told here, so
    // that no key press can beat it.
    page.on('filechooser', () => {});
    const errors = [];
    page.on('pageerror', (error) => errors.push(error));
    await page.goto(harness.url);
    await page.locator('html[data-ready="true"]').waitFor();
    return { context, page, errors };
}

// The page in a browser with a profile of its own on disk, as a person's browser has: only
// such a browser offers to install a page. Close the context when done.
export async function openInProfile(harness) {
    const profile = await mkdtemp(join(harness.folder, 'profile-'));
    const context = await chromium.launchPersistentContext(profile, launchOptions);
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(harness.url);
    await page.locator('html[data-ready="true"]').waitFor();
    return { context, page };
}

// Once the service worker keeps the site and answers the page's requests.
export async function untilKeptForOffline(page) {
    await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller)
            await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, { once: true }));
    });
}

// --- Files the page's browser writes into: the origin's own file system.

export async function putPickedFile(page, name, bytes) {
    await page.evaluate(
        async ({ name, bytes }) => {
            const root = await navigator.storage.getDirectory();
            const handle = await root.getFileHandle(name, { create: true });
            const writable = await handle.createWritable();
            await writable.write(new Uint8Array(bytes));
            await writable.close();
            window.nextPickedFile = name;
        },
        { name, bytes: [...bytes] }
    );
}

export async function readPickedFile(page, name) {
    const bytes = await page.evaluate(async (name) => {
        const root = await navigator.storage.getDirectory();
        const file = await (await root.getFileHandle(name)).getFile();
        return [...new Uint8Array(await file.arrayBuffer())];
    }, name);
    return Uint8Array.from(bytes);
}

// Another program's change: bytes written into the file at an offset.
export async function changePickedFile(page, name, offset, bytes) {
    await page.evaluate(
        async ({ name, offset, bytes }) => {
            const root = await navigator.storage.getDirectory();
            const writable = await (await root.getFileHandle(name)).createWritable({
                keepExistingData: true,
            });
            await writable.write({ type: 'write', position: offset, data: new Uint8Array(bytes) });
            await writable.close();
        },
        { name, offset, bytes }
    );
}

// --- The page as a user works it.

// Opens a file through the Open control, by keyboard: the browser's picker where the page
// writes back (answered by putPickedFile), else the file input's chooser.
export async function openByKeyboard(page, { path, pickedName, fault = null }) {
    const open = page.getByLabel('Open ROM...', { exact: true });
    await open.focus();
    if (pickedName) {
        await page.evaluate(([name, fault]) => {
            window.nextPickedFile = name;
            window.pickedFileFault = fault;
        }, [pickedName, fault]);
        await page.keyboard.press('Enter');
        return;
    }
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.keyboard.press('Enter')]);
    await chooser.setFiles(path);
}

// A button pressed by keyboard, as a user without a pointer does.
export async function pressButton(page, name) {
    await page.getByRole('button', { name, exact: true }).focus();
    await page.keyboard.press('Enter');
}

export function entryList(page, name) {
    return page.getByRole('combobox', { name, exact: true });
}

export function rotationList(page, number) {
    return entryList(page, `Rotation entry ${number}`);
}

// The box the page shows, by its title: a question offers Yes and No, anything else OK
// alone. Answers it, and resolves to its text.
export async function answerDialog(page, title, button) {
    const dialog = page.getByRole('dialog', { name: title, exact: true });
    await dialog.waitFor();
    const text = await dialog.locator('#message-text').textContent();
    const offered = [];
    for (const shown of await dialog.getByRole('button').all())
        offered.push(await shown.textContent());
    assert.deepEqual(offered, button === 'OK' ? ['OK'] : ['Yes', 'No']);
    await dialog.getByRole('button', { name: button, exact: true }).click();
    await dialog.waitFor({ state: 'hidden' });
    return text;
}

export async function downloadOf(page, action) {
    const [download] = await Promise.all([page.waitForEvent('download'), action()]);
    const path = await download.path();
    return { name: download.suggestedFilename(), bytes: new Uint8Array(await readFile(path)) };
}

// That the live region tells a screen reader this text: the page empties the region and
// fills it again a moment later, so its text is looked at for up to two seconds.
export async function assertAnnounced(page, expected) {
    const region = page.locator('[aria-live="polite"]');
    let text = await region.textContent();
    for (let waited = 0; text !== expected && waited < 2000; waited += 50) {
        await page.waitForTimeout(50);
        text = await region.textContent();
    }
    assert.equal(text, expected);
}

// The shown species of every list, first then rotation entries 1 to 15.
export async function shownSpecies(page) {
    const names = [];
    for (let entry = 0; entry < 16; ++entry) {
        const list = entry === 0 ? entryList(page, '1st Pokémon') : rotationList(page, entry);
        names.push(await list.evaluate((select) => (select.selectedIndex < 0 ? null : select.value)));
    }
    return names;
}

// Runs axe-core in the page; resolves to its violations.
export async function accessibilityViolations(page) {
    await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
    const results = await page.evaluate(() => window.axe.run(document));
    return results.violations.map(
        (v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`
    );
}

// --- The desktop command line, for the bytes the same choices give there.

const run = promisify(execFile);

// The image as the desktop program leaves it after `args` (such as --set first=mew or
// --randomise), run on a copy of `bytes`.
export async function desktopResult(harness, bytes, args) {
    const file = join(harness.folder, `desktop-${Math.random().toString(36).slice(2)}.gb`);
    await writeFile(file, bytes);
    await run(desktopProgram, [...args, file], { env: desktopEnvironment() });
    const result = new Uint8Array(await readFile(file));
    await rm(file);
    return result;
}

// The patch the desktop program writes to standard output for `args` on `bytes`.
export async function desktopPatch(harness, bytes, args) {
    const file = join(harness.folder, `desktop-${Math.random().toString(36).slice(2)}.gb`);
    await writeFile(file, bytes);
    const { stdout } = await run(desktopProgram, [...args, '--patch', '-', file], {
        env: desktopEnvironment(),
        encoding: 'buffer',
    });
    await rm(file);
    return new Uint8Array(stdout);
}

// The title screen the desktop command line draws for `args` on `bytes`, as PNG bytes; or,
// where it draws none, { refusal }: what it says.
export async function desktopPreview(harness, bytes, args = []) {
    const file = join(harness.folder, `desktop-${Math.random().toString(36).slice(2)}.gb`);
    await writeFile(file, bytes);
    try {
        const { stdout } = await run(desktopProgram, [...args, '--preview', '-', file], {
            env: desktopEnvironment(),
            encoding: 'buffer',
        });
        return new Uint8Array(stdout);
    } catch (error) {
        if (error.code !== 1)
            throw error;
        return { refusal: error.stderr.toString().trim().replace(/^rotalyn: /, '') };
    } finally {
        await rm(file);
    }
}

// The tests' Game Boy program: `color` makes it one for the Game Boy Color.
export async function gameBoyProgram(harness, { color = false } = {}) {
    const file = join(harness.folder, `program-${Math.random().toString(36).slice(2)}.gb`);
    await run(programWriter, color ? [file, 'color'] : [file]);
    const bytes = new Uint8Array(await readFile(file));
    await rm(file);
    return bytes;
}

export async function desktopOutput(args) {
    const { stdout } = await run(desktopProgram, args, { env: desktopEnvironment() });
    return stdout;
}

function desktopEnvironment() {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    return env;
}

export async function writeFixture(harness, name, bytes) {
    const path = join(harness.folder, name);
    await writeFile(path, bytes);
    return path;
}
