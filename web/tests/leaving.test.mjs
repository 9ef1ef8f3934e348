// Closing or reloading the page asks first, as browsers do, only where a choice would be
// lost: one not yet saved into the file nor handed over as a download.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { makeImage, plantTitleCode } from './fixtures.mjs';
import {
    answerDialog,
    downloadOf,
    entryList,
    harnessOfThisFile,
    openByKeyboard,
    openPage,
    pressButton,
    putPickedFile,
    rotationList,
    writeFixture,
} from './harness.mjs';

const harness = harnessOfThisFile();

const pickNext = async (page, list) => {
    await list.focus();
    await page.keyboard.press('ArrowDown');
};

describe('Leaving the page', () => {
    for (const { name, writeBack = false, image = makeImage, steps, asks } of [
        { name: 'with no file open', steps: async (page) => pressButton(page, 'About').then(() => page.keyboard.press('Escape')), asks: false },
        { name: 'with the file as it was read', steps: async () => {}, asks: false },
        { name: 'with a pick not saved', steps: (page) => pickNext(page, rotationList(page, 2)), asks: true },
        {
            name: 'with a pick taken back',
            steps: async (page) => {
                await pickNext(page, entryList(page, '1st Pokémon'));
                await page.keyboard.press('ArrowUp');
            },
            asks: false,
        },
        {
            name: 'with a pick handed over as a download',
            steps: async (page) => {
                await pickNext(page, rotationList(page, 2));
                await downloadOf(page, () => pressButton(page, 'Save'));
                await answerDialog(page, 'Information', 'OK');
            },
            asks: false,
        },
        {
            name: 'with a pick made after a download',
            steps: async (page) => {
                await pickNext(page, rotationList(page, 2));
                await downloadOf(page, () => pressButton(page, 'Download patch'));
                await answerDialog(page, 'Information', 'OK');
                await pickNext(page, rotationList(page, 3));
            },
            asks: true,
        },
        {
            // Squirtle shown, Charmander with the option on: the pick writes both loads.
            name: 'with the first species shown picked, where an option picks another',
            image: () => plantTitleCode(makeImage(), { first: 'byOption' }),
            steps: async (page) => {
                await entryList(page, '1st Pokémon').focus();
                await page.keyboard.type('Squirtle');
            },
            asks: true,
        },
        {
            name: 'with a pick saved into the file',
            writeBack: true,
            steps: async (page) => {
                await pickNext(page, rotationList(page, 2));
                await pressButton(page, 'Save');
                await answerDialog(page, 'Information', 'OK');
            },
            asks: false,
        },
    ]) {
        it(`${asks ? 'asks' : 'asks nothing'} ${name}`, async () => {
            const { page, context } = await openPage(harness, { writeBack });
            if (name !== 'with no file open') {
                if (writeBack) {
                    await putPickedFile(page, 'red.gb', image());
                    await openByKeyboard(page, { pickedName: 'red.gb' });
                } else {
                    await openByKeyboard(page, { path: await writeFixture(harness, 'red.gb', image()) });
                }
                await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
            }
            await steps(page);
            const asked = [];
            page.on('dialog', (dialog) => {
                asked.push(dialog.type());
                dialog.accept();
            });
            const closed = new Promise((done) => page.once('close', done));
            await page.close({ runBeforeUnload: true });
            await closed;
            assert.deepEqual(asked, asks ? ['beforeunload'] : []);
            await context.close();
        });
    }
});
