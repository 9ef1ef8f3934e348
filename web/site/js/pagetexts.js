// What only the page says: where a save goes in a browser. Every other text comes from the
// library, as the desktop program's do. Each is asked for when it is shown, in the language
// then in use.

import { t } from './i18n.js';

export const PageTexts = Object.freeze({
    // As the desktop names its picture of the first species.
    // TRANSLATORS: %1 is the list's name ("1st Pokémon"), %2 a species' name.
    pictureOf: (entryName, speciesName) => t('Picture of the %1: %2', entryName, speciesName),
    // The first list's entry that keeps both of the file's first species, where an option
    // picks between them: the one by default, then the one by option (as the note beside it
    // says). Short, to be read whole in the list; it starts with no species' name, so that
    // typing a name never lands on it.
    // TRANSLATORS: an entry of the list of the first species: the file's two first species,
    // the one shown by default, then the one an option of the game picks. Keep it short, and
    // never start it with %1.
    firstAsInFile: ({ byDefault, byOption }) => t('File: %1 / %2', byDefault, byOption),
    savesInto: (name) => t('Save writes into %1.', name),
    savesAsDownload: (name) =>
        t('This browser does not let the page write into the file it opened: Save hands the ' +
            'edited image over as a download named %1.', name),
    savedAsDownload: (name) =>
        t('Title screen data saved: your browser was handed the edited image as a download ' +
            'named "%1". The file you opened is unchanged.', name),
    patchAsDownload: (name, format) =>
        format === 'bps'
            ? t('Your browser was handed the choices as a BPS patch named "%1". The file you ' +
                'opened is unchanged.', name)
            : t('Your browser was handed the choices as an IPS patch named "%1". The file you ' +
                'opened is unchanged.', name),
    // Why the preview shows no title screen, after the library's "cannot be shown: ".
    // TRANSLATORS: follows "The title screen cannot be shown: ", so it starts in lower case.
    emulatorNotLoaded: () =>
        t('this browser could not load the emulator. It is ' +
            'fetched the first time a preview is asked for; without a network it is at hand only ' +
            'once a preview has run.'),
    newVersionReady: () => t('A new version of Rotalyn is ready.'),
    reload: () => t('Reload'),
    loadFailed: () => t('The page could not start: this browser does not run its WebAssembly library.'),
});
