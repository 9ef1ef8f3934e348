// The title-screen preview in the page: the game run by the emulator in a worker, its first
// title frame the desktop's pixel for pixel, stopped by Escape, Close or another file, and
// its code fetched only when a preview is asked for.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { makeImage } from './fixtures.mjs';
import {
    desktopPreview,
    entryList,
    gameBoyProgram,
    harnessOfThisFile,
    openByKeyboard,
    openPage,
    pressButton,
    siteDir,
    untilKeptForOffline,
    writeFixture,
} from './harness.mjs';
import { siteVersion } from './versions.mjs';

const harness = harnessOfThisFile();

const EmulatorFiles = /\/(lib\/preview\.(js|wasm)|js\/previewworker\.js)$/;

async function openedProgram(bytes, name = 'program.gb') {
    const path = await writeFixture(harness, name, bytes);
    const opened = await openPage(harness, { writeBack: false });
    await openByKeyboard(opened.page, { path });
    await opened.page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
    return opened;
}

function previewPanel(page) {
    return page.getByRole('region', { name: 'Title Screen Preview' });
}

// The canvas's pixels as they are when the page has drawn the title screen's first frame.
function firstTitleFrame(page) {
    return page.evaluate(
        () =>
            new Promise((resolve) => {
                const screen = document.getElementById('preview-screen');
                screen.addEventListener(
                    'titlescreen',
                    () => resolve([...screen.getContext('2d').getImageData(0, 0, 160, 144).data]),
                    { once: true }
                );
            })
    );
}

// A PNG's pixels as RGBA, decoded by the browser with no colour management.
function decodedPng(page, png) {
    return page.evaluate(async (bytes) => {
        const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }), {
            colorSpaceConversion: 'none',
            premultiplyAlpha: 'none',
        });
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        return { width: bitmap.width, height: bitmap.height, data: [...context.getImageData(0, 0, bitmap.width, bitmap.height).data] };
    }, [...png]);
}

function differingPixels(a, b) {
    let count = 0;
    for (let i = 0; i < a.length; i += 4) {
        if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3])
            ++count;
    }
    return count;
}

function colours(pixels) {
    const found = new Set();
    for (let i = 0; i < pixels.length; i += 4)
        found.add(pixels.slice(i, i + 4).join());
    return found;
}

// Resolves when the page's worker has ended.
function workerEnded(page) {
    return new Promise((resolve) => page.once('worker', (worker) => worker.once('close', resolve)));
}

