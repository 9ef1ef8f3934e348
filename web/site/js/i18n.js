// The page in its user's language: English, French, German, Spanish or Italian. English is
// written in the code itself; every other language is a catalogue (translations/<code>.json)
// of the same texts the desktop program translates, keyed by the English text, or by
// "context\u0004English" where the same English says two things. The library's own texts
// are translated by the library, which is handed the same catalogue.
//
// Texts are marked by t() or tIn() around English literals (a context first for tIn), so
// that they can be found in the sources; %1 to %9 are filled in with the arguments. The
// page's HTML marks its texts with data-i18n (the element's content) and data-i18n-attrs
// (the attributes named).

// The languages offered; the picker names each in its own words.
const Languages = Object.freeze(['en', 'fr', 'de', 'es', 'it']);
// Also taken as a stored choice, never offered: every text marked and lengthened, to show
// any that is not translated.
const PseudoLanguage = 'qps';
const StorageKey = 'rotalyn-language';
const ContextSeparator = '\u0004';

let inUse = 'en';
// The last language asked for: only its catalogue is put in use, however late the others
// arrive.
let asked = 0;
let entries = Object.create(null);
const catalogueUsers = [];
const changeListeners = [];
// What the HTML said in English, by element: its content, then its marked attributes.
const englishOfHtml = new Map();

// As the library fills its texts: holes %1 to %9 in one pass; a hole with no argument stands.
function fill(text, args) {
    return text.replace(/%([1-9])/g, (hole, number) => (number <= args.length ? String(args[number - 1]) : hole));
}

export function t(english, ...args) {
    return fill(entries[english] || english, args);
}

export function tIn(context, english, ...args) {
    return fill(entries[context + ContextSeparator + english] || entries[english] || english, args);
}

export function language() {
    return inUse;
}

// The catalogue in use, for a worker's library: empty for English.
export function catalogue() {
    return entries;
}

const known = (code) => code === PseudoLanguage || Languages.includes(code);

function storedChoice() {
    try {
        return localStorage.getItem(StorageKey);
    } catch {
        // Storage that the browser refuses the page is no choice.
        return null;
    }
}

// The language the page starts in: the one its user chose here before, else the first of
// the browser's languages the page has, else English.
export function chooseLanguage() {
    const stored = storedChoice();
    if (stored && known(stored))
        return stored;
    const wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
    for (const tag of wanted) {
        const primary = String(tag || '').split('-')[0].toLowerCase();
        if (Languages.includes(primary))
            return primary;
    }
    return 'en';
}

export function rememberLanguage(code) {
    try {
        localStorage.setItem(StorageKey, code);
    } catch {
        // Then the page starts in the browser's language next time.
    }
}

// `use(code, entries)`: told of each catalogue put in use, English's empty one included.
export function useCatalogueIn(use) {
    catalogueUsers.push(use);
    use(inUse, entries);
}

// `render()`: puts its texts on screen again, in the language now in use.
export function onLanguageChange(render) {
    changeListeners.push(render);
}

// The catalogue of a language, from beside the page's own files.
async function fetchCatalogue(code) {
    if (code === 'en')
        return {};
    const response = await fetch(new URL(`../translations/${code}.json`, import.meta.url));
    if (!response.ok)
        throw new Error(`${response.status}`);
    return response.json();
}

// Puts the language in use, once its catalogue is here; the page's texts change at once.
// Where the catalogue cannot be had, the language in use stays. Resolves to the language
// in use then.
export async function useLanguage(code, catalogue = fetchCatalogue(code)) {
    const request = ++asked;
    let loaded;
    try {
        loaded = await catalogue;
    } catch {
        return inUse;
    }
    if (request !== asked || !loaded || typeof loaded !== 'object')
        return inUse;
    inUse = code;
    // No inherited names: an English text is looked up as itself alone.
    entries = Object.assign(Object.create(null), loaded);
    for (const use of catalogueUsers)
        use(code, entries);
    document.documentElement.lang = code;
    translateHtml();
    for (const render of changeListeners)
        render();
    return inUse;
}

// The catalogue of the language the page starts in, asked for at once, so that it arrives
// while the library loads.
export function fetchStartCatalogue(code) {
    const catalogue = fetchCatalogue(code);
    // Awaited later; a failure is taken there.
    catalogue.catch(() => {});
    return catalogue;
}

function translateHtml() {
    for (const element of document.querySelectorAll('[data-i18n], [data-i18n-attrs]')) {
        if (!englishOfHtml.has(element)) {
            const attributes = (element.dataset.i18nAttrs || '').split(/\s+/).filter(Boolean);
            englishOfHtml.set(element, {
                content: element.hasAttribute('data-i18n') ? element.innerHTML.replace(/\s+/g, ' ').trim() : null,
                attributes: attributes.map((name) => [name, element.getAttribute(name)]),
            });
        }
        const english = englishOfHtml.get(element);
        // Left alone where it already says it, so that the English page stays as written.
        if (english.content !== null) {
            const text = t(english.content);
            if (element.innerHTML.replace(/\s+/g, ' ').trim() !== text)
                element.innerHTML = text;
        }
        for (const [name, value] of english.attributes)
            element.setAttribute(name, t(value));
    }
}
