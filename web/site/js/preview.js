// The title-screen preview: the game itself, run by the emulator in a worker so that the page
// stays usable while it starts, shown in a canvas at a whole-number scale with crisp pixels.
// The worker, and with it the emulator's code, is only made when a preview is asked for;
// stopping the preview ends it.

import { catalogue, language } from './i18n.js';
import { PageTexts } from './pagetexts.js';

const Width = 160;
const Height = 144;

const $ = (id) => document.getElementById(id);

// How long the lists rest before the game starts again with them, in milliseconds.
const RestartAfter = 400;

const choicesKey = (first, chosen) => [first, ...chosen].join();

export class PreviewPanel {
    constructor(texts, announce) {
        this.texts = texts;
        this.announce = announce;
        this.panel = $('preview');
        this.screen = $('preview-screen');
        this.status = $('preview-status');
        this.worker = null;
        // The open image the preview shows, so that another one stops it, and the choices it
        // runs with.
        this.image = null;
        this.choices = null;
        this.restart = null;
        this.showFixedTexts();
        $('preview-close').addEventListener('click', () => this.close());
        window.addEventListener('resize', () => this.fit());
    }

    get shown() {
        return !this.panel.hidden;
    }

    showFixedTexts() {
        $('preview-title').textContent = this.texts.previewTitle;
        this.screen.setAttribute('aria-label', this.texts.previewScreenName);
    }

    // In another language the game starts again, its texts in that language.
    languageChanged(image, first, chosen) {
        this.showFixedTexts();
        if (this.shown && this.image === image)
            this.play(image, first, chosen);
    }

    // Runs the image as the choices would save it, from power-on; a run already playing
    // ends first.
    play(image, first, chosen) {
        this.stop();
        const opening = !this.shown;
        this.image = image;
        this.choices = choicesKey(first, chosen);
        const texts = image.previewTexts(first);
        this.clear();
        this.setStatus(texts.starting, false);
        this.panel.hidden = false;
        this.panel.parentElement.classList.add('previewing');
        this.fit();
        // On a narrow screen the panel opens over the page's end, in sight: nothing scrolls.
        if (opening && getComputedStyle(this.panel).position !== 'fixed')
            this.panel.scrollIntoView({ block: 'nearest' });
        performance.clearMarks('rotalyn-preview');
        performance.mark('rotalyn-preview');

        const worker = new Worker(new URL('./previewworker.js', import.meta.url), { type: 'module' });
        this.worker = worker;
        worker.onmessage = ({ data }) => {
            if (this.worker !== worker)
                return;
            if (data.failed !== undefined) {
                this.stop();
                this.setStatus(data.failed, true);
            } else if (data.title) {
                this.draw(data.title);
                performance.measure('rotalyn-title-screen', 'rotalyn-preview');
                this.setStatus(texts.showing, true);
                this.screen.dispatchEvent(new CustomEvent('titlescreen'));
            } else {
                this.draw(data.frame);
            }
        };
        worker.onerror = (event) => {
            event.preventDefault();
            if (this.worker !== worker)
                return;
            this.stop();
            this.setStatus(this.texts.titleScreenCannotBeShown(PageTexts.emulatorNotLoaded()), true);
        };
        // The game's refusals are the library's texts, in the page's language.
        worker.postMessage({
            image: image.bytes(),
            chosen: [...chosen],
            language: language(),
            translations: catalogue(),
        });
    }

    // The lists changed while the game shows them: the run and its caption end at once, and
    // the game starts again with the lists as they are once they rest a moment (a key held
    // down on a list goes through many species).
    follow(image, first, chosen) {
        if (!this.shown || this.image !== image || this.choices === choicesKey(first, chosen))
            return;
        this.stop();
        this.choices = choicesKey(first, chosen);
        this.setStatus(image.previewTexts(first).starting, false);
        this.restart = setTimeout(() => this.play(image, first, chosen), RestartAfter);
    }

    // Ends the run at once: the worker, and the game with it.
    stop() {
        clearTimeout(this.restart);
        this.restart = null;
        if (this.worker) {
            this.worker.terminate();
            this.worker = null;
        }
    }

    close() {
        this.stop();
        this.image = null;
        this.choices = null;
        if (!this.shown)
            return;
        const hadFocus = this.panel.contains(document.activeElement);
        this.panel.hidden = true;
        this.panel.parentElement.classList.remove('previewing');
        if (hadFocus)
            $('preview-button').focus();
    }

    clear() {
        const context = this.screen.getContext('2d');
        context.clearRect(0, 0, Width, Height);
    }

    draw(pixels) {
        const context = this.screen.getContext('2d');
        context.putImageData(new ImageData(new Uint8ClampedArray(pixels.buffer), Width, Height), 0, 0);
    }

    setStatus(text, spoken) {
        this.status.textContent = text;
        if (spoken)
            this.announce(text);
    }

    // The largest whole number of the screen's own pixels per game pixel that fits the
    // panel's width and most of the window's height, and never less than one.
    fit() {
        if (!this.shown)
            return;
        const ratio = window.devicePixelRatio || 1;
        const style = getComputedStyle(this.panel);
        const width = this.panel.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        // On a narrow screen the panel opens over the lists: it leaves most of them in sight.
        const height = window.innerHeight * (matchMedia('(max-width: 40rem)').matches ? 0.35 : 0.7);
        const scale = Math.max(1, Math.floor(Math.min(width / Width, height / Height) * ratio));
        this.screen.style.width = `${(Width * scale) / ratio}px`;
        this.screen.style.height = `${(Height * scale) / ratio}px`;
    }
}
