// How the page carries out each step of the library's save session: the file read again
// (as it is, missing, or unreadable), the questions asked and answered, the write into the
// file with its last look between write and close, and what the page shows once saved.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import {
    Byte,
    CodeByDefaultOffset,
    CodeFirstOffset,
    RotationOffset,
    VersionOffset,
    makeImage,
    plantTitleCode,
} from './fixtures.mjs';
import {
    answerDialog,
    changePickedFile,
    desktopPatch,
    desktopResult,
    downloadOf,
    entryList,
    harnessOfThisFile,
    openByKeyboard,
    openPage,
    pressButton,
    putPickedFile,
    readPickedFile,
    rotationList,
    shownSpecies,
    writeFixture,
} from './harness.mjs';

const harness = harnessOfThisFile();

async function openPicked(page, name, bytes) {
    await putPickedFile(page, name, bytes);
    await openByKeyboard(page, { pickedName: name });
    await page.getByRole('heading', { name: /^Pokémon / }).waitFor();
}

// The boxes the page shows until the one titled `last`, each answered by its title's
// answer in `answers`, `last` by OK; resolves to the titles in the order asked. A box may
// follow one of the same title at once, so each is awaited by its close.
async function answerUntil(page, answers, last) {
    const asked = [];
    for (;;) {
        const dialog = page.locator('dialog#message[open]');
        await dialog.waitFor();
        const title = await dialog.locator('#message-title').textContent();
        asked.push(title);
        await page.evaluate(() => {
            const message = document.getElementById('message');
            window.messageClosed = new Promise((done) => message.addEventListener('close', done, { once: true }));
        });
        await dialog.getByRole('button', { name: title === last ? 'OK' : answers[title], exact: true }).click();
        await page.evaluate(() => window.messageClosed);
        if (title === last)
            return asked;
    }
}

// The accessible description the browser gives a control, as a screen reader gets it.
async function accessibleDescription(page, name) {
    const session = await page.context().newCDPSession(page);
    const { nodes } = await session.send('Accessibility.getFullAXTree');
    const node = nodes.find((n) => n.role?.value === 'combobox' && n.name?.value === name);
    await session.detach();
    return node?.description?.value ?? '';
}

describe("A first species picked by one of the game's options", () => {
    // Squirtle by default, Charmander with the option on.
    const twoLoads = () => plantTitleCode(makeImage(), { first: 'byOption' });
    const asInFile = 'File: Squirtle / Charmander';

    it('counts a keyboard pick of the species shown, and saves it into both loads', async () => {
        const image = twoLoads();
        const { page, context, errors } = await openPage(harness);
        await openPicked(page, 'red.gb', image);
        const first = entryList(page, '1st Pokémon');
        assert.equal((await shownSpecies(page))[0], asInFile);
        // Typed as a user picks the species the game shows by default.
        await first.focus();
        await page.keyboard.type('Squirtle');
        assert.equal((await shownSpecies(page))[0], 'Squirtle');

        await pressButton(page, 'Save');
        assert.equal(await answerDialog(page, 'Information', 'OK'), 'Title screen data saved successfully!');
        const saved = await readPickedFile(page, 'red.gb');
        assert.deepEqual(saved, await desktopResult(harness, image, ['--set', 'first=squirtle']));
        assert.deepEqual([saved[CodeByDefaultOffset], saved[CodeFirstOffset]], [Byte.Squirtle, Byte.Squirtle]);

        // The page shows what the file now holds: one species in both loads, and a note
        // (the list's description) that names it.
        const note = 'The game shows this species first by default, and Squirtle when one of its options is on; a save writes your choice for both.';
        assert.equal((await shownSpecies(page))[0], 'Squirtle');
        assert.equal(await first.locator('option').count(), 151);
        await page.getByText(note, { exact: true }).waitFor();
        assert.equal(await accessibleDescription(page, '1st Pokémon'), note);
        assert.deepEqual(errors, []);
        await context.close();
    });

    it("takes a pick back with the file's own entry, which writes neither load", async () => {
        const image = twoLoads();
        const { page, context } = await openPage(harness);
        await openPicked(page, 'red.gb', image);
        await entryList(page, '1st Pokémon').focus();
        await page.keyboard.press('End');
        assert.equal((await shownSpecies(page))[0], 'Mew');
        await page.keyboard.press('Home');
        assert.equal((await shownSpecies(page))[0], asInFile);
        await rotationList(page, 3).focus();
        await page.keyboard.type('Onix');
        await pressButton(page, 'Save');
        await answerDialog(page, 'Information', 'OK');
        assert.deepEqual(await readPickedFile(page, 'red.gb'), await desktopResult(harness, image, ['--set', '3=onix']));
        assert.equal((await shownSpecies(page))[0], asInFile);
        await context.close();
    });

    // A pointer or a finger opens the list's own popup; the pick in it is made there (by
    // its keys: headless, the popup has no element to click).
    for (const how of ['click', 'tap']) {
        it(`counts a pick of the species shown in the popup a ${how === 'tap' ? 'finger' : 'mouse'} opens`, async () => {
            const image = twoLoads();
            const { page, context } = await openPage(harness, { hasTouch: how === 'tap' });
            await openPicked(page, 'red.gb', image);
            const first = entryList(page, '1st Pokémon');
            await first[how]();
            await page.keyboard.type('Squirtle');
            await page.keyboard.press('Enter');
            assert.equal((await shownSpecies(page))[0], 'Squirtle');
            await pressButton(page, 'Save');
            await answerDialog(page, 'Information', 'OK');
            assert.deepEqual(await readPickedFile(page, 'red.gb'), await desktopResult(harness, image, ['--set', 'first=squirtle']));
            await context.close();
        });
    }
});

