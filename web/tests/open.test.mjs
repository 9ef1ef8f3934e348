// Opening an image in the page: by the file picker and by a drop, what the page then shows,
// and the desktop's refusal of a file that is no Red or Blue image.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { Byte, RecordFirst, RecordRotation, giveFrontPicture, giveOwnNames, makeImage } from './fixtures.mjs';
import {
    answerDialog,
    assertAnnounced,
    desktopOutput,
    harnessOfThisFile,
    openByKeyboard,
    openPage,
    putPickedFile,
    shownSpecies,
    writeFixture,
} from './harness.mjs';

const harness = harnessOfThisFile();

// The sixteen species lists, not the patch's format beside the buttons.
async function allLists(page) {
    return page.getByRole('region', { name: 'Title screen' }).locator('.entry').getByRole('combobox').all();
}

describe('Open', () => {
    it('shows the game, the file, the record and the kept 16th entry', async () => {
        const path = await writeFixture(harness, 'red.gb', makeImage());
        const { page, context, errors } = await openPage(harness, { writeBack: false });
        assert.equal(await page.getByRole('heading', { level: 2 }).first().textContent(), 'No ROM Loaded');
        for (const list of await allLists(page))
            assert.equal(await list.isDisabled(), true);

        await openByKeyboard(page, { path });
        await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
        assert.deepEqual(await shownSpecies(page), [RecordFirst, ...RecordRotation.slice(0, 15)]);
        await page.getByText('red.gb', { exact: true }).waitFor();
        await page.getByText("The rotation list's 16th entry, Snorlax, is kept as the file holds it.").waitFor();
        for (const list of await allLists(page))
            assert.equal(await list.isEnabled(), true);
        await assertAnnounced(page, `Pokémon Red opened from red.gb: ${RecordFirst} first.`);
        assert.deepEqual(errors, []);
        await context.close();
    });

    it('says what to do in three steps until an image is open, and offers a drop only where a pointer can drop', async () => {
        const path = await writeFixture(harness, 'steps.gb', makeImage());
        for (const { device, options, dropOffered } of [
            { device: 'a computer with a mouse', options: {}, dropOffered: true },
            { device: 'a phone', options: { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }, dropOffered: false },
        ]) {
            const context = await harness.browser.newContext(options);
            await context.addInitScript(() => delete window.showOpenFilePicker);
            const page = await context.newPage();
            await page.goto(harness.url);
            await page.locator('html[data-ready="true"]').waitFor();
            const steps = page.getByRole('list').filter({ hasText: 'Open a ROM' });
            assert.deepEqual(
                (await steps.getByRole('listitem').allTextContents()).map((step) => step.split(/[:,]/)[0]),
                ['Open a ROM', 'Pick the species the title screen shows', 'Save'],
                device
            );
            const hint = page.getByText('or drop a .gb or .gbc file on the page', { exact: true });
            assert.equal(await hint.isVisible(), dropOffered, device);

            await page.setInputFiles('#open', path);
            await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
            assert.equal(await steps.isVisible(), false, device);
            await context.close();
        }
    });

    for (const { name, held } of [
        { name: 'before any script has run', held: '**/js/main.js' },
        { name: 'while the library still loads', held: '**/lib/rotalyn.wasm' },
    ]) {
        it(`takes a file picked ${name}, and opens it once the page is ready`, async () => {
            const path = await writeFixture(harness, 'early.gb', makeImage());
            const context = await harness.browser.newContext();
            let release;
            const holding = new Promise((done) => (release = done));
            await context.route(held, async (route) => {
                await holding;
                await route.continue();
            });
            const page = await context.newPage();
            await page.goto(harness.url, { waitUntil: 'commit' });
            await page.locator('#open:not([disabled])').waitFor({ state: 'attached' });
            assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), undefined);
            await page.setInputFiles('#open', path);
            release();
            await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
            await page.getByText('early.gb', { exact: true }).waitFor();
            await context.close();
        });
    }

    it("draws the first species' picture as the image holds it", async () => {
        const image = makeImage({ size: 0x40000 });
        const charmander = 3;
        const shades = giveFrontPicture(image, charmander, Byte.Charmander, 3, 4, (x, y) => ((x >> 2) + (y >> 3)) & 3);
        const path = await writeFixture(harness, 'pictured.gb', image);
        const { page, context } = await openPage(harness, { writeBack: false });
        await openByKeyboard(page, { path });
        const picture = page.getByRole('img', { name: 'Picture of the 1st Pokémon: Charmander', exact: true });
        await picture.waitFor();
        const drawn = await picture.evaluate((canvas) => {
            const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
            return Array.from({ length: data.length / 4 }, (_, i) => data[i * 4]);
        });
        const grey = [0xff, 0xaa, 0x55, 0x00];
        assert.deepEqual(drawn, [...shades].map((shade) => grey[shade]));
        await context.close();
    });

    it('leaves a list empty where its byte names no species', async () => {
        const rotation = [...RecordRotation];
        rotation[3] = 0xff;
        const path = await writeFixture(harness, 'odd.gb', makeImage({ first: 0x00, rotation }));
        const { page, context } = await openPage(harness, { writeBack: false });
        await openByKeyboard(page, { path });
        await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
        const shown = await shownSpecies(page);
        assert.equal(shown[0], null);
        assert.equal(shown[4], null);
        assert.equal(shown[5], RecordRotation[4]);
        await context.close();
    });

    it("says a file that cannot be read cannot be opened, and keeps the open one", async () => {
        const { page, context } = await openPage(harness);
        await putPickedFile(page, 'red.gb', makeImage());
        await openByKeyboard(page, { pickedName: 'red.gb' });
        await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
        await putPickedFile(page, 'gone.gb', makeImage({ letter: 'B' }));
        await openByKeyboard(page, { pickedName: 'gone.gb', fault: 'gone' });
        assert.equal(await answerDialog(page, 'Rotalyn', 'OK'), 'Unable to open file "gone.gb"');
        await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
        assert.deepEqual(await shownSpecies(page), [RecordFirst, ...RecordRotation.slice(0, 15)]);
        await context.close();
    });

    it('opens a file dropped on the page', async () => {
        const { page, context } = await openPage(harness, { writeBack: false });
        const drop = async (name, bytes) => {
            const dataTransfer = await page.evaluateHandle(
                ({ name, bytes }) => {
                    const transfer = new DataTransfer();
                    transfer.items.add(new File([new Uint8Array(bytes)], name));
                    return transfer;
                },
                { name, bytes: [...bytes] }
            );
            await page.dispatchEvent('main', 'dragover', { dataTransfer });
            await page.dispatchEvent('main', 'drop', { dataTransfer });
        };
        // Only a Game Boy image is taken, as on the desktop.
        await drop('notes.txt', makeImage());
        await drop('blue.gbc', makeImage({ letter: 'B' }));
        await page.getByRole('heading', { name: 'Pokémon Blue' }).waitFor();
        await page.getByText('blue.gbc', { exact: true }).waitFor();
        await context.close();
    });

    it("shows the image's own species names, in the desktop's order", async () => {
        const species = (await desktopOutput(['--list-species']))
            .trim()
            .split('\n')
            .map((line) => line.match(/^0x([0-9A-F]{2})\s+(.*)$/))
            .map(([, byte, name]) => [parseInt(byte, 16), name]);
        // The English game's capitals for all but two.
        const gameNames = new Map(
            species.map(([byte, name]) => [
                byte,
                name.toUpperCase().replace(' (F)', '\u2640').replace(' (M)', '\u2642').replace('. ', '.'),
            ])
        );
        gameNames.set(Byte.Bulbasaur, 'BULBIZARRE');
        gameNames.set(Byte.Charmander, 'SALAMECHE');
        const path = await writeFixture(harness, 'own.gb', giveOwnNames(makeImage(), gameNames));
        const desktopNames = (await desktopOutput(['--list-species', path]))
            .trim()
            .split('\n')
            .map((line) => line.replace(/^0x[0-9A-F]{2}\s+/, ''));
        assert.equal(desktopNames[0], 'Bulbizarre');

        const { page, context } = await openPage(harness, { writeBack: false });
        await openByKeyboard(page, { path });
        await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
        for (const list of await allLists(page)) {
            const options = await list.evaluate((select) => [...select.options].map((o) => o.text));
            assert.deepEqual(options, desktopNames);
        }
        assert.equal((await shownSpecies(page))[0], 'Salameche');
        await page.getByText('Species names as this image writes them.').waitFor();
        await context.close();
    });
});

