// Every control named as on the desktop, reached by keyboard in the desktop's order, axe-core
// finding nothing wrong in any state of the page, and a page that fits a phone's screen.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { makeImage } from './fixtures.mjs';
import {
    accessibilityViolations,
    answerDialog,
    harnessOfThisFile,
    openByKeyboard,
    openPage,
    pressButton,
    writeFixture,
} from './harness.mjs';

const harness = harnessOfThisFile();

const ListNames = ['1st Pokémon', ...Array.from({ length: 15 }, (_, i) => `Rotation entry ${i + 1}`)];

async function openRed(page) {
    const path = await writeFixture(harness, 'red.gb', makeImage());
    await openByKeyboard(page, { path });
    await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
}

// The name of the focused control: its label's text, or a button's own.
async function focusedName(page) {
    return page.evaluate(() => {
        const element = document.activeElement;
        if (element.hasAttribute('aria-label'))
            return element.getAttribute('aria-label');
        if (element.labels && element.labels.length)
            return element.labels[0].textContent.replace(/\s+/g, ' ').trim();
        return element.textContent.trim();
    });
}

describe('Accessibility', () => {
    it("names every control as the desktop does, in the desktop's order", async () => {
        const { page, context } = await openPage(harness, { writeBack: false });
        await openRed(page);
        for (const name of ListNames)
            assert.equal(await page.getByRole('combobox', { name, exact: true }).count(), 1, name);
        // The sixteen lists, the patch's format and the page's language.
        assert.equal(await page.getByRole('combobox').count(), 18);
        for (const name of ['Randomise!', 'Preview', 'Save', 'Download patch', 'About'])
            assert.equal(await page.getByRole('button', { name, exact: true }).count(), 1, name);
        assert.equal(await page.getByLabel('Open ROM...', { exact: true }).getAttribute('type'), 'file');

        await page.getByLabel('Open ROM...', { exact: true }).focus();
        const order = [];
        for (let i = 0; i < 22; ++i) {
            await page.keyboard.press('Tab');
            order.push(await focusedName(page));
        }
        assert.deepEqual(order, [...ListNames, 'Randomise!', 'Preview', 'Save', 'Download patch', 'Patch format', 'About']);
        await context.close();
    });

    it('has no violation axe-core finds, in every state of the page', async () => {
        const { page, context } = await openPage(harness, { writeBack: false });
        assert.deepEqual(await accessibilityViolations(page), [], 'no file open');
        await openRed(page);
        assert.deepEqual(await accessibilityViolations(page), [], 'a file open');
        await pressButton(page, 'Preview');
        await page.locator('#preview-status').getByText('The title screen did not appear', { exact: false }).waitFor();
        assert.deepEqual(await accessibilityViolations(page), [], 'the preview');
        await page.keyboard.press('Escape');

        await page.getByRole('button', { name: 'About', exact: true }).click();
        const about = page.getByRole('dialog', { name: 'Rotalyn v1.1' });
        await about.waitFor();
        const link = about.getByRole('link', { name: 'Visit the Tolvern Homepage!' });
        assert.equal(await link.getAttribute('href'), 'http://tolvern.example');
        assert.deepEqual(await accessibilityViolations(page), [], 'About');
        await about.getByRole('button', { name: 'OK' }).click();

        const other = await writeFixture(harness, 'other.gb', makeImage({ letter: 'X' }));
        await openByKeyboard(page, { path: other });
        await page.getByRole('dialog', { name: 'Warning' }).waitFor();
        assert.deepEqual(await accessibilityViolations(page), [], 'a warning');
        await answerDialog(page, 'Warning', 'OK');
        assert.deepEqual(await accessibilityViolations(page), [], 'a file refused');
        // The focus waits where the page says what is open, not on a control now disabled.
        assert.equal(await page.evaluate(() => document.activeElement.id), 'open');
        await context.close();
    });

    it('has no violation in dark colours either', async () => {
        const { page, context } = await openPage(harness, { writeBack: false, colorScheme: 'dark' });
        await openRed(page);
        assert.deepEqual(await accessibilityViolations(page), []);
        await context.close();
    });

    const screens = [
        { name: 'a small phone', width: 320, height: 640, columns: 1 },
        { name: 'a phone', width: 390, height: 844, columns: 2 },
        { name: 'a desktop', width: 1280, height: 800, columns: 3 },
    ];
    for (const { name, width, height, columns } of screens) {
        it(`fits ${name}'s screen (${width} x ${height}), the lists reflowed`, async () => {
            const { page, context } = await openPage(harness, { writeBack: false, viewport: { width, height } });
            await openRed(page);
            await pressButton(page, 'Preview');
            const layout = await page.evaluate(() => {
                // At the page's end, the footer's About and language picker stand clear of the
                // commands and the preview that a phone keeps at the screen's bottom.
                window.scrollTo(0, document.documentElement.scrollHeight);
                const footerInReach = ['about', 'language'].every((id) => {
                    const control = document.getElementById(id).getBoundingClientRect();
                    const found = document.elementFromPoint(control.x + control.width / 2, control.y + control.height / 2);
                    return found !== null && found.id === id;
                });
                const lists = [...document.querySelectorAll('.rotation select')];
                const lefts = new Set(lists.map((list) => Math.round(list.getBoundingClientRect().left)));
                const fits = [...document.querySelectorAll('select, button, label, h2, li, p')].every(
                    (e) => e.getBoundingClientRect().right <= document.documentElement.clientWidth
                );
                // The game's pixels scaled whole.
                const screen = document.getElementById('preview-screen').getBoundingClientRect();
                return {
                    footerInReach,
                    scrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth,
                    columns: lefts.size,
                    fits,
                    screenScaledWhole: screen.width % 160 === 0 && screen.width / 160 === screen.height / 144,
                    screenFits: screen.width > 0 && screen.right <= document.documentElement.clientWidth,
                };
            });
            assert.deepEqual(layout, {
                footerInReach: true,
                scrolls: false,
                columns,
                fits: true,
                screenScaledWhole: true,
                screenFits: true,
            });
            await context.close();
        });
    }
});
