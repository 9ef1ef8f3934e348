// The page's state and its commands, apart from the page's elements: which image is open
// and where it came from, what each list shows, and the open, draw, save and patch flows.
// The view shows the state and answers the questions a command asks through `ui`:
//   ask(title, text, defaultAnswer) -> Promise<boolean>, tell(title, text) -> Promise,
//   announce(text or a function that gives it in the language in use), changed().

import { download, mayWrite, readState, writeInto } from './files.js';
import { EntryCount } from './library.js';
import { PageTexts } from './pagetexts.js';

export const Status = Object.freeze({ None: 'none', Open: 'open', Refused: 'refused' });

const ErrorTitle = 'Rotalyn';

export class Editor {
    constructor(library, ui) {
        this.library = library;
        this.ui = ui;
        this.status = Status.None;
        this.image = null;
        this.source = null;
        // What each list shows, by entry: a species' index, or -1 for none.
        this.shown = new Array(EntryCount).fill(-1);
        // What the user picked or drew since the file was read or written into: only these
        // entries are ever written.
        this.chosen = new Array(EntryCount).fill(-1);
        // The choices the last download or patch handed over, by entry; null: none since
        // the file was read or written into.
        this.handedOver = null;
        // A command is under way (a save waiting for the file or for an answer).
        this.busy = false;
    }

    get texts() {
        return this.library.texts;
    }

    get names() {
        return this.image ? this.image.names : this.library.usualNames;
    }

    // One command at a time, as in the desktop program, whose boxes are modal.
    async run(command) {
        if (this.busy)
            return;
        this.busy = true;
        this.ui.changed();
        try {
            await command();
        } finally {
            this.busy = false;
            this.ui.changed();
        }
    }

    open(source) {
        return this.run(() => this.openSource(source));
    }

    async openSource(source) {
        performance.mark('rotalyn-open');
        let bytes;
        try {
            bytes = await source.read();
        } catch {
            // The open image, if any, stays as it was.
            await this.ui.tell(ErrorTitle, this.texts.unableToOpen(source.name));
            return;
        }
        performance.mark('rotalyn-read');
        const opened = this.library.open(bytes, source.name);
        if (opened.refusal) {
            // Said over what the page showed before, as the desktop does.
            await this.ui.tell(this.texts.warningTitle, opened.refusal.join('\n'));
            this.closeImage();
            this.status = Status.Refused;
            this.shown.fill(-1);
            this.chosen.fill(-1);
            return;
        }
        this.closeImage();
        this.image = opened.image;
        this.source = source;
        this.status = Status.Open;
        this.showFile();
        this.ui.changed();
        // From the file's pick, and from its bytes' arrival, to the lists showing it, for the
        // benchmark.
        performance.measure('rotalyn-opened', 'rotalyn-open');
        performance.measure('rotalyn-shown', 'rotalyn-read');
        const image = this.image;
        const first = this.shown[0];
        this.ui.announce(() => image.openedAnnouncement(first));
    }

    closeImage() {
        if (this.image)
            this.image.close();
        this.image = null;
        this.source = null;
    }

    // A species picked for the entry; -1 takes back what was picked, and the entry shows
    // and keeps what the file holds.
    choose(entry, index) {
        if (!this.image || this.busy)
            return;
        this.shown[entry] = index >= 0 ? index : this.image.record[entry];
        this.chosen[entry] = index;
        this.ui.changed();
    }

    randomise() {
        if (!this.image || this.busy)
            return;
        const drawn = this.library.draw(this.image);
        // An entry whose place the image's code does not give draws nothing and keeps its list.
        drawn.forEach((index, entry) => {
            if (index >= 0) {
                this.shown[entry] = index;
                this.chosen[entry] = index;
            }
        });
        this.ui.changed();
        const image = this.image;
        this.ui.announce(() => image.drawnAnnouncement(drawn[0]));
    }

    save() {
        return this.run(() =>
            this.source.writable ? this.saveIntoFile() : this.saveAsDownload()
        );
    }

