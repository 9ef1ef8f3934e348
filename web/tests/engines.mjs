// The page in each of the three browser engines, behind one small set of actions, so that
// the tests that must hold in every engine are written once:
//   chromium: Debian's chromium, driven by playwright-core;
//   firefox:  Debian's firefox-esr, through WebDriver BiDi by puppeteer-core;
//   webkit:   WebKitGTK's MiniBrowser (Safari's engine), through Debian's WebKitWebDriver by
//             selenium-webdriver; it needs a display (run under xvfb-run -a).
// Every browser and driver is the machine's own: nothing is downloaded.
//
// A page: goto(url), reload(), evaluate(fn, arg), waitFor(fn, arg), click(role, name),
// press(role, name, key), setFile(path), download(action) -> { name, bytes }, close().

import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

export const engineName = process.env.ROTALYN_ENGINE || 'chromium';

// What the engine gives a page: only Chromium lets it write into a file it opened; the
// others hand every save over as a download.
export const hasFileSystemAccess = engineName === 'chromium';

export async function launchEngine(name = engineName) {
    const launch = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit }[name];
    if (!launch)
        throw new Error(`No browser engine named ${name}: chromium, firefox or webkit`);
    return launch();
}

// --- In the page: elements by their role and accessible name, and the downloads it hands
// over, read where the engine's driver keeps no downloaded file.

// Marks the element of this role and name for the driver's own click; resolves its selector.
function markElement([role, name]) {
    const candidates = {
        button: 'button, [role="button"]',
        combobox: 'select, [role="combobox"]',
        dialog: 'dialog, [role="dialog"]',
    }[role] || `[role="${role}"]`;
    const text = (element) => (element ? element.textContent.replace(/\s+/g, ' ').trim() : '');
    const accessibleName = (element) => {
        if (element.getAttribute('aria-label'))
            return element.getAttribute('aria-label');
        const labelledBy = element.getAttribute('aria-labelledby');
        if (labelledBy)
            return labelledBy.split(' ').map((id) => text(document.getElementById(id))).join(' ');
        if (element.labels && element.labels.length)
            return text(element.labels[0]);
        return text(element);
    };
    const visible = (element) => element.getClientRects().length > 0;
    const found = [...document.querySelectorAll(candidates)].find(
        // Names compared as heard: a no-break space (before "!" in French) is a space.
        (element) => visible(element) && accessibleName(element) === name.replace(/\s+/g, ' ').trim()
    );
    if (!found)
        return null;
    found.dataset.engineTarget = `${role}:${name}`;
    return `[data-engine-target="${CSS.escape(found.dataset.engineTarget)}"]`;
}

function captureDownloads() {
    if (window.handedOver)
        return;
    window.handedOver = [];
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
        if (this.download && this.href.startsWith('blob:')) {
            const name = this.download;
            window.handedOver.push(
                fetch(this.href)
                    .then((response) => response.arrayBuffer())
                    .then((bytes) => ({ name, bytes: [...new Uint8Array(bytes)] }))
            );
        }
        return click.call(this);
    };
}

async function nextHandedOver(count) {
    while (window.handedOver.length <= count)
        await new Promise((done) => setTimeout(done, 50));
    return window.handedOver[count];
}

// What every engine's page shares, above its driver's few primitives.
class Page {
    constructor(engine) {
        this.engine = engine;
        this.downloads = 0;
    }

    async goto(url) {
        await this.navigate(url);
        await this.untilReady();
    }

    async reload() {
        await this.evaluate(() => {
            window.beforeReload = true;
            location.reload();
        });
        await this.waitFor(() => !window.beforeReload && document.documentElement.dataset.ready === 'true');
        await this.afterLoad();
    }

    async untilReady() {
        await this.waitFor(() => document.documentElement.dataset.ready === 'true');
        await this.afterLoad();
    }

    async afterLoad() {
        this.downloads = 0;
        if (!this.realDownloads)
            await this.evaluate(captureDownloads);
    }

    // Polls fn(arg) in the page until it gives a true value, which it resolves to.
    async waitFor(fn, arg, { timeout = 30000, what = String(fn) } = {}) {
        const until = Date.now() + timeout;
        for (;;) {
            let value;
            try {
                value = await this.evaluate(fn, arg);
            } catch (error) {
                // A page being replaced by another answers nothing for a moment.
                if (Date.now() > until)
                    throw error;
            }
            if (value)
                return value;
            if (Date.now() > until)
                throw new Error(`Timed out waiting for ${what}`);
            await new Promise((done) => setTimeout(done, 100));
        }
    }

    async selector(role, name) {
        const selector = await this.waitFor(markElement, [role, name], { what: `${role} "${name}"` });
        return selector;
    }

    async click(role, name) {
        await this.clickSelector(await this.selector(role, name));
    }

    async press(role, name, key) {
        await this.pressOn(await this.selector(role, name), key);
    }

    // Resolves { name, bytes } of what action makes the page hand over as a download.
    async download(action) {
        const count = this.downloads++;
        await action();
        const { name, bytes } = await this.evaluate(nextHandedOver, count);
        return { name, bytes: Uint8Array.from(bytes) };
    }
}

// --- Chromium, through playwright-core.

