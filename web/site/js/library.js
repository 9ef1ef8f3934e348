// The image library, compiled to WebAssembly, as plain JavaScript values: bytes in and out
// as Uint8Arrays, texts as strings, an entry's species as its index in the species table
// (-1 where the entry shows none). Every rule about an image is the library's; this module
// only carries values across, and knows nothing of the page.

import loadModule from '../lib/rotalyn.js';

// Entries in the library's order: the first species, then rotation entries 1 to 15.
export const EntryCount = 16;

export async function loadLibrary() {
    return new Library(await loadModule());
}

class Library {
    constructor(module) {
        this.module = module;
        // Every text the page shows of the desktop's, from the texts all front ends share.
        this.texts = {
            ...module.texts(),
            unableToOpen: (fileName) => module.unableToOpen(fileName),
            unableToCreate: (fileName) => module.unableToCreate(fileName),
        };
        this.usualNames = module.usualSpeciesNames();
        // One draw for the page's whole run, as in the desktop program: its first press
        // gives the same species as the desktop's first press.
        this.generator = new module.RandomDraw();
    }

    // An OpenImage, or the lines that say why the file is refused.
    open(bytes, fileName) {
        const document = new this.module.Document(bytes, fileName);
        if (!document.accepted()) {
            const refusal = document.refusal();
            document.delete();
            return { refusal };
        }
        return { image: new OpenImage(document) };
    }

    // One press of Randomise!: an entry whose place is unknown draws nothing (-1).
    draw(image) {
        return this.generator.draw(image.document);
    }
}

// One image that was opened: what the library read of it, and its save flow's steps.
export class OpenImage {
    constructor(document) {
        this.document = document;
        this.read();
    }

    // What the image holds now: after a save that took in another program's changes, the
    // lists show those too.
    read() {
        const description = this.document.describe();
        this.romName = description.romName;
        this.fileName = description.fileName;
        this.names = description.names;
        this.ownNames = description.ownNames;
        this.record = description.record;
        this.firstKnown = description.firstKnown;
        this.firstNote = description.firstNote;
        this.details = description.details;
        this.keptEntry = description.keptEntry;
    }

    // The species' front picture as the image holds it: 56 x 56 shades from 0 (white) to 3
    // (black), row by row; null where the image holds no readable picture.
    picture(index) {
        return this.document.picture(index);
    }

    openedAnnouncement(first) {
        return this.document.openedAnnouncement(first);
    }

    drawnAnnouncement(first) {
        return this.document.drawnAnnouncement(first);
    }

    // The image as read or saved last, as bytes, for the preview.
    bytes() {
        return this.document.bytes();
    }

    // The preview's status texts, { starting, showing }, with this first species shown.
    previewTexts(first) {
        return this.document.previewTexts(first);
    }

    // What a save of the chosen entries (-1 where nobody chose) writes into a file that
    // holds `now` (null: what was read or saved last), and what must be asked first:
    // { refusal } or { error } where nothing may be written, else { after, changes, merged,
    // changedOnDisk, uniformRotation }, the two questions' texts or null.
    planSave(chosen, now) {
        return this.document.planSave(chosen, now);
    }

    // The file now holds what the last plan writes.
    saved() {
        this.document.saved();
    }

    // The last plan as a patch in `format`, 'bps' or 'ips': { bytes } or { error }.
    patch(format) {
        return this.document.patch(format);
    }

    close() {
        this.document.delete();
        this.document = null;
    }
}
