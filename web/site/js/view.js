// The page's elements: the sixteen lists, the buttons, the open file's status, the picture
// of the first species, the boxes that ask and tell, and what a screen reader is told. It
// shows the editor's state and turns the user's actions into its commands.

import { canWriteBack, droppedSource, pickFile, Source } from './files.js';
import { onLanguageChange } from './i18n.js';
import { EntryCount } from './library.js';
import { PageTexts } from './pagetexts.js';
import { PreviewPanel } from './preview.js';
import { Status } from './state.js';

// The title screen's four shades, white to black, as the desktop draws them.
const Shades = [
    [0xff, 0xff, 0xff],
    [0xaa, 0xaa, 0xaa],
    [0x55, 0x55, 0x55],
    [0x00, 0x00, 0x00],
];
const PictureSide = 56;

const $ = (id) => document.getElementById(id);

export class View {
    constructor(texts) {
        this.texts = texts;
        this.editor = null;
        this.shownNames = null;
        // The first list's entry of what the file holds, where it holds two first species.
        this.asInFile = null;
        this.status = $('file-status');
        this.details = $('file-details');
        this.steps = $('steps');
        this.openInput = $('open');
        this.picture = $('first-picture');
        this.firstNote = $('first-note');
        this.keptEntry = $('kept-entry');
        this.saveNote = $('save-note');
        this.randomiseButton = $('randomise');
        this.saveButton = $('save');
        this.patchButton = $('save-patch');
        this.patchFormat = $('patch-format');
        this.previewButton = $('preview-button');
        this.preview = new PreviewPanel(texts, (text) => this.announce(text));
        this.announcer = $('announcer');
        // What the live region said last, asked for again in another language.
        this.announced = null;
        this.message = $('message');
        this.labels = [];
        this.selects = this.buildEntries();
        this.showFixedTexts();
        this.status.tabIndex = -1;
        onLanguageChange(() => this.languageChanged());
    }

    // Every text on screen again, in the language now in use; what is open and chosen stays.
    languageChanged() {
        this.showFixedTexts();
        if (!this.editor)
            return;
        if (this.editor.image)
            this.editor.image.showTexts();
        this.render();
        this.preview.languageChanged(this.editor.image, this.editor.shown[0], this.editor.chosen);
        if (this.announced)
            this.announcer.textContent = this.announced();
    }

    showFixedTexts() {
        $('copyright').textContent = this.texts.copyright;
        this.labels.forEach((label, entry) => this.nameEntry(label, this.texts.entryNames[entry]));
        if (!this.texts.previewInThisBuild)
            $('no-preview').textContent = this.texts.noPreviewInThisBuild;
    }

    // The lists, named as the desktop names them: "1st Pokémon", "Rotation entry 1" to 15.
    buildEntries() {
        const selects = [];
        for (let entry = 0; entry < EntryCount; ++entry) {
            const id = `entry-${entry}`;
            const label = document.createElement('label');
            label.htmlFor = id;
            label.dataset.entry = entry;
            this.labels.push(label);
            const select = document.createElement('select');
            select.id = id;
            select.disabled = true;
            // Browsers fire no change for a pick of the species already shown, which the
            // desktop counts. Where that matters, in the first list of a file that holds two
            // first species, the list shows the file's own entry until a species is picked.
            select.addEventListener('change', () =>
                this.editor.choose(entry, select.selectedIndex - (this.hasAsInFile(entry) ? 1 : 0))
            );
            const box = entry === 0 ? $('first-entry') : document.createElement('div');
            box.classList.add('entry');
            box.append(label, select);
            if (entry !== 0)
                $('rotation-entries').append(box);
            selects.push(select);
        }
        return selects;
    }

    // On screen a rotation entry's number alone, wherever its name puts it; the whole name
    // is read.
    nameEntry(label, name) {
        const number = label.dataset.entry;
        const numberAt = name.lastIndexOf(number);
        if (number === '0' || numberAt < 0) {
            label.textContent = name;
            return;
        }
        const unseen = (text) => {
            const span = document.createElement('span');
            span.className = 'visually-hidden';
            span.textContent = text;
            return span;
        };
        const after = name.slice(numberAt + number.length);
        label.replaceChildren(unseen(name.slice(0, numberAt)), number, ...(after ? [unseen(after)] : []));
    }