describe('Title screen preview', () => {
    for (const { name, color, choose, args } of [
        { name: 'the file as it is, on the Game Boy', color: false, choose: null, args: [] },
        { name: 'a chosen first species, on the Game Boy Color', color: true, choose: 'Onix', args: ['--set', 'first=onix'] },
    ]) {
        it(`draws the desktop's first title frame pixel for pixel: ${name}`, async () => {
            const program = await gameBoyProgram(harness, { color });
            const { page, context, errors } = await openedProgram(program);
            if (choose)
                await entryList(page, '1st Pokémon').selectOption({ label: choose });
            const drawn = firstTitleFrame(page);
            await pressButton(page, 'Preview');
            const frame = await drawn;
            const expected = await decodedPng(page, await desktopPreview(harness, program, args));
            assert.deepEqual([expected.width, expected.height], [160, 144]);
            assert.equal(differingPixels(frame, expected.data), 0);
            // Not a blank screen that both happen to draw.
            assert.ok(colours(frame).size > 1);
            await previewPanel(page)
                .getByText(`The title screen of Pokémon Red as the game shows it, with ${choose || 'Mew'} first;`)
                .waitFor();
            assert.deepEqual(errors, []);
            await context.close();
        });
    }

    it('starts again with the lists as they are when a list changes or Randomise! is pressed', async () => {
        const program = await gameBoyProgram(harness);
        const { page, context } = await openedProgram(program);
        const status = previewPanel(page).locator('#preview-status');
        let drawn = firstTitleFrame(page);
        await pressButton(page, 'Preview');
        await drawn;
        await previewPanel(page).getByText('with Mew first;').waitFor();
        for (const { change, args, first } of [
            { change: () => entryList(page, '1st Pokémon').selectOption({ label: 'Onix' }), args: ['--set', 'first=onix'], first: 'Onix' },
            { change: () => pressButton(page, 'Randomise!'), args: ['--randomise'], first: null },
        ]) {
            drawn = firstTitleFrame(page);
            await change();
            // At once, the caption names no species the lists no longer hold.
            assert.equal(await status.textContent(), 'Pokémon Red starts...');
            const frame = await drawn;
            const expected = await decodedPng(page, await desktopPreview(harness, program, args));
            assert.equal(differingPixels(frame, expected.data), 0);
            const shown = first || (await entryList(page, '1st Pokémon').evaluate((select) => select.value));
            await previewPanel(page).getByText(`with ${shown} first;`).waitFor();
        }
        await context.close();
    });

    for (const { name, stop } of [
        { name: 'Escape', stop: (page) => page.keyboard.press('Escape') },
        { name: 'Close', stop: (page) => pressButton(page, 'Close') },
        {
            name: 'opening another file',
            stop: async (page) => {
                const path = await writeFixture(harness, 'other.gb', makeImage());
                await openByKeyboard(page, { path });
                await page.getByText('other.gb', { exact: true }).waitFor();
            },
        },
    ]) {
        it(`stops the game and ends its worker on ${name}`, async () => {
            const { page, context } = await openedProgram(await gameBoyProgram(harness));
            const ended = workerEnded(page);
            const drawn = firstTitleFrame(page);
            // F5 as in the desktop's menu, from a list, where the lists stay usable.
            await entryList(page, '1st Pokémon').focus();
            await page.keyboard.press('F5');
            await drawn;
            assert.equal(await previewPanel(page).isVisible(), true);
            await stop(page);
            await ended;
            assert.equal(await previewPanel(page).isVisible(), false);
            // F5 played the game instead of reloading the page, which would have closed the file.
            assert.equal(await page.locator('#file-status').textContent(), 'Pokémon Red');
            await context.close();
        });
    }

    it("says why an image is not run, as the desktop's command line does", async () => {
        // A hand-made image with no program in it: the game never reaches its title screen.
        const image = makeImage();
        const { page, context } = await openedProgram(image, 'red.gb');
        const { refusal } = await desktopPreview(harness, image);
        assert.match(refusal, /^The title screen did not appear/);
        await pressButton(page, 'Preview');
        await previewPanel(page).getByText(refusal, { exact: true }).waitFor();
        await context.close();
    });

    it('fetches the emulator only when a preview is first asked for, then keeps it for use offline', async () => {
        const version = await siteVersion(siteDir);
        harness.requests.length = 0;
        const { page, context } = await openedProgram(await gameBoyProgram(harness));
        await untilKeptForOffline(page);
        // Every file of the site the worker keeps has been fetched by now.
        assert.ok(harness.requests.some((path) => path.endsWith('/lib/rotalyn.wasm')));
        assert.deepEqual(harness.requests.filter((path) => EmulatorFiles.test(path)), []);
        const drawn = firstTitleFrame(page);
        await pressButton(page, 'Preview');
        await drawn;
        assert.deepEqual(
            harness.requests.filter((path) => EmulatorFiles.test(path)).sort(),
            ['/js/previewworker.js', '/lib/preview.js', '/lib/preview.wasm'].map((path) => `/v/${version}${path}`)
        );

        await context.setOffline(true);
        await page.reload();
        await page.locator('html[data-ready="true"]').waitFor();
        await openByKeyboard(page, { path: await writeFixture(harness, 'again.gb', await gameBoyProgram(harness)) });
        const again = firstTitleFrame(page);
        await pressButton(page, 'Preview');
        await again;
        await context.close();
    });
});
