// The page in its user's language: no text on it that bypasses the catalogue (the
// pseudo-language marks every translated text with ⟦ ⟧), each language's own words as its
// translators wrote them, the language picker that changes every text at once and keeps
// what is open, and the language a page starts in.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { Byte, giveFrontPicture, makeImage } from './fixtures.mjs';
import { harnessOfThisFile, openPage, writeFixture } from './harness.mjs';
import { Languages, translationOf } from './translations.mjs';

const harness = harnessOfThisFile();

// The fixtures' image, its first species (Charmander) with a picture of its own, so that
// the picture's name is shown too.
function picturedImage() {
    const image = makeImage({ size: 0x40000 });
    giveFrontPicture(image, 3, Byte.Charmander, 7, 7, (x, y) => (x + y) % 4);
    return image;
}

async function openImage(page, name, bytes) {
    await page.setInputFiles('#open', await writeFixture(harness, name, bytes));
    await page.waitForFunction((name) => document.getElementById('file-details').textContent.includes(name), name);
}

// Every text the page shows or names an element by, that is neither marked as translated
// nor one that stays as it is in every language: a species', a game's or a file's name, a
// number, the program's name and version, its copyright, a patch format's name.
function unmarkedTexts() {
    const names = new Set([...document.querySelectorAll('#entry-1 option')].map((option) => option.text));
    const keeps = (text) =>
        text.includes('⟦') || text.includes('⟧') || names.has(text) ||
        /^[\d\s.,:;/()#+-]*$/.test(text) ||
        /^Rotalyn( v[\d.]+)?$/.test(text) ||
        /^Pokémon (Red|Blue)$/.test(text) ||
        /^Copyright © \d+ /.test(text) ||
        /^[\w.-]+\.(gbc?|bps|ips)$/.test(text) ||
        /^(BPS|IPS)$/.test(text);
    const where = (element) => (element.id ? `#${element.id}` : `${element.localName}.${element.className}`);
    const shown = (element) => {
        // An option is shown where its list is.
        const select = element.closest('select');
        return (select || element).checkVisibility();
    };
    const found = [];
    const looked = new Set();
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (!node.textContent.trim())
            continue;
        // A text is the whole of the element that holds it, past the code it quotes and
        // a list name's parts that only a screen reader reads.
        let element = node.parentElement;
        while (element.matches('code, label > span'))
            element = element.parentElement;
        const text = element.textContent.replace(/\s+/g, ' ').trim();
        // The languages are offered in their own names.
        if (looked.has(element) || element.closest('script, style, #language') || !shown(element))
            continue;
        looked.add(element);
        if (!keeps(text))
            found.push(`${where(element)}: ${text}`);
    }
    for (const element of document.querySelectorAll('[aria-label], [title], [alt], [placeholder]')) {
        for (const attribute of ['aria-label', 'title', 'alt', 'placeholder']) {
            const text = element.getAttribute(attribute);
            if (text && shown(element) && !keeps(text))
                found.push(`${where(element)} ${attribute}: ${text}`);
        }
    }
    return found;
}

async function assertAllMarked(page, state) {
    assert.deepEqual(await page.evaluate(unmarkedTexts), [], state);
}

// The picked entries of the sixteen lists, and what the page says is open.
function listsAndFile(page) {
    return page.evaluate(() => ({
        shown: [...document.querySelectorAll('.entry select')].map((select) => select.selectedIndex),
        file: document.getElementById('file-details').firstElementChild?.textContent,
    }));
}

// The texts by which the tests know a language: the page's own, and the library's, which
// the library translates (the About window's link, in its form's context).
async function expectedTexts(language) {
    if (language === 'en')
        return { open: 'Open ROM...', randomise: 'Randomise!', link: 'Visit the Tolvern Homepage!' };
    return {
        open: await translationOf(language, 'Open ROM...'),
        randomise: await translationOf(language, 'Randomise!'),
        link: await translationOf(language, 'Visit the Tolvern Homepage!', 'TfrmAbout'),
    };
}

function shownTexts(page) {
    return page.evaluate(() => ({
        language: document.documentElement.lang,
        picked: document.getElementById('language').value,
        open: document.querySelector('label[for="open"]').textContent,
        randomise: document.getElementById('randomise').textContent,
        link: document.getElementById('about-link').textContent,
    }));
}

async function assertShowsLanguage(page, language) {
    assert.deepEqual(await shownTexts(page), { language, picked: language, ...(await expectedTexts(language)) });
}

