// The page's part of scripts/screenshots.sh: writes the image the pictures show, made by the
// page's test fixtures (no game data), and takes the page's pictures in headless chromium.
//
//   node scripts/screenshots.mjs image FILE                   write the pictured image
//   node scripts/screenshots.mjs page FOLDER IMAGE PROGRAM    the page's pictures into FOLDER
//   node scripts/screenshots.mjs page-language FOLDER IMAGE LANGUAGE
//                                 the page on a phone in LANGUAGE (fr, de, es or it), the
//                                 image open: FOLDER/page-phone-LANGUAGE.png

import { writeFile } from 'node:fs/promises';
import { join } from 'node:path';

import { Byte, giveFrontPicture, makeImage } from '../web/tests/fixtures.mjs';
import { entryList, pressButton, startHarness } from '../web/tests/harness.mjs';

// The first species (the fixtures' record shows Charmander first) with a picture of its own:
// rings of the four shades, drawn by the fixtures' encoder of the game's picture format.
function picturedImage() {
    const image = makeImage({ size: 0x40000 });
    const charmander = 3;
    giveFrontPicture(image, charmander, Byte.Charmander, 6, 6, (x, y) => {
        const r = Math.hypot(x - 23.5, y - 23.5);
        return r > 23 ? 0 : r > 19 ? 3 : r > 13 ? 1 : r > 8 ? 2 : 3;
    });
    return image;
}

// A page as a browser with no File System Access has it (every phone's), so that the file
// is opened through the page's own file input; in `language` where one is given, as if
// picked on the page before.
async function newPage(harness, options, language = null) {
    const context = await harness.browser.newContext(options);
    await context.addInitScript((language) => {
        delete window.showOpenFilePicker;
        if (language && location.protocol === 'http:')
            localStorage.setItem('rotalyn-language', language);
    }, language);
    const page = await context.newPage();
    await page.goto(harness.url);
    await page.locator('html[data-ready="true"]').waitFor();
    return { context, page };
}

async function open(page, path) {
    await page.setInputFiles('#open', path);
    // Named in any language: the file's name is listed.
    await page.locator('#file-details li').first().waitFor();
}

// A phone of 390 by 844 CSS pixels with a touch screen: no drop is offered there.
const Phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

async function takePagePictures(folder, image, program) {
    const harness = await startHarness();
    try {
        const { context, page } = await newPage(harness, Phone);
        const hint = await page.locator('.hint').isVisible();
        console.log(`On the phone the drop hint is ${hint ? 'shown' : 'not shown'}`);
        await page.screenshot({ path: join(folder, 'page-phone-start.png') });
        await open(page, image);
        await page.getByRole('img', { name: 'Picture of the 1st Pokémon: Charmander' }).waitFor();
        await page.screenshot({ path: join(folder, 'page-phone.png') });
        await context.close();

        // A computer's screen, with the tests' own Game Boy program playing in the preview.
        const desktop = await newPage(harness, { viewport: { width: 1280, height: 960 } });
        await open(desktop.page, program);
        await entryList(desktop.page, '1st Pokémon').selectOption({ label: 'Mew' });
        await pressButton(desktop.page, 'Preview');
        await desktop.page
            .locator('#preview-status', { hasText: 'The title screen of Pokémon Red as the game shows it, with Mew first;' })
            .waitFor();
        await desktop.page.evaluate(() => document.activeElement.blur());
        await desktop.page.screenshot({ path: join(folder, 'page-preview.png'), fullPage: true });
        await desktop.context.close();
    } finally {
        await harness.close();
    }
}

async function takeLanguagePicture(folder, image, language) {
    const harness = await startHarness();
    try {
        const { context, page } = await newPage(harness, Phone, language);
        await open(page, image);
        await page.locator(`html[lang="${language}"]`).waitFor();
        await page.locator('#first-picture[aria-label]').waitFor();
        await page.screenshot({ path: join(folder, `page-phone-${language}.png`) });
        console.log(`Took the page in ${language}`);
        await context.close();
    } finally {
        await harness.close();
    }
}

const [what, ...args] = process.argv.slice(2);
if (what === 'image' && args.length === 1) {
    await writeFile(args[0], picturedImage());
} else if (what === 'page' && args.length === 3) {
    await takePagePictures(...args);
} else if (what === 'page-language' && args.length === 3) {
    await takeLanguagePicture(...args);
} else {
    console.error('usage: screenshots.mjs image FILE | page FOLDER IMAGE PROGRAM | page-language FOLDER IMAGE LANGUAGE');
    process.exit(2);
}