describe('A file that is no Red or Blue image', () => {
    const cases = [
        { name: 'a small letter at 0x13C', bytes: makeImage({ letter: 'r' }) },
        { name: 'another letter', bytes: makeImage({ letter: 'X' }) },
        { name: 'a file too short for the letter', bytes: new Uint8Array(0x100) },
    ];
    for (const { name, bytes } of cases) {
        it(`is refused with the desktop's warning: ${name}`, async () => {
            const red = await writeFixture(harness, 'red.gb', makeImage());
            const other = await writeFixture(harness, 'other.gb', bytes);
            const { page, context } = await openPage(harness, { writeBack: false });
            await openByKeyboard(page, { path: red });
            await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();

            await openByKeyboard(page, { path: other });
            const warning = page.getByRole('dialog', { name: 'Warning' });
            await warning.waitFor();
            // Said over what the page showed before.
            assert.equal((await shownSpecies(page))[0], RecordFirst);
            assert.equal(
                await answerDialog(page, 'Warning', 'OK'),
                'Invalid ROM.\nPlease select a Pokémon Red or Blue ROM.'
            );
            await page.getByRole('heading', { name: 'Invalid ROM' }).waitFor();
            assert.deepEqual(await shownSpecies(page), new Array(16).fill(null));
            for (const list of await allLists(page))
                assert.equal(await list.isDisabled(), true);
            for (const button of ['Randomise!', 'Save', 'Download patch'])
                assert.equal(await page.getByRole('button', { name: button, exact: true }).isDisabled(), true);
            await context.close();
        });
    }
});

