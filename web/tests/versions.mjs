// Two versions of the built site, as a host serves one and then the next: the second is the
// first with every file changed (a comment in the scripts and the style, a custom section
// in the WebAssembly) and laid out under its own version, as a new build would be.

import { cp, readdir, readFile, rename, writeFile } from 'node:fs/promises';
import { extname, join } from 'node:path';

// The version folder's name of a built site.
export async function siteVersion(site) {
    const [version] = await readdir(join(site, 'v'));
    return version;
}

// Lays out the next version of `site` in `into`; resolves to its version.
export async function nextVersion(site, into) {
    const first = await siteVersion(site);
    const second = `${first.slice(0, -4)}${first.endsWith('0002') ? '0003' : '0002'}`;
    await cp(site, into, { recursive: true });
    await rename(join(into, 'v', first), join(into, 'v', second));
    for (const file of ['index.html', 'sw.js'])
        await writeFile(join(into, file), (await readFile(join(into, file), 'utf8')).replaceAll(first, second));
    for (const file of await readdir(join(into, 'v', second), { recursive: true })) {
        const path = join(into, 'v', second, file);
        const kind = extname(file);
        if (kind === '.js' || kind === '.css')
            await writeFile(path, `${await readFile(path, 'utf8')}\n/* ${second} */\n`);
        else if (kind === '.wasm')
            await writeFile(path, Buffer.concat([await readFile(path), Buffer.from([0, 4, 3, 0x74, 0x77, 0x6f])]));
    }
    return second;
}