describe('Languages', () => {
    it('lets no text bypass the catalogue: every one is marked in the pseudo-language', async () => {
        const { page, context, errors } = await openPage(harness, { writeBack: false, language: 'qps' });
        assert.equal(await page.evaluate(() => document.documentElement.lang), 'qps');
        await assertAllMarked(page, 'no file open');

        await openImage(page, 'red.gb', picturedImage());
        await page.locator('#first-picture[aria-label]').waitFor();
        await page.locator('#entry-2').selectOption({ index: 5 });
        await page.locator('#randomise').click();
        await page.waitForFunction(() => document.getElementById('announcer').textContent);
        await assertAllMarked(page, 'an image open, a species picked and drawn');

        // The preview's refusal comes from the emulator's worker, which speaks the page's
        // language too.
        await page.locator('#preview-button').click();
        await page.waitForFunction(() => {
            const status = document.getElementById('preview-status').textContent;
            return status && document.getElementById('announcer').textContent === status;
        });
        await assertAllMarked(page, 'the preview');
        await page.keyboard.press('Escape');

        await page.locator('#about').click();
        await page.locator('#about-dialog[open]').waitFor();
        await assertAllMarked(page, 'About');
        await page.locator('#about-dialog button').click();

        await page.locator('#save').click();
        await page.locator('#message[open]').waitFor();
        await assertAllMarked(page, 'a save handed over as a download');
        await page.locator('#message-ok').click();

        await page.setInputFiles('#open', await writeFixture(harness, 'other.gb', makeImage({ letter: 'X' })));
        await page.locator('#message[open]').waitFor();
        await assertAllMarked(page, 'an image refused');
        await page.locator('#message-ok').click();
        await assertAllMarked(page, 'after the refusal');
        assert.deepEqual(errors, []);
        await context.close();
    });

    for (const language of Languages) {
        it(`shows the page in ${language}, picked on the page, keeping the open image and the choices`, async () => {
            const { page, context } = await openPage(harness, { writeBack: false, locale: 'en-GB' });
            await assertShowsLanguage(page, 'en');
            await openImage(page, 'red.gb', makeImage());
            await page.locator('#entry-2').selectOption({ index: 5 });
            const before = await listsAndFile(page);

            await page.locator('#language').selectOption(language);
            await page.waitForFunction((language) => document.documentElement.lang === language, language);
            await assertShowsLanguage(page, language);
            assert.deepEqual(await listsAndFile(page), before);
            // The page's own sentences with their holes filled.
            assert.equal(
                await page.locator('#save-note').textContent(),
                (await translationOf(language, 'This browser does not let the page write into the file it ' +
                    'opened: Save hands the edited image over as a download named %1.')).replace('%1', 'red.gb')
            );

            // Remembered: the page starts in it again.
            await page.reload();
            await page.locator('html[data-ready="true"]').waitFor();
            await assertShowsLanguage(page, language);
            await context.close();
        });
    }

    // `locale`: the browser's own language; `languages`: the user's list; `language`: the
    // choice stored at an earlier visit.
    const starts = [
        { name: 'the browser set up in Austrian German', locale: 'de-AT', expected: 'de' },
        { name: 'the first of the browser\'s languages the page has', languages: ['pt-BR', 'it-CH', 'fr'], expected: 'it' },
        { name: 'English where the page has none of them', languages: ['pt-BR', 'ja'], expected: 'en' },
        { name: 'the choice made on the page before', locale: 'de-AT', language: 'es', expected: 'es' },
        { name: 'the browser\'s language past a stored choice the page does not know', languages: ['fr-CA'], language: 'xx', expected: 'fr' },
    ];
    for (const { name, expected, ...options } of starts) {
        it(`starts in ${name}`, async () => {
            const { page, context } = await openPage(harness, options);
            await assertShowsLanguage(page, expected);
            await context.close();
        });
    }

    it('stays in English, usable and with nothing said, where the catalogue cannot be fetched', async () => {
        const { page, context, errors } = await openPage(harness, { locale: 'fr-FR', blocked: '**/translations/*.json' });
        await assertShowsLanguage(page, 'en');
        await page.locator('#language').selectOption('de');
        // The picker goes back to the language the page shows.
        await page.waitForFunction(() => document.getElementById('language').value === 'en');
        await assertShowsLanguage(page, 'en');
        await openImage(page, 'red.gb', makeImage());
        assert.equal(await page.locator('dialog[open]').count(), 0);
        assert.deepEqual(errors, []);
        await context.close();
    });
});