    // Wires the page to the editor; the page is usable from here on.
    attach(editor) {
        this.editor = editor;
        this.openInput.addEventListener('click', (event) => this.openClicked(event));
        this.openInput.addEventListener('change', () => {
            const file = this.openInput.files[0];
            this.openInput.value = '';
            if (file)
                editor.open(Source.fromFile(file));
        });
        this.randomiseButton.addEventListener('click', () => editor.randomise());
        this.saveButton.addEventListener('click', () => editor.save());
        this.patchButton.addEventListener('click', () => editor.savePatch(this.patchFormat.value));
        this.attachPreview();
        this.acceptDrops();
        this.openInput.disabled = false;
        this.render();
    }

    // Preview (and F5, as in the desktop's menu) runs the game with the lists as they are;
    // Escape or Close stops it. Without the emulator in this build the page says so.
    attachPreview() {
        if (!this.texts.previewInThisBuild) {
            $('no-preview').hidden = false;
            return;
        }
        this.previewButton.hidden = false;
        this.previewButton.addEventListener('click', () => this.playPreview());
        document.addEventListener('keydown', (event) => {
            if (event.key === 'F5' && !event.ctrlKey && !event.shiftKey && !event.altKey && !event.metaKey) {
                // A reload would lose the choices; with no image open, F5 reloads as usual.
                if (this.editor.status !== Status.Open)
                    return;
                event.preventDefault();
                if (!this.message.open)
                    this.playPreview();
            } else if (event.key === 'Escape' && this.preview.shown && !document.querySelector('dialog[open]')) {
                event.preventDefault();
                this.preview.close();
            }
        });
    }

    playPreview() {
        const editor = this.editor;
        if (editor.status !== Status.Open || editor.busy)
            return;
        this.preview.play(editor.image, editor.shown[0], editor.chosen);
    }

    // Where the browser lets the page write into a file, it is picked through the browser's
    // own picker of files to edit; elsewhere the input's.
    openClicked(event) {
        if (!canWriteBack || this.editor.busy)
            return;
        event.preventDefault();
        pickFile().then(
            (source) => source && this.editor.open(source),
            (error) => this.tell('Rotalyn', String(error.message || error))
        );
    }

    acceptDrops() {
        const carriesFiles = (event) => event.dataTransfer && event.dataTransfer.types.includes('Files');
        document.addEventListener('dragover', (event) => {
            if (!carriesFiles(event))
                return;
            event.preventDefault();
            event.dataTransfer.dropEffect = this.editor.busy ? 'none' : 'copy';
            document.body.classList.add('dropping');
        });
        document.addEventListener('dragleave', (event) => {
            if (!event.relatedTarget)
                document.body.classList.remove('dropping');
        });
        document.addEventListener('drop', (event) => {
            document.body.classList.remove('dropping');
            if (!carriesFiles(event))
                return;
            // A file dropped anywhere on the page is opened, never shown by the browser.
            event.preventDefault();
            if (this.editor.busy || this.message.open)
                return;
            const source = droppedSource(event.dataTransfer);
            if (source)
                source.then((s) => this.editor.open(s));
        });
    }

    // --- What the editor asks of the page.

    changed() {
        this.render();
    }

    // `text`, or a function that gives it in the language in use.
    announce(text) {
        this.announced = typeof text === 'function' ? text : () => text;
        const announced = this.announced;
        // A live region speaks a change: emptied first, so that the same words are said again.
        this.announcer.textContent = '';
        setTimeout(() => {
            this.announcer.textContent = announced();
        }, 50);
    }

    tell(title, text) {
        return this.showMessage(title, text, ['ok'], 'ok').then(() => undefined);
    }

    ask(title, text, defaultAnswer) {
        return this.showMessage(title, text, ['yes', 'no'], defaultAnswer ? 'yes' : 'no').then(
            (answer) => answer === 'yes'
        );
    }

    showMessage(title, text, buttons, defaultButton) {
        const dialog = this.message;
        const returnFocus = document.activeElement;
        $('message-title').textContent = title;
        $('message-text').textContent = text;
        for (const answer of ['yes', 'no', 'ok'])
            $(`message-${answer}`).hidden = !buttons.includes(answer);
        dialog.returnValue = '';
        return new Promise((resolve) => {
            dialog.addEventListener(
                'close',
                () => {
                    if (returnFocus && document.contains(returnFocus) && !returnFocus.disabled)
                        returnFocus.focus();
                    // Escape answers No, or OK.
                    resolve(dialog.returnValue || (buttons.includes('no') ? 'no' : 'ok'));
                },
                { once: true }
            );
            dialog.showModal();
            $(`message-${defaultButton}`).focus();
        });
    }