async function launchChromium() {
    const { chromium } = await import('playwright-core');
    const browser = await chromium.launch({
        executablePath: process.env.ROTALYN_CHROMIUM || '/usr/bin/chromium',
        args: ['--disable-quic', '--disable-background-networking', '--disable-component-update'],
    });
    return {
        name: 'chromium',
        async newPage() {
            const context = await browser.newContext({ acceptDownloads: true });
            const page = await context.newPage();
            return new ChromiumPage(this, context, page);
        },
        close: () => browser.close(),
    };
}

// playwright-core and puppeteer-core name these actions alike.
class DrivenPage extends Page {
    constructor(engine, context, page) {
        super(engine);
        this.context = context;
        this.page = page;
    }

    navigate(url) {
        return this.page.goto(url);
    }

    evaluate(fn, arg) {
        return this.page.evaluate(fn, arg);
    }

    clickSelector(selector) {
        return this.page.click(selector);
    }

    async pressOn(selector, key) {
        await this.page.focus(selector);
        await this.page.keyboard.press(key);
    }

    close() {
        return this.context.close();
    }
}

class ChromiumPage extends DrivenPage {
    constructor(engine, context, page) {
        super(engine, context, page);
        this.realDownloads = true;
    }

    setFile(path) {
        return this.page.setInputFiles('#open', path);
    }

    // The file the browser itself saved.
    async download(action) {
        const [download] = await Promise.all([this.page.waitForEvent('download'), action()]);
        return { name: download.suggestedFilename(), bytes: new Uint8Array(await readFile(await download.path())) };
    }
}

// --- Firefox, through WebDriver BiDi.

async function launchFirefox() {
    const { default: puppeteer } = await import('puppeteer-core');
    const browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: process.env.ROTALYN_FIREFOX || '/usr/bin/firefox-esr',
        headless: true,
        // Nothing of the browser's own reaches for the network, which this machine lacks.
        extraPrefsFirefox: { 'network.captive-portal-service.enabled': false, 'app.update.enabled': false },
    });
    return {
        name: 'firefox',
        async newPage() {
            const context = await browser.createBrowserContext();
            return new PuppeteerPage(this, context, await context.newPage());
        },
        close: () => browser.close(),
    };
}

class PuppeteerPage extends DrivenPage {
    async setFile(path) {
        await (await this.page.$('#open')).uploadFile(path);
    }
}

// --- WebKit, through WebKitWebDriver.

const WebKitBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

function freePort() {
    return new Promise((done, fail) => {
        const server = createServer();
        server.once('error', fail);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => done(port));
        });
    });
}

async function launchWebKit() {
    if (!process.env.DISPLAY)
        throw new Error('WebKit needs a display: run the tests under xvfb-run -a');
    const { Builder } = require('selenium-webdriver');
    const port = await freePort();
    const driver = spawn(process.env.ROTALYN_WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`], {
        stdio: 'ignore',
    });
    const server = `http://127.0.0.1:${port}`;
    // Until the driver answers.
    for (let tries = 0; ; ++tries) {
        try {
            await fetch(`${server}/status`);
            break;
        } catch (error) {
            if (tries > 100)
                throw error;
            await new Promise((done) => setTimeout(done, 100));
        }
    }
    const sessions = [];
    return {
        name: 'webkit',
        async newPage() {
            // A session is a browser of its own, with its own storage.
            const session = await new Builder()
                .usingServer(server)
                .withCapabilities({
                    browserName: 'MiniBrowser',
                    'webkitgtk:browserOptions': {
                        binary: process.env.ROTALYN_WEBKIT || WebKitBrowser,
                        args: ['--automation'],
                    },
                })
                .build();
            sessions.push(session);
            return new WebKitPage(this, session);
        },
        async close() {
            for (const session of sessions)
                await session.quit().catch(() => {});
            driver.kill();
        },
    };
}

class WebKitPage extends Page {
    constructor(engine, session) {
        super(engine);
        this.session = session;
    }

    navigate(url) {
        return this.session.get(url);
    }

    async evaluate(fn, arg) {
        const result = await this.session.executeAsyncScript(
            `const done = arguments[arguments.length - 1];
             Promise.resolve().then(() => (${fn})(arguments[0])).then(
                 (value) => done({ value: value === undefined ? null : value }),
                 (error) => done({ error: String(error && error.stack || error) }));`,
            arg === undefined ? null : arg
        );
        if (result.error)
            throw new Error(result.error);
        return result.value;
    }

    async element(selector) {
        const { By } = require('selenium-webdriver');
        return this.session.findElement(By.css(selector));
    }

    // A box that was just closed may still cover the page for a moment: the click is tried
    // again, as a user would click again.
    async clickSelector(selector) {
        for (let tries = 0; ; ++tries) {
            try {
                await (await this.element(selector)).click();
                return;
            } catch (error) {
                if (error.name !== 'ElementClickInterceptedError' || tries === 20)
                    throw error;
                await new Promise((done) => setTimeout(done, 100));
            }
        }
    }

    async pressOn(selector, key) {
        const { Key } = require('selenium-webdriver');
        const keys = { ArrowDown: Key.ARROW_DOWN, ArrowUp: Key.ARROW_UP, Enter: Key.ENTER, Escape: Key.ESCAPE };
        await (await this.element(selector)).sendKeys(keys[key] || key);
    }

    // WebDriver types only into an element it can see: the input is shown while it does.
    async setFile(path) {
        await this.evaluate(() => document.getElementById('open').classList.remove('visually-hidden'));
        await (await this.element('#open')).sendKeys(path);
        await this.evaluate(() => document.getElementById('open').classList.add('visually-hidden'));
    }

    async close() {
        await this.session.quit();
    }
}