describe('The file input on phones and tablets', () => {
    // Safari on iOS and iPadOS greys out files whose extension it has no type for (.gb
    // has none there): the filter is dropped there only, and a file of another kind picked
    // anyway gets the desktop's refusal.
    const iPhone = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1';
    const mac = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15';
    for (const { name, userAgent, touchPoints, accept } of [
        { name: 'an iPhone', userAgent: iPhone, touchPoints: 5, accept: null },
        { name: 'an iPad that calls itself a Mac', userAgent: mac, touchPoints: 5, accept: null },
        { name: 'a Mac', userAgent: mac, touchPoints: 0, accept: '.gb,.gbc' },
        { name: 'this machine', userAgent: null, touchPoints: null, accept: '.gb,.gbc' },
    ]) {
        it(`filters by extension only where that greys nothing out: ${name}`, async () => {
            const context = await harness.browser.newContext(userAgent ? { userAgent } : {});
            // Safari has no picker of files to write into: the input's is the one asked.
            await context.addInitScript(() => delete window.showOpenFilePicker);
            if (userAgent) {
                await context.addInitScript(
                    ([platform, touchPoints]) => {
                        Object.defineProperty(Navigator.prototype, 'platform', { get: () => platform });
                        Object.defineProperty(Navigator.prototype, 'maxTouchPoints', { get: () => touchPoints });
                    },
                    [userAgent.includes('iPhone') ? 'iPhone' : 'MacIntel', touchPoints]
                );
            }
            const page = await context.newPage();
            page.on('filechooser', () => {});
            await page.goto(harness.url);
            await page.locator('html[data-ready="true"]').waitFor();
            assert.equal(await page.locator('#open').getAttribute('accept'), accept);
            if (accept === null) {
                await openByKeyboard(page, { path: await writeFixture(harness, 'notes.txt', new TextEncoder().encode('Shopping\n')) });
                assert.equal(
                    await answerDialog(page, 'Warning', 'OK'),
                    'Invalid ROM.\nPlease select a Pokémon Red or Blue ROM.'
                );
            }
            await context.close();
        });
    }
});
