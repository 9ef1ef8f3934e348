// The image never leaves the machine: once loaded, the page asks the network for nothing;
// after one visit it opens and works with no network, and it can be installed as an app.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { makeImage } from './fixtures.mjs';
import {
    answerDialog,
    desktopResult,
    downloadOf,
    harnessOfThisFile,
    openByKeyboard,
    openInProfile,
    openPage,
    pressButton,
    putPickedFile,
    rotationList,
    untilKeptForOffline,
    writeFixture,
} from './harness.mjs';

const harness = harnessOfThisFile();

// Every request a context makes from now on, the service worker's included; a blob: address
// is the page's own memory handed to a download, not the network.
function watchRequests(context) {
    const requests = [];
    context.on('request', (request) => {
        if (!request.url().startsWith('blob:'))
            requests.push(`${request.method()} ${request.url()}`);
    });
    return requests;
}

describe('Network', () => {
    it('is not asked for anything after the page has loaded, saving into the file', async () => {
        const { page, context } = await openPage(harness);
        await untilKeptForOffline(page);
        const requests = watchRequests(context);
        await putPickedFile(page, 'red.gb', makeImage());
        await openByKeyboard(page, { pickedName: 'red.gb' });
        await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
        await rotationList(page, 2).focus();
        await page.keyboard.press('ArrowDown');
        await pressButton(page, 'Randomise!');
        await pressButton(page, 'Save');
        await answerDialog(page, 'Information', 'OK');
        // A patch of what was chosen since the save.
        await rotationList(page, 2).focus();
        await page.keyboard.press('ArrowDown');
        await downloadOf(page, () => pressButton(page, 'Download patch'));
        await answerDialog(page, 'Information', 'OK');
        await pressButton(page, 'About');
        await page.getByRole('dialog', { name: 'Rotalyn v1.1' }).getByRole('button', { name: 'OK' }).click();
        assert.deepEqual(requests, []);
        await context.close();
    });

    it('is not asked for anything after the page has loaded, saving as a download', async () => {
        const { page, context } = await openPage(harness, { writeBack: false });
        await untilKeptForOffline(page);
        const requests = watchRequests(context);
        const path = await writeFixture(harness, 'red.gb', makeImage());
        await openByKeyboard(page, { path });
        await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
        await pressButton(page, 'Randomise!');
        await downloadOf(page, () => pressButton(page, 'Save'));
        await answerDialog(page, 'Information', 'OK');
        assert.deepEqual(requests, []);
        await context.close();
    });
});

describe('Installed and offline', () => {
    it('can be installed as an app', async () => {
        const { page, context } = await openInProfile(harness);
        await untilKeptForOffline(page);
        const devtools = await context.newCDPSession(page);
        const manifest = await devtools.send('Page.getAppManifest');
        assert.deepEqual(manifest.errors, []);
        const { installabilityErrors } = await devtools.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        await context.close();
    });

    // Last: the server goes away.
    it('opens and works with no network after one visit', async () => {
        const image = makeImage();
        const path = await writeFixture(harness, 'red.gb', image);
        const { page, context } = await openPage(harness, { writeBack: false });
        await untilKeptForOffline(page);
        await harness.stopServer();
        await context.setOffline(true);

        await page.reload();
        await page.locator('html[data-ready="true"]').waitFor();
        await openByKeyboard(page, { path });
        await page.getByRole('heading', { name: 'Pokémon Red' }).waitFor();
        await pressButton(page, 'Randomise!');
        const saved = await downloadOf(page, () => pressButton(page, 'Save'));
        assert.deepEqual(saved.bytes, await desktopResult(harness, image, ['--randomise']));
        await context.close();
    });
});
