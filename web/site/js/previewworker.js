// Runs the game for the page's preview, away from the page's own thread: loads the
// emulator, runs the image as the page's choices would save it to its title screen, then
// plays it at the console's pace. The page ends the run by ending this worker.
//
// In:  { image, chosen, language, translations }, once: the image as read or saved last,
//      the page's choices, and the language the page shows with its catalogue.
// Out: { title: pixels } once the title screen is drawn, then { frame: pixels } at the
//      console's pace whenever the picture changes; or { failed: message }. Pixels are
//      160 x 144 RGBA.

import loadPreview from '../lib/preview.js';

// After a short stall the game catches up and only its newest frame is drawn; after a long
// one it goes on from where it was rather than race, as the desktop's does.
const MaxCatchUp = 30;

self.onmessage = async ({ data }) => {
    self.onmessage = null;
    let module;
    try {
        module = await loadPreview();
    } catch (error) {
        self.postMessage({ failed: String(error.message || error) });
        return;
    }
    module.useTranslations(data.language, data.translations);
    const run = new module.TitleScreen(data.image, data.chosen);
    const reached = run.start();
    if (reached.message !== undefined) {
        self.postMessage({ failed: reached.message });
        return;
    }
    self.postMessage({ title: reached.screen }, [reached.screen.buffer]);
    play(run, module.framesPerSecond);
};

function play(run, framesPerSecond) {
    const began = performance.now();
    let played = 0;
    setInterval(() => {
        const now = performance.now();
        const due = Math.floor(((now - began) * framesPerSecond) / 1000);
        if (due <= played)
            return;
        played = Math.max(played, due - MaxCatchUp);
        // Only a picture that changed is sent, the newest of those played.
        let screen = null;
        for (; played < due; ++played)
            screen = run.next() || screen;
        if (screen)
            self.postMessage({ frame: screen }, [screen.buffer]);
    }, 1000 / framesPerSecond);
}