    // --- Showing the state.

    render() {
        const editor = this.editor;
        const image = editor.image;
        const open = editor.status === Status.Open;
        const texts = this.texts;

        this.status.textContent =
            editor.status === Status.Open ? image.romName
            : editor.status === Status.Refused ? texts.invalidRomPanel
            : texts.noRomLoaded;
        this.steps.hidden = open;
        this.details.replaceChildren(
            ...(open ? [image.fileName, ...image.details] : []).map((line) => {
                const item = document.createElement('li');
                item.textContent = line;
                return item;
            })
        );

        this.showNames(editor.names);
        this.showAsInFile(open ? image.firstLoads : null);
        const focused = document.activeElement;
        this.selects.forEach((select, entry) => {
            select.disabled = !open || (entry === 0 && !image.firstKnown);
            select.selectedIndex = !this.hasAsInFile(entry) ? editor.shown[entry]
                : editor.chosen[entry] < 0 ? 0
                : editor.shown[entry] + 1;
        });
        $('first-entry').classList.toggle('disabled', this.selects[0].disabled);
        for (const control of [this.randomiseButton, this.previewButton, this.saveButton, this.patchButton, this.patchFormat])
            control.disabled = !open;
        // It would go on showing a file that is no longer open.
        if (this.preview.image && this.preview.image !== image)
            this.preview.close();
        else
            this.preview.follow(image, editor.shown[0], editor.chosen);
        // The focus never stays on a control that was disabled: it waits on the status.
        if (focused && focused.disabled)
            this.status.focus();

        this.firstNote.textContent = open ? image.firstNote : '';
        this.firstNote.hidden = !this.firstNote.textContent;
        if (this.firstNote.hidden)
            this.selects[0].removeAttribute('aria-describedby');
        else
            this.selects[0].setAttribute('aria-describedby', this.firstNote.id);
        this.keptEntry.textContent = open ? image.keptEntry : '';
        this.saveNote.textContent = open ? this.saveTarget() : '';
        this.showPicture(open ? editor.shown[0] : -1);
    }

    saveTarget() {
        const name = this.editor.source.name;
        return this.editor.source.writable ? PageTexts.savesInto(name) : PageTexts.savesAsDownload(name);
    }

    // Every list offers the open image's names, in the desktop's order. Most images name
    // their species alike: the lists are filled again only for other names.
    showNames(names) {
        if (this.shownNames && names.every((name, index) => name === this.shownNames[index]))
            return;
        this.shownNames = names;
        for (const select of this.selects)
            select.replaceChildren(...names.map((name) => new Option(name)));
        // Every list wide enough for the longest name, in the lists' own font.
        const style = getComputedStyle(this.selects[1]);
        const context = document.createElement('canvas').getContext('2d');
        context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
        const widest = Math.max(...names.map((name) => context.measureText(name).width));
        $('rotation-entries').style.setProperty('--name-width', `${Math.ceil(widest)}px`);
    }

    // The entry offers what the file holds as it is, both first species, while nothing else
    // is picked; null loads take it away.
    showAsInFile(loads) {
        const select = this.selects[0];
        const present = this.hasAsInFile(0);
        if (!loads) {
            if (present)
                this.asInFile.remove();
            this.asInFile = null;
            return;
        }
        if (!present) {
            this.asInFile = new Option();
            select.prepend(this.asInFile);
        }
        this.asInFile.text = PageTexts.firstAsInFile(loads);
    }

    hasAsInFile(entry) {
        return entry === 0 && this.asInFile !== null && this.selects[0].options[0] === this.asInFile;
    }

    showPicture(index) {
        const picture = index >= 0 ? this.editor.image.picture(index) : null;
        this.picture.hidden = !picture;
        if (!picture) {
            this.picture.removeAttribute('aria-label');
            return;
        }
        const context = this.picture.getContext('2d');
        const pixels = context.createImageData(PictureSide, PictureSide);
        picture.forEach((shade, i) => {
            pixels.data.set(Shades[shade & 3], i * 4);
            pixels.data[i * 4 + 3] = 0xff;
        });
        context.putImageData(pixels, 0, 0);
        this.picture.setAttribute(
            'aria-label',
            PageTexts.pictureOf(this.texts.entryNames[0], this.editor.names[index])
        );
    }
}
