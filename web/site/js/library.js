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
        // Every text the page shows of the desktop's, from the texts all front ends share,
        // in the language in use: one object, its fixed texts replaced when that changes.
        this.texts = {
            ...module.texts(),
            unableToOpen: (fileName) => module.unableToOpen(fileName),
            unableToCreate: (fileName) => module.unableToCreate(fileName),
            titleScreenCannotBeShown: (why) => module.titleScreenCannotBeShown(why),
        };
        this.usualNames = module.usualSpeciesNames();
        // One draw for the page's whole run, as in the desktop program: its first press
        // gives the same species as the desktop's first press.
        this.generator = new module.RandomDraw();
    }

    // The catalogue of a language, for the library's own texts: `entries` as the page's
    // catalogue holds them, empty for English.
    useTranslations(code, entries) {
        this.module.useTranslations(code, entries);
        Object.assign(this.texts, this.module.texts());
    }

    // An OpenImage, or the lines that say why the file is refused.
    open(bytes, fileName) {
        const document = new this.module.Document(bytes, fileName);
        if (!document.accepted()) {
            const refusal = document.refusal();
            document.delete();
            return { refusal };
        }
        return { image: new OpenImage(document, this.module) };
    }

    // One press of Randomise!: an entry whose place is unknown draws nothing (-1).
    draw(image) {
        return this.generator.draw(image.document);
    }
}

// One image that was opened: what the library read of it, and its save sessions.
export class OpenImage {
    constructor(document, module) {
        this.document = document;
        this.module = module;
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
        this.showTexts(description);
    }

    // What the library says of the image, in the language in use.
    showTexts(description = this.document.describe()) {
        this.firstNote = description.firstNote;
        // { byDefault, byOption }, named, where an option picks between two first species
        // and the file holds two different ones; else null.
        this.firstLoads = description.firstLoads;
        this.details = description.details;
        this.keptEntry = description.keptEntry;
    }

    // The species' front picture as the image holds it: 56 x 56 shades from 0 (white) to 3
    // (black), row by row; null where the image holds no readable picture.
    picture(index) {
        return this.document.picture(index);
    }

    // Empty once the image is closed: nothing is said of it any more.
    openedAnnouncement(first) {
        return this.document ? this.document.openedAnnouncement(first) : '';
    }

    drawnAnnouncement(first) {
        return this.document ? this.document.drawnAnnouncement(first) : '';
    }

    // The image as read or saved last, as bytes, for the preview.
    bytes() {
        return this.document.bytes();
    }

    // The preview's status texts, { starting, showing }, with this first species shown.
    previewTexts(first) {
        return this.document.previewTexts(first);
    }

    // A save of the chosen entries (-1 where nobody chose), stepped through: `target` is
    // 'file' (into the opened file, which the image then holds), 'download' (the image as
    // saved, as a new file) or 'patch' (named `patchName`, in `format`, 'bps' or 'ips').
    // step() gives { kind, ... }: 'read', answered by read({ content } or { missing } or
    // { reason }); 'ask' (title, text, yesByDefault), answered by answer(yes); 'write'
    // (content, intoFile, expected: null where the file is to be still missing), answered by
    // written(), changedMeanwhile() or cancel(); 'refuse' (title, message) and 'fail'
    // (message), which end it; 'done' (written, merged, and a message to tell, if any).
    // delete() it once done.
    session(chosen, target, patchName = '', format = '') {
        return new this.module.SaveSession(this.document, chosen, target, patchName, format);
    }

    close() {
        this.document.delete();
        this.document = null;
    }
}
