// Starts the page: the library, the editor over it, the page's elements over both; then
// the service worker that keeps the site for use offline.

import { greysOutUnknownTypes, Source } from './files.js';
import {
    chooseLanguage,
    fetchStartCatalogue,
    language,
    onLanguageChange,
    rememberLanguage,
    t,
    useCatalogueIn,
    useLanguage,
} from './i18n.js';
import { loadLibrary } from './library.js';
import { PageTexts } from './pagetexts.js';
import { Editor } from './state.js';
import { keepForOffline } from './update.js';
import { View } from './view.js';

function showAbout(texts) {
    fillAbout(texts);
    onLanguageChange(() => fillAbout(texts));
    const dialog = document.getElementById('about-dialog');
    document.getElementById('about').addEventListener('click', () => dialog.showModal());
}

function fillAbout(texts) {
    document.getElementById('about-title').textContent = texts.aboutVersion;
    document.getElementById('about-copyright').textContent = texts.copyright;
    // Its lines are broken for the desktop's window; here they flow.
    document.getElementById('about-text').textContent = texts.aboutText.replace(/\s*\n\s*/g, ' ');
    const link = document.getElementById('about-link');
    link.textContent = texts.homePageText;
    link.href = texts.homePage;
}

// The banner's line under the name, in English part of its picture; in another language
// written over the bare picture, as the window does.
function letterBanner() {
    const picture = document.querySelector('.banner img');
    const line = document.querySelector('.banner-line');
    const english = { src: picture.getAttribute('src'), srcset: picture.getAttribute('srcset') };
    const bare = (address) => address.replace(/banner(@2x)?\.png/, 'banner-bare$1.png');
    const show = () => {
        const inEnglish = language() === 'en';
        for (const attribute of ['src', 'srcset']) {
            const address = inEnglish ? english[attribute] : bare(english[attribute]);
            if (picture.getAttribute(attribute) !== address)
                picture.setAttribute(attribute, address);
        }
        // TRANSLATORS: the line under the name in the window's banner; it must end before the
        // species' picture: about 30 characters at most.
        line.textContent = inEnglish ? '' : t('Title screens of Red and Blue');
        line.hidden = inEnglish;
    };
    show();
    onLanguageChange(show);
}

// The language picker shows the language in use, and puts the one picked in use at once:
// the open image and the choices made stay as they are. It works before the library has
// loaded, which is then handed the language in use.
function offerLanguages() {
    const picker = document.getElementById('language');
    // The pseudo-language is never offered: then the picker names none.
    const show = () => (picker.value = language());
    show();
    onLanguageChange(show);
    picker.addEventListener('change', async () => {
        const code = picker.value;
        rememberLanguage(code);
        await useLanguage(code);
        // Where the catalogue could not be had, the language in use stays and is shown.
        show();
    });
}

// An installed page opens the .gb or .gbc file it was started with.
function openLaunchedFiles(editor) {
    if (!('launchQueue' in window))
        return;
    window.launchQueue.setConsumer((params) => {
        if (params.files && params.files.length === 1)
            editor.open(Source.fromHandle(params.files[0]));
    });
}

// The height of a bar fixed at the bottom of a narrow screen, for the page to make room for
// it below its end; zero where it is not fixed there or not shown.
function trackHeight(element, property) {
    const measure = () => {
        const fixed = !element.hidden && getComputedStyle(element).position === 'fixed';
        document.documentElement.style.setProperty(property, `${fixed ? element.offsetHeight : 0}px`);
    };
    new ResizeObserver(measure).observe(element);
    window.addEventListener('resize', measure);
}

// Open works from the page's first paint, before any script has run: a file picked while
// the page still loads is opened as soon as its library is ready.
function pickWhileLoading() {
    const input = document.getElementById('open');
    let picked = null;
    const keep = () => {
        if (input.files.length === 1)
            picked = Source.fromFile(input.files[0]);
        input.value = '';
    };
    keep();
    input.addEventListener('change', keep);
    return () => {
        input.removeEventListener('change', keep);
        return picked;
    };
}

async function start() {
    // The language's catalogue is fetched while the library loads; the page's own texts
    // change as soon as it is here.
    const startLanguage = chooseLanguage();
    const catalogue = fetchStartCatalogue(startLanguage);
    letterBanner();
    const translated = useLanguage(startLanguage, catalogue);
    offerLanguages();
    trackHeight(document.querySelector('.record .actions'), '--bar-height');
    trackHeight(document.getElementById('preview'), '--sheet-height');
    const pickedWhileLoading = pickWhileLoading();
    let library;
    try {
        library = await loadLibrary();
    } catch (error) {
        document.getElementById('open').disabled = true;
        await translated;
        document.getElementById('file-status').textContent = PageTexts.loadFailed();
        throw error;
    }
    await translated;
    useCatalogueIn((code, entries) => library.useTranslations(code, entries));
    if (greysOutUnknownTypes)
        document.getElementById('open').removeAttribute('accept');
    const view = new View(library.texts);
    const editor = new Editor(library, view);
    view.attach(editor);
    const picked = pickedWhileLoading();
    if (picked)
        editor.open(picked);
    showAbout(library.texts);
    openLaunchedFiles(editor);
    // Closing or reloading the page asks first, as browsers do, where a choice would be lost.
    window.addEventListener('beforeunload', (event) => {
        if (editor.unsaved)
            event.preventDefault();
    });
    document.documentElement.dataset.ready = 'true';
    performance.mark('rotalyn-usable');
    return editor;
}

// Kept for use offline once the page works, so that the worker's downloads do not slow the
// first visit's start.
start().then(keepForOffline);
