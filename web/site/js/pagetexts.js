// What only the page says: where a save goes in a browser. Every other text comes from the
// library, as the desktop program's do.

const quoted = (name) => `"${name}"`;

export const PageTexts = Object.freeze({
    // As the desktop names its picture of the first species.
    pictureOf: (entryName, speciesName) => `Picture of the ${entryName}: ${speciesName}`,
    // The first list's entry that keeps both of the file's first species, where an option
    // picks between them: the one by default, then the one by option (as the note beside it
    // says). Short, to be read whole in the list; it starts with no species' name, so that
    // typing a name never lands on it.
    firstAsInFile: ({ byDefault, byOption }) => `File: ${byDefault} / ${byOption}`,
    savesInto: (name) => `Save writes into ${name}.`,
    savesAsDownload: (name) =>
        `This browser does not let the page write into the file it opened: Save hands the ` +
        `edited image over as a download named ${name}.`,
    savedAsDownload: (name) =>
        `Title screen data saved: your browser was handed the edited image as a download ` +
        `named ${quoted(name)}. The file you opened is unchanged.`,
    patchAsDownload: (name, format) =>
        `Your browser was handed the choices as ${format === 'bps' ? 'a BPS' : 'an IPS'} patch ` +
        `named ${quoted(name)}. The file you opened is unchanged.`,
    // Why the preview shows no title screen, after the library's "cannot be shown: ".
    emulatorNotLoaded:
        'this browser could not load the emulator. It is ' +
        'fetched the first time a preview is asked for; without a network it is at hand only ' +
        'once a preview has run.',
    newVersionReady: 'A new version of Rotalyn is ready.',
    reload: 'Reload',
    loadFailed: 'The page could not start: this browser does not run its WebAssembly library.',
});