// Another program's change of a byte the record does not hold, as the page's browser makes
// it, from inside the page.
function changeInPage(page, name, offset, byte) {
    return page.evaluate(
        ({ name, offset, byte }) => {
            window.anotherProgram = async () => {
                const root = await navigator.storage.getDirectory();
                const writable = await (await root.getFileHandle(name)).createWritable({ keepExistingData: true });
                await writable.write({ type: 'write', position: offset, data: new Uint8Array([byte]) });
                await writable.close();
            };
        },
        { name, offset, byte }
    );
}

// The image opened from a file the page writes into, rotation entry 3 set to Onix.
async function openedWithOnix(image) {
    const opened = await openPage(harness);
    await openPicked(opened.page, 'red.gb', image);
    await rotationList(opened.page, 3).focus();
    await opened.page.keyboard.type('Onix');
    return opened;
}

describe('Save into the file, step by step', () => {
    it('asks about a change made between its write and its close, and writes nothing before', async () => {
        const image = makeImage();
        const { page, context } = await openedWithOnix(image);
        await changeInPage(page, 'red.gb', 0x300, 0x77);
        await page.evaluate(() => {
            window.duringWrite = window.anotherProgram;
        });
        await pressButton(page, 'Save');
        assert.match(await answerDialog(page, 'File changed', 'No'), /"red\.gb" has changed on disk since it was opened/);
        const changed = Uint8Array.from(image);
        changed[0x300] = 0x77;
        assert.deepEqual(await readPickedFile(page, 'red.gb'), changed, 'the write was not put in place');

        await pressButton(page, 'Save');
        await answerDialog(page, 'File changed', 'Yes');
        await answerDialog(page, 'Information', 'OK');
        assert.deepEqual(await readPickedFile(page, 'red.gb'), await desktopResult(harness, changed, ['--set', '3=onix']));
        await context.close();
    });

    // As the desktop's: another program writes while a question is open; the save is planned
    // and asked again from what the file then holds, and keeps that program's change.
    const during = [
        { question: 'Warning', asked: ['Warning', 'File changed', 'Warning', 'Information'] },
        { question: 'File changed', asked: ['File changed', 'File changed', 'Information'] },
    ];
    for (const { question, asked } of during) {
        it(`asks again after a change while "${question}" is open`, async () => {
            const rotation = new Array(16).fill('Pikachu');
            rotation[0] = 'Squirtle';
            const image = question === 'Warning' ? makeImage({ rotation }) : makeImage();
            const { page, context } = await openPage(harness);
            await openPicked(page, 'red.gb', image);
            const args = ['--set', question === 'Warning' ? '1=pikachu' : '3=onix'];
            await rotationList(page, question === 'Warning' ? 1 : 3).focus();
            await page.keyboard.type(question === 'Warning' ? 'Pikachu' : 'Onix');
            const changed = Uint8Array.from(image);
            if (question === 'File changed') {
                // Changed before the save too, so that its first question is about the change.
                await changePickedFile(page, 'red.gb', RotationOffset + 4, [Byte.Mewtwo]);
                changed[RotationOffset + 4] = Byte.Mewtwo;
            }
            await changeInPage(page, 'red.gb', 0x300, 0x77);
            changed[0x300] = 0x77;

            await pressButton(page, 'Save');
            await page.getByRole('dialog', { name: question, exact: true }).waitFor();
            await page.evaluate(() => window.anotherProgram());
            assert.deepEqual(await answerUntil(page, { Warning: 'Yes', 'File changed': 'Yes' }, 'Information'), asked);
            assert.deepEqual(await readPickedFile(page, 'red.gb'), await desktopResult(harness, changed, ['--force', ...args]));
            await context.close();
        });
    }

    it('names the other game a changed file now holds, and shows that game once saved', async () => {
        const image = makeImage();
        const { page, context } = await openedWithOnix(image);
        await changePickedFile(page, 'red.gb', VersionOffset, ['B'.charCodeAt(0)]);
        const blue = await readPickedFile(page, 'red.gb');
        await pressButton(page, 'Save');
        assert.match(await answerDialog(page, 'File changed', 'Yes'), /It now holds Pokémon Blue, not Pokémon Red\./);
        await answerDialog(page, 'Information', 'OK');
        assert.deepEqual(await readPickedFile(page, 'red.gb'), await desktopResult(harness, blue, ['--set', '3=onix']));
        await page.getByRole('heading', { name: 'Pokémon Blue' }).waitFor();
        assert.equal((await shownSpecies(page))[3], 'Onix');
        await context.close();
    });

    it('makes a file deleted since it was opened again, as the desktop does', async () => {
        const image = makeImage();
        const { page, context } = await openedWithOnix(image);
        await page.evaluate(async () => (await navigator.storage.getDirectory()).removeEntry('red.gb'));
        await pressButton(page, 'Save');
        assert.equal(await answerDialog(page, 'Information', 'OK'), 'Title screen data saved successfully!');
        assert.deepEqual(await readPickedFile(page, 'red.gb'), await desktopResult(harness, image, ['--set', '3=onix']));
        await context.close();
    });

    it('refuses a file it can no longer read, with the reason, and writes nothing', async () => {
        const image = makeImage();
        const { page, context } = await openedWithOnix(image);
        await page.evaluate(() => {
            window.readFault = new DOMException('Permission denied.', 'NotReadableError');
        });
        await pressButton(page, 'Save');
        assert.equal(
            await answerDialog(page, 'File changed', 'OK'),
            'The file "red.gb" can no longer be read (Permission denied), so nothing was saved.'
        );
        await page.evaluate(() => {
            window.readFault = null;
        });
        assert.deepEqual(await readPickedFile(page, 'red.gb'), image);
        await context.close();
    });
});

