// What the translators wrote, read from po/<lang>.po as the tests run, so that a test names
// a text by its English and finds what the page must show in each language.

import { readFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const poDir = join(resolve(dirname(fileURLToPath(import.meta.url)), '../..'), 'po');

export const Languages = ['fr', 'de', 'es', 'it'];

// A .po file's entries, { context, english, translation }, fuzzy ones left out: blocks
// apart by blank lines, each string on one or more lines of quoted text.
function entriesOf(text) {
    const entries = [];
    for (const block of text.split(/\n\s*\n/)) {
        const entry = { context: null, english: null, translation: null, fuzzy: false };
        let field = null;
        for (const line of block.split('\n')) {
            const keyword = line.match(/^(msgctxt|msgid|msgstr) (".*")$/);
            if (line.startsWith('#,') && /\bfuzzy\b/.test(line)) {
                entry.fuzzy = true;
            } else if (keyword) {
                field = { msgctxt: 'context', msgid: 'english', msgstr: 'translation' }[keyword[1]];
                entry[field] = JSON.parse(keyword[2]);
            } else if (field && line.startsWith('"')) {
                entry[field] += JSON.parse(line);
            }
        }
        if (entry.english && !entry.fuzzy)
            entries.push(entry);
    }
    return entries;
}

const cache = new Map();

// The translation of `english` (in `context`, or with none) in `language`.
export async function translationOf(language, english, context = null) {
    if (!cache.has(language))
        cache.set(language, entriesOf(await readFile(join(poDir, `${language}.po`), 'utf8')));
    const found = cache.get(language).find((e) => e.english === english && e.context === context);
    if (!found || !found.translation)
        throw new Error(`No ${language} translation of ${JSON.stringify(english)}`);
    return found.translation;
}
