// Where an image comes from and where a save goes: a file the browser lets the page write
// into (the File System Access API, in Chromium browsers), or a file only read, whose
// edited image is handed over as a download. Nothing here leaves the machine.

import { t } from './i18n.js';

// A file the page may write back into, and its picker; a page shown in another site's frame
// is kept from the picker.
export const canWriteBack =
    typeof window.showOpenFilePicker === 'function' && window.self === window.top;

// Safari on the iPhone and iPad greys out every file whose extension it knows no type for,
// as it knows none for .gb and .gbc: there the file input offers every file, and what is no
// image is refused as on the desktop. An iPad's Safari calls itself a Mac, one with touch.
export const greysOutUnknownTypes =
    /iPhone|iPad|iPod/.test(navigator.userAgent) ||
    (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);

// As the desktop's dialog names them.
const imageTypes = () => [
    {
        description: t('Gameboy ROMs'),
        accept: { 'application/octet-stream': ['.gb', '.gbc'] },
    },
];

// Where an open image came from: its name, how to read it again, and, where the browser
// gives one, the handle a save writes through.
export class Source {
    constructor(name, read, handle = null) {
        this.name = name;
        this.read = read;
        this.handle = handle;
    }

    static fromFile(file) {
        return new Source(file.name, () => readFile(file));
    }

    static fromHandle(handle) {
        return new Source(handle.name, async () => readFile(await handle.getFile()), handle);
    }

    get writable() {
        return this.handle !== null;
    }
}

async function readFile(file) {
    return new Uint8Array(await file.arrayBuffer());
}

// The file the user picks, as a Source; null where the picker was closed without one.
export async function pickFile() {
    try {
        const [handle] = await window.showOpenFilePicker({ types: imageTypes(), multiple: false });
        return Source.fromHandle(handle);
    } catch (error) {
        if (error.name === 'AbortError')
            return null;
        throw error;
    }
}

// The one image file a drop carries, as a promised Source, or null. A handle must be asked
// for while the drop event lasts.
export function droppedSource(dataTransfer) {
    if (!dataTransfer || dataTransfer.items.length !== 1 || dataTransfer.items[0].kind !== 'file')
        return null;
    const item = dataTransfer.items[0];
    const file = item.getAsFile();
    if (!file || !/\.gbc?$/i.test(file.name))
        return null;
    const handle =
        canWriteBack && typeof item.getAsFileSystemHandle === 'function'
            ? item.getAsFileSystemHandle().catch(() => null)
            : Promise.resolve(null);
    return handle.then((h) => (h && h.kind === 'file' ? Source.fromHandle(h) : Source.fromFile(file)));
}

// Whether a save may write into the source's file; asks the user where the browser wants
// it asked.
export async function mayWrite(handle) {
    if (typeof handle.requestPermission !== 'function')
        return true;
    const options = { mode: 'readwrite' };
    if ((await handle.queryPermission(options)) === 'granted')
        return true;
    return (await handle.requestPermission(options)) === 'granted';
}

// What the source's file holds now, as a save finds it: { content }; { missing } where there
// is no such file; { reason } where it is there but cannot be read, in the browser's words.
export async function readState(source) {
    try {
        return { content: await source.read() };
    } catch (error) {
        if (error && error.name === 'NotFoundError')
            return { missing: true };
        const words = String((error && (error.message || error.name)) || error);
        return { reason: words.replace(/\.$/, '') };
    }
}

// Replaces the file's content whole: the browser writes a new file and puts it in place
// only when it is closed, so a failure leaves the file as it was. stillHolds() is asked
// last, between the write and the close: where another program wrote meanwhile, nothing is
// put in place and the result is false.
export async function writeInto(handle, bytes, stillHolds) {
    const writable = await handle.createWritable();
    let holds;
    try {
        await writable.write(bytes);
        holds = await stillHolds();
    } catch (error) {
        await writable.abort();
        throw error;
    }
    if (!holds) {
        await writable.abort();
        return false;
    }
    await writable.close();
    return true;
}

// Hands bytes over as a download under this name.
export function download(bytes, name) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    // The browser has taken the bytes once the click has been handled.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
}
