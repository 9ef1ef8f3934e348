// The page's state and its commands, apart from the page's elements: which image is open
// and where it came from, what each list shows, and the open, draw, save and patch flows.
// The view shows the state and answers the questions a command asks through `ui`:
//   ask(title, text, defaultAnswer) -> Promise<boolean>, tell(title, text) -> Promise,
//   announce(text), changed().

import { download, mayWrite, writeInto } from './files.js';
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
            await this.ui.tell('Warning', opened.refusal.join('\n'));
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
        this.ui.announce(this.image.openedAnnouncement(this.shown[0]));
    }

    closeImage() {
        if (this.image)
            this.image.close();
        this.image = null;
        this.source = null;
    }

    choose(entry, index) {
        if (!this.image || this.busy)
            return;
        this.shown[entry] = index;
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
        this.ui.announce(this.image.drawnAnnouncement(drawn[0]));
    }

    save() {
        return this.run(() =>
            this.source.writable ? this.saveIntoFile() : this.saveAsDownload()
        );
    }

    // Writes into the file that was opened: only the entries the user chose, into the file
    // as it is now, and only while it still holds what the save was planned from.
    async saveIntoFile() {
        const { handle, name } = this.source;
        const unableToCreate = () => this.ui.tell(ErrorTitle, this.texts.unableToCreate(name));
        try {
            if (!(await mayWrite(handle)))
                return unableToCreate();
        } catch {
            return unableToCreate();
        }
        for (;;) {
            const now = await this.readAgain();
            if (!now)
                return;
            const plan = this.image.planSave(this.chosen, now);
            if (plan.refusal)
                return this.ui.tell(this.texts.fileChangedTitle, plan.refusal);
            if (plan.error)
                return this.ui.tell(ErrorTitle, plan.error);
            if (plan.changedOnDisk && !(await this.ui.ask(this.texts.fileChangedTitle, plan.changedOnDisk, true)))
                return;
            if (plan.uniformRotation && !(await this.ui.ask('Warning', plan.uniformRotation, false)))
                return;
            // Another program may have written while a question was open: then the save is
            // planned and asked again from what the file holds now.
            const again = await this.readAgain();
            if (!again)
                return;
            if (!sameBytes(again, now))
                continue;
            try {
                await writeInto(handle, plan.after);
            } catch {
                return unableToCreate();
            }
            this.image.saved();
            this.handedOver = [...this.chosen];
            this.chosen.fill(-1);
            // After a save that took in another program's changes, the lists show what the
            // file holds.
            if (plan.merged) {
                this.image.read();
                this.showFile();
            }
            return this.ui.tell('Information', this.texts.savedSuccessfully);
        }
    }

    async readAgain() {
        try {
            return await this.source.read();
        } catch {
            await this.ui.tell(ErrorTitle, this.texts.unableToOpen(this.source.name));
            return null;
        }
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
            const kept = this.handedOver && this.handedOver[entry] >= 0 ? this.handedOver[entry] : this.image.record[entry];
            return index >= 0 && index !== kept;
        });
    }

    // Where the browser cannot write into the opened file, the edited image is handed over
    // under the file's own name. The file is unchanged: every choice made since it was
    // opened goes into the next download too.
    async saveAsDownload() {
        const plan = await this.planAndAskUnchanged();
        if (!plan)
            return;
        download(plan.after, this.source.name);
        this.handedOver = [...this.chosen];
        await this.ui.tell('Information', PageTexts.savedAsDownload(this.source.name));
    }

    // A plan of the choices into the content last read or written, its rotation question
    // asked; null where nothing is to be written.
    async planAndAskUnchanged() {
        const plan = this.image.planSave(this.chosen, null);
        if (plan.error || plan.refusal) {
            await this.ui.tell(ErrorTitle, plan.error || plan.refusal);
            return null;
        }
        if (plan.uniformRotation && !(await this.ui.ask('Warning', plan.uniformRotation, false)))
            return null;
        return plan;
    }

    // A patch of the choices, 'bps' or 'ips', handed over as a download.
    savePatch(format) {
        return this.run(async () => {
            const plan = await this.planAndAskUnchanged();
            if (!plan)
                return;
            if (!plan.changes)
                return this.ui.tell('Information', PageTexts.nothingToPatch);
            const patch = this.image.patch(format);
            if (patch.error)
                return this.ui.tell(ErrorTitle, patch.error);
            const name = patchName(this.source.name, format);
            download(patch.bytes, name);
            this.handedOver = [...this.chosen];
            await this.ui.tell('Information', PageTexts.patchAsDownload(name, format));
        });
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
