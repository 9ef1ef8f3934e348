// Keeps the site for use offline through its service worker (sw.js), and tells of a new
// version: the page keeps running the version it started with, says out of the way that a
// new one is ready, and reloads into it when its user agrees, never during a save or while
// the page asks something.

import { onLanguageChange } from './i18n.js';
import { PageTexts } from './pagetexts.js';

export async function keepForOffline(editor) {
    if (!('serviceWorker' in navigator))
        return;
    // A page that was already served by a worker has a version to keep; at the first visit
    // the worker takes the page over, which is no new version.
    const updating = navigator.serviceWorker.controller !== null;
    const notice = new UpdateNotice(editor);
    navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (notice.agreed)
            location.reload();
        else if (updating)
            notice.show(null);
    });
    const registration = await navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' });
    const offer = (worker) => {
        if (navigator.serviceWorker.controller)
            notice.show(worker);
    };
    if (registration.waiting)
        offer(registration.waiting);
    registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker.addEventListener('statechange', () => {
            if (worker.state === 'installed')
                offer(worker);
        });
    });
    // A page left open for days looks again when its user comes back to it.
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'visible')
            registration.update().catch(() => {});
    });
}

class UpdateNotice {
    constructor(editor) {
        this.editor = editor;
        this.worker = null;
        this.agreed = false;
        this.element = null;
        onLanguageChange(() => this.showTexts());
    }

    // `worker`: the new version's, waiting; null where it already serves the site.
    show(worker) {
        this.worker = worker;
        if (this.element)
            return;
        const text = document.createElement('p');
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'secondary';
        button.addEventListener('click', () => this.reload(button));
        this.element = document.createElement('div');
        this.element.className = 'update';
        this.element.setAttribute('role', 'status');
        this.element.append(text, button);
        this.showTexts();
        document.body.append(this.element);
    }

    showTexts() {
        if (!this.element)
            return;
        const [text, button] = this.element.children;
        text.textContent = PageTexts.newVersionReady();
        button.textContent = PageTexts.reload();
    }

    async reload(button) {
        button.disabled = true;
        while (this.editor.busy || document.querySelector('dialog[open]'))
            await new Promise((done) => setTimeout(done, 200));
        this.agreed = true;
        if (this.worker && this.worker.state === 'installed')
            this.worker.postMessage('activate');
        else
            location.reload();
    }
}