// The image opened through the file input, in a browser that cannot write into it.
async function openedForDownload(name, image) {
    const path = await writeFixture(harness, name, image);
    const opened = await openPage(harness, { writeBack: false });
    await openByKeyboard(opened.page, { path });
    await opened.page.getByRole('heading', { name: /^Pokémon / }).waitFor();
    return opened;
}

describe('A patch, planned as a save is', () => {
    it('asks the rotation guard first, and makes none on No', async () => {
        const rotation = new Array(16).fill('Pikachu');
        rotation[0] = 'Squirtle';
        const image = makeImage({ rotation });
        const { page, context } = await openedForDownload('red.gb', image);
        await rotationList(page, 1).focus();
        await page.keyboard.type('Pikachu');
        let downloads = 0;
        page.on('download', () => ++downloads);
        await pressButton(page, 'Download patch');
        assert.match(await answerDialog(page, 'Warning', 'No'), /Every entry of the game's rotation list would then be Pikachu/);

        const patch = await downloadOf(page, async () => {
            await pressButton(page, 'Download patch');
            await answerDialog(page, 'Warning', 'Yes');
        });
        assert.equal(downloads, 1);
        const args = ['--force', '--set', '1=pikachu', '--patch-format', 'bps'];
        assert.deepEqual(patch.bytes, await desktopPatch(harness, image, args));
        await answerDialog(page, 'Information', 'OK');
        await context.close();
    });

    // An image that ends inside its rotation list opens, but nothing can be written into it.
    for (const button of ['Save', 'Download patch']) {
        it(`is refused with the desktop's words for an image too short to hold the record: ${button}`, async () => {
            const image = makeImage({ size: RotationOffset + 8 });
            const { page, context } = await openedForDownload('short.gb', image);
            await rotationList(page, 3).focus();
            await page.keyboard.type('Onix');
            let downloads = 0;
            page.on('download', () => ++downloads);
            await pressButton(page, button);
            const told = await answerDialog(page, 'Rotalyn', 'OK');
            const desktop = await desktopResult(harness, image, ['--set', '3=onix']).then(
                () => 'saved',
                (error) => error.stderr.trim().replace(/^rotalyn: /, '')
            );
            assert.match(told, /^This file is too short to hold the title screen data/);
            assert.equal(told, desktop);
            assert.equal(downloads, 0);
            await context.close();
        });
    }
});
