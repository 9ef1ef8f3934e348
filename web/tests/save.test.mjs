// Saving from the page: into the file that was opened where the browser allows it, else as a
// download; the bytes are those the desktop command line writes for the same choices.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import {
    Byte,
    CodeByDefaultOffset,
    CodeFirstOffset,
    RecordRotation,
    RotationOffset,
    VersionOffset,
    makeImage,
    plantTitleCode,
} from './fixtures.mjs';
import {
    answerDialog,
    assertAnnounced,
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

// First species Mew (the list's last), rotation entry 3 Onix by typing, 15 one further down.
async function chooseByKeyboard(page) {
    await entryList(page, '1st Pokémon').focus();
    await page.keyboard.press('End');
    await rotationList(page, 3).focus();
    await page.keyboard.type('Onix');
    await rotationList(page, 15).focus();
    await page.keyboard.press('ArrowDown');
}
const KeyboardChoices = ['--set', 'first=mew', '--set', '3=onix', '--set', '15=venusaur'];

async function openPicked(page, name, bytes) {
    await putPickedFile(page, name, bytes);
    await openByKeyboard(page, { pickedName: name });
    await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
}

describe('Save into the opened file', () => {
    it('writes the entries picked by keyboard, as the desktop does', async () => {
        const image = makeImage();
        const { page, context, errors } = await openPage(harness);
        await openPicked(page, 'red.gb', image);
        await chooseByKeyboard(page);
        assert.deepEqual((await shownSpecies(page)).slice(0, 4), ['Mew', 'Squirtle', 'Bulbasaur', 'Onix']);
        await pressButton(page, 'Save');
        assert.equal(await answerDialog(page, 'Information', 'OK'), 'Title screen data saved successfully!');
        assert.deepEqual(await readPickedFile(page, 'red.gb'), await desktopResult(harness, image, KeyboardChoices));
        assert.deepEqual(errors, []);
        await context.close();
    });

    it("gives the desktop's first Randomise! press", async () => {
        const image = makeImage({ letter: 'B' });
        const { page, context } = await openPage(harness);
        await putPickedFile(page, 'blue.gb', image);
        await openByKeyboard(page, { pickedName: 'blue.gb' });
        await page.getByRole('heading', { name: 'Pokémon Blue' }).waitFor();
        await pressButton(page, 'Randomise!');
        const drawn = await shownSpecies(page);
        await pressButton(page, 'Save');
        await answerDialog(page, 'Information', 'OK');
        const expected = await desktopResult(harness, image, ['--randomise']);
        assert.deepEqual(await readPickedFile(page, 'blue.gb'), expected);
        // What a screen reader is told names the first species drawn.
        await assertAnnounced(page, `Drawn: ${drawn[0]} first, and fifteen species for the rotation list.`);
        await context.close();
    });

    // Another program writes one entry while the page has the file open; the user has set
    // rotation entry 3.
    const changes = [
        { name: 'another entry', offset: RotationOffset + 4, byte: Byte.Mewtwo, entry: 5, shown: 'Mewtwo' },
        { name: 'the same entry', offset: RotationOffset + 2, byte: Byte.Mew, entry: 3, shown: 'Onix' },
    ];
    for (const { name, offset, byte, entry, shown } of changes) {
        it(`asks "File changed" when another program wrote to the file: ${name}`, async () => {
            const { page, context } = await openPage(harness);
            await openPicked(page, 'red.gb', makeImage());
            await rotationList(page, 3).focus();
            await page.keyboard.type('Onix');
            await changePickedFile(page, 'red.gb', offset, [byte]);
            const changed = await readPickedFile(page, 'red.gb');

            await pressButton(page, 'Save');
            const question = await answerDialog(page, 'File changed', 'No');
            assert.match(question, /"red\.gb" has changed on disk since it was opened/);
            const conflict = 'Rotation entry 3 was changed on disk too; your choice will replace it.';
            assert.equal(question.includes(conflict), entry === 3);
            assert.deepEqual(await readPickedFile(page, 'red.gb'), changed, 'No writes nothing');

            await pressButton(page, 'Save');
            await answerDialog(page, 'File changed', 'Yes');
            await answerDialog(page, 'Information', 'OK');
            const expected = await desktopResult(harness, changed, ['--set', '3=onix']);
            assert.deepEqual(await readPickedFile(page, 'red.gb'), expected);
            // The lists show what the file now holds, the other program's change included.
            assert.equal((await shownSpecies(page))[entry], shown);
            await context.close();
        });
    }

    it('writes nothing into a file that is no longer a Red or Blue image', async () => {
        const { page, context } = await openPage(harness);
        await openPicked(page, 'red.gb', makeImage());
        await rotationList(page, 3).focus();
        await page.keyboard.type('Onix');
        await changePickedFile(page, 'red.gb', VersionOffset, [0x58]);
        const changed = await readPickedFile(page, 'red.gb');
        await pressButton(page, 'Save');
        assert.match(
            await answerDialog(page, 'File changed', 'OK'),
            /"red\.gb" is no longer a Pokémon Red or Blue ROM that holds the title screen data, so nothing was saved\./
        );
        assert.deepEqual(await readPickedFile(page, 'red.gb'), changed);
        await context.close();
    });

    it('says a file that takes no writing cannot be written, and writes nothing', async () => {
        const image = makeImage();
        const { page, context } = await openPage(harness);
        await putPickedFile(page, 'red.gb', image);
        await openByKeyboard(page, { pickedName: 'red.gb', fault: 'locked' });
        await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
        await rotationList(page, 3).focus();
        await page.keyboard.type('Onix');
        await pressButton(page, 'Save');
        assert.equal(await answerDialog(page, 'Rotalyn', 'OK'), 'Unable to create file "red.gb"');
        assert.deepEqual(await readPickedFile(page, 'red.gb'), image);
        await context.close();
    });

    it('warns before a rotation of one species, which stops the game', async () => {
        const rotation = new Array(16).fill('Pikachu');
        rotation[0] = 'Squirtle';
        const image = makeImage({ rotation });
        const { page, context } = await openPage(harness);
        await openPicked(page, 'red.gb', image);
        await rotationList(page, 1).focus();
        await page.keyboard.type('Pikachu');

        await pressButton(page, 'Save');
        const warning = await answerDialog(page, 'Warning', 'No');
        assert.match(warning, /Every entry of the game's rotation list would then be Pikachu/);
        assert.deepEqual(await readPickedFile(page, 'red.gb'), image, 'No writes nothing');

        await pressButton(page, 'Save');
        await answerDialog(page, 'Warning', 'Yes');
        await answerDialog(page, 'Information', 'OK');
        assert.deepEqual(
            await readPickedFile(page, 'red.gb'),
            await desktopResult(harness, image, ['--force', '--set', '1=pikachu'])
        );
        await context.close();
    });
});

// The image opened through the file input, in a browser that cannot write into it.
async function openedForDownload(image) {
    const path = await writeFixture(harness, 'red.gb', image);
    const opened = await openPage(harness, { writeBack: false });
    await openByKeyboard(opened.page, { path });
    await opened.page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
    return opened;
}

describe('Save where the browser cannot write into the file', () => {
    async function openedAndChosen(image) {
        const opened = await openedForDownload(image);
        await chooseByKeyboard(opened.page);
        return opened;
    }

    it('hands the edited image over as a download under its own name, and says so', async () => {
        const image = makeImage();
        const { page, context } = await openedAndChosen(image);
        const saved = await downloadOf(page, () => pressButton(page, 'Save'));
        assert.equal(saved.name, 'red.gb');
        assert.deepEqual(saved.bytes, await desktopResult(harness, image, KeyboardChoices));
        assert.match(await answerDialog(page, 'Information', 'OK'), /download named "red\.gb"/);
        await context.close();
    });

    it('makes no patch of choices the file already holds, and says so', async () => {
        const path = await writeFixture(harness, 'red.gb', makeImage());
        const { page, context } = await openPage(harness, { writeBack: false });
        await openByKeyboard(page, { path });
        // Pikachu, then Raichu, then Pikachu again.
        await rotationList(page, 3).focus();
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('ArrowUp');
        await pressButton(page, 'Download patch');
        assert.match(await answerDialog(page, 'Information', 'OK'), /^Nothing to change/);
        await context.close();
    });

    for (const { format, name, told } of [
        { format: null, name: 'red.bps', told: /a BPS patch named "red\.bps"/ },
        { format: 'IPS', name: 'red.ips', told: /an IPS patch named "red\.ips"/ },
    ]) {
        it(`hands over the desktop's ${name.slice(-3)} patch of the choices${format ? ' when asked for' : ' first'}`, async () => {
            const image = makeImage();
            const { page, context } = await openedAndChosen(image);
            if (format)
                await page.getByRole('combobox', { name: 'Patch format' }).selectOption({ label: format });
            const patch = await downloadOf(page, () => pressButton(page, 'Download patch'));
            assert.equal(patch.name, name);
            const args = [...KeyboardChoices, '--patch-format', name.slice(-3)];
            assert.deepEqual(patch.bytes, await desktopPatch(harness, image, args));
            assert.match(await answerDialog(page, 'Information', 'OK'), told);
            // The image the page holds is untouched: a save still writes the choices.
            const saved = await downloadOf(page, () => pressButton(page, 'Save'));
            assert.deepEqual(saved.bytes, await desktopResult(harness, image, KeyboardChoices));
            await context.close();
        });
    }
});

describe("An image whose own code says where its record is", () => {
    it('keeps a first species its code does not show out of the lists and the draw', async () => {
        const image = plantTitleCode(makeImage(), { first: 'hidden', rotation: [...RecordRotation].reverse() });
        const { page, context } = await openedForDownload(image);
        const first = entryList(page, '1st Pokémon');
        assert.equal(await first.isDisabled(), true);
        await page.getByText(
            "This image's code shows its first species in a way Rotalyn cannot read, so that entry is neither shown nor changed."
        ).waitFor();
        assert.deepEqual(await shownSpecies(page), [null, ...[...RecordRotation].reverse().slice(0, 15)]);
        await pressButton(page, 'Randomise!');
        await assertAnnounced(page, 'Drawn: fifteen species for the rotation list.');
        assert.equal((await shownSpecies(page))[0], null);
        const saved = await downloadOf(page, () => pressButton(page, 'Save'));
        assert.deepEqual(saved.bytes, await desktopResult(harness, image, ['--randomise']));
        await context.close();
    });

    it("writes a first species that one of the game's options picks into both of its loads", async () => {
        const image = plantTitleCode(makeImage(), { first: 'byOption' });
        const { page, context } = await openedForDownload(image);
        // Both of the file's first species, as an entry of their own.
        assert.equal((await shownSpecies(page))[0], 'File: Squirtle / Charmander');
        await page.getByText(
            'The game shows this species first by default, and Charmander when one of its options is on; a save writes your choice for both.'
        ).waitFor();
        await entryList(page, '1st Pokémon').focus();
        await page.keyboard.press('End');
        const saved = await downloadOf(page, () => pressButton(page, 'Save'));
        const expected = await desktopResult(harness, image, ['--set', 'first=mew']);
        assert.deepEqual(saved.bytes, expected);
        assert.deepEqual([saved.bytes[CodeByDefaultOffset], saved.bytes[CodeFirstOffset]], [Byte.Mew, Byte.Mew]);
        await context.close();
    });
});