    // Writes into the file that was opened: the library's save session says what to read,
    // ask and write; the page carries out each step.
    async saveIntoFile() {
        const { handle, name } = this.source;
        const unableToCreate = () => this.ui.tell(ErrorTitle, this.texts.unableToCreate(name));
        try {
            if (!(await mayWrite(handle)))
                return unableToCreate();
        } catch {
            return unableToCreate();
        }
        const done = await this.stepThrough(this.image.session(this.chosen, 'file'), async (step) => {
            // The last look at the file, as late as the browser allows: between the write
            // and the close that puts it in place.
            const stillHolds = async () => {
                const now = await readState(this.source);
                return step.expected ? !!now.content && sameBytes(now.content, step.expected) : !!now.missing;
            };
            try {
                return (await writeInto(handle, step.content, stillHolds)) ? 'written' : 'changedMeanwhile';
            } catch {
                await unableToCreate();
                return 'cancel';
            }
        });
        if (!done || !done.written)
            return;
        // The lists, the first species' note and its picture show what the file now holds.
        this.image.read();
        this.showFile();
        this.ui.changed();
        await this.ui.tell(this.texts.informationTitle, this.texts.savedSuccessfully);
    }

    // The lists show the file's record, and nothing is chosen.
    showFile() {
        this.shown = [...this.image.record];
        this.chosen.fill(-1);
        this.handedOver = null;
    }

    // Whether leaving the page would lose a choice: one that differs from what the file
    // holds, or from what a download or patch last handed over.
    get unsaved() {
        if (!this.image)
            return false;
        return this.chosen.some((index, entry) => {
            const handed = this.handedOver && this.handedOver[entry] >= 0;
            // Where the file's two first species differ, any pick of the first writes both.
            if (entry === 0 && !handed && index >= 0 && this.image.firstLoads)
                return true;
            const kept = handed ? this.handedOver[entry] : this.image.record[entry];
            return index >= 0 && index !== kept;
        });
    }

    // Where the browser cannot write into the opened file, the edited image is handed over
    // under the file's own name. The file is unchanged: every choice made since it was
    // opened goes into the next download too.
    async saveAsDownload() {
        const { name } = this.source;
        const done = await this.stepThrough(this.image.session(this.chosen, 'download'), (step) => {
            download(step.content, name);
            return 'written';
        });
        if (!done || !done.written)
            return;
        this.handedOver = [...this.chosen];
        await this.ui.tell(this.texts.informationTitle, PageTexts.savedAsDownload(name));
    }

    // A patch of the choices, 'bps' or 'ips', handed over as a download.
    savePatch(format) {
        return this.run(async () => {
            const name = patchName(this.source.name, format);
            const session = this.image.session(this.chosen, 'patch', name, format);
            const done = await this.stepThrough(session, (step) => {
                download(step.content, name);
                return 'written';
            });
            if (!done || !done.written)
                return;
            this.handedOver = [...this.chosen];
            await this.ui.tell(this.texts.informationTitle, PageTexts.patchAsDownload(name, format));
        });
    }

    // Carries out a save session's steps until it ends: reads the file, asks its questions,
    // tells its refusals, and writes through write(step), which resolves to the session's
    // answer ('written', 'changedMeanwhile' or 'cancel'). Resolves to the last step where
    // the session is done, else null.
    async stepThrough(session, write) {
        try {
            for (;;) {
                const step = session.step();
                switch (step.kind) {
                case 'read':
                    session.read(await readState(this.source));
                    break;
                case 'ask':
                    session.answer(await this.ui.ask(step.title, step.text, step.yesByDefault));
                    break;
                case 'write':
                    session[await write(step)]();
                    break;
                case 'refuse':
                    await this.ui.tell(step.title, step.message);
                    return null;
                case 'fail':
                    await this.ui.tell(ErrorTitle, step.message);
                    return null;
                default:
                    if (step.message)
                        await this.ui.tell(step.title, step.message);
                    return step;
                }
            }
        } finally {
            session.delete();
        }
    }
}

function sameBytes(a, b) {
    if (a.length !== b.length)
        return false;
    for (let i = 0; i < a.length; ++i) {
        if (a[i] !== b[i])
            return false;
    }
    return true;
}

// red.gb gives red.bps, or red.ips.
export function patchName(fileName, format) {
    return `${fileName.replace(/\.[^.]*$/, '')}.${format}`;
}
