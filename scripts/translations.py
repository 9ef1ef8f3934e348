#!/usr/bin/env python3
"""Rotalyn's translation catalogues: gettext files in po/, one per language.

  translations.py update        extract every marked text into po/rotalyn.pot, merge it into
                                each po/<lang>.po and write the desktop entry's and the
                                AppStream file's translations from them
  translations.py check         fail where the template is stale, a translation is missing or
                                fuzzy, or keeps other holes, accelerators or tags than English
  translations.py json OUTDIR   write OUTDIR/<lang>.json for every language and the
                                pseudo-language, the form the page reads
  translations.py cpp FILE      write them as a C++ source, the form the desktop program reads
"""

import html
import html.parser
import json
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree

ROOT = pathlib.Path(__file__).resolve().parent.parent
PO = ROOT / "po"
TEMPLATE = PO / "rotalyn.pot"
LANGUAGES = ["fr", "de", "es", "it"]
PSEUDO = "qps"
DESKTOP = ROOT / "resources/platform/linux/example.tolvern.Rotalyn.desktop"
METAINFO = ROOT / "resources/platform/linux/example.tolvern.Rotalyn.metainfo.xml"
# The name is the program's own, in every language.
DESKTOP_KEYS = ["GenericName", "Comment", "Keywords"]
CPP_FOLDERS = ["core", "files", "platform", "preview", "ui", "cli", "app", "web"]
CONTEXT_SEPARATOR = "\x04"

PLURAL_FORMS = {
    "fr": "nplurals=2; plural=(n > 1);",
    "de": "nplurals=2; plural=(n != 1);",
    "es": "nplurals=2; plural=(n != 1);",
    "it": "nplurals=2; plural=(n != 1);",
}
LANGUAGE_NAMES = {"fr": "French", "de": "German", "es": "Spanish", "it": "Italian"}


class Entry:
    def __init__(self, context, msgid):
        self.context = context
        self.msgid = msgid
        self.msgstr = ""
        self.places = []
        self.comments = []
        self.fuzzy = False

    @property
    def key(self):
        return (self.context, self.msgid)


# --- Finding the marked texts -------------------------------------------------------------

CPP_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "'": "'", "\\": "\\", "?": "?", "0": "\0"}


def read_literals(text, at, joiner):
    """The string literals from at on, joined where adjacent (C++) or by + (JavaScript);
    their value and where they end, or None where something else comes first."""
    value = []
    count = 0
    while True:
        skip = re.compile(r"(\s|//[^\n]*\n|/\*.*?\*/)*", re.S).match(text, at)
        at = skip.end()
        if count and joiner:
            if text.startswith(joiner, at):
                at = re.compile(r"\s*").match(text, at + len(joiner)).end()
            else:
                break
        if at < len(text) and text[at] == "u" and text.startswith('u8"', at):
            at += 2
        if at >= len(text) or text[at] not in "\"'":
            if count and not joiner:
                break
            return None if not count else ("".join(value), at)
        quote = text[at]
        at += 1
        while text[at] != quote:
            if text[at] == "\\":
                code = text[at + 1]
                if code == "x":
                    digits = re.compile(r"[0-9a-fA-F]+").match(text, at + 2).group()
                    value.append(chr(int(digits, 16)))
                    at += 2 + len(digits)
                    continue
                if code == "u":
                    value.append(chr(int(text[at + 2:at + 6], 16)))
                    at += 6
                    continue
                value.append(CPP_ESCAPES.get(code, code))
                at += 2
            else:
                value.append(text[at])
                at += 1
        at += 1
        count += 1
    return "".join(value), at


def comment_above(text, at):
    """A '// TRANSLATORS:' comment above the statement that holds the call."""
    line_start = text.rfind("\n", 0, at) + 1
    lines = text[:line_start].split("\n")[:-1]
    found = []
    for line in reversed(lines):
        stripped = line.strip()
        if stripped.startswith("//"):
            found.insert(0, stripped[2:].strip())
            if found[0].startswith("TRANSLATORS:"):
                return " ".join(found)
            continue
        if found or not stripped or stripped.endswith((";", "{", "}")):
            return None
    return None


def find_calls(path, names, joiner):
    text = path.read_text(encoding="utf-8")
    pattern = re.compile(r"(?<![\w.])(" + "|".join(names) + r")\(")
    found = []
    for call in pattern.finditer(text):
        with_context = call.group(1).endswith("In") or call.group(1) == "QT_TRANSLATE_NOOP"
        first = read_literals(text, call.end(), joiner)
        if first is None:
            continue
        context = ""
        if with_context:
            context, at = first
            rest = re.compile(r"\s*,").match(text, at)
            if not rest:
                continue
            second = read_literals(text, rest.end(), joiner)
            if second is None:
                continue
            msgid = second[0]
        else:
            msgid = first[0]
        # Files without lines, so that the template changes only with the texts.
        found.append((context, msgid, str(path.relative_to(ROOT)),
                      comment_above(text, call.start())))
    return found


def form_texts(path):
    tree = ElementTree.parse(path)
    context = tree.getroot().findtext("class")
    found = []
    for string in tree.getroot().iter("string"):
        if string.get("notr") == "true" or not string.text:
            continue
        # uic writes a form's line ends as \n, and asks for the text so.
        text = string.text.replace("\r\n", "\n")
        found.append((context, text, str(path.relative_to(ROOT)), string.get("comment")))
    return found


class PageTexts(html.parser.HTMLParser):
    """The texts of elements marked data-i18n, and of the attributes data-i18n-attrs names."""

    VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
            "track", "wbr"}

    def __init__(self, path):
        super().__init__(convert_charrefs=False)
        self.path = path
        self.found = []
        self.open = []  # [tag, depth, pieces] of each marked element being read

    def place(self):
        return str(self.path.relative_to(ROOT))

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        for name in (attributes.get("data-i18n-attrs") or "").split():
            if attributes.get(name):
                self.found.append(("", html.unescape(attributes[name]), self.place(), None))
        for item in self.open:
            item[2].append(self.get_starttag_text())
        if tag in self.VOID:
            return
        for item in self.open:
            item[1] += 1
        if "data-i18n" in attributes:
            self.open.append([tag, 0, [], self.place()])

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)

    def handle_endtag(self, tag):
        if tag in self.VOID:
            return
        for item in self.open:
            item[1] -= 1
        while self.open and self.open[-1][1] < 0:
            _, _, pieces, place = self.open.pop()
            text = " ".join("".join(pieces).split())
            self.found.append(("", text, place, None))
        for item in self.open:
            item[2].append(f"</{tag}>")

    def handle_data(self, data):
        for item in self.open:
            item[2].append(data)

    def handle_entityref(self, name):
        self.handle_data(f"&{name};")

    def handle_charref(self, name):
        self.handle_data(f"&#{name};")


def desktop_texts():
    found = []
    for line in DESKTOP.read_text(encoding="utf-8").splitlines():
        key, _, value = line.partition("=")
        if key in DESKTOP_KEYS:
            found.append(("desktop entry " + key, value, str(DESKTOP.relative_to(ROOT)),
                          "A ;-separated list of search words; keep the ; after each." if
                          key == "Keywords" else None))
    return found


METAINFO_ELEMENT = re.compile(r"([ \t]*)<(summary|p|li|caption)>(.*?)</\2>", re.S)
METAINFO_CONTEXT = {"summary": "AppStream summary", "caption": "AppStream screenshot caption"}


def metainfo_texts():
    """The AppStream file's English summary, description paragraphs and screenshot caption."""
    text = METAINFO.read_text(encoding="utf-8")
    return [(METAINFO_CONTEXT.get(match.group(2), "AppStream description"),
             " ".join(html.unescape(match.group(3)).split()), str(METAINFO.relative_to(ROOT)),
             None) for match in METAINFO_ELEMENT.finditer(text)]


def extract():
    found = []
    for folder in CPP_FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix in (".cpp", ".h", ".in") and "tests" not in path.parts:
                found += find_calls(path, ["Tr", "TrIn", "QT_TRANSLATE_NOOP"], None)
    for path in sorted((ROOT / "resources/forms").glob("*.ui")):
        found += form_texts(path)
    for path in sorted((ROOT / "web/site/js").glob("*.js")):
        found += find_calls(path, ["t", "tIn"], "+")
    page = PageTexts(ROOT / "web/site/index.html")
    page.feed((ROOT / "web/site/index.html").read_text(encoding="utf-8"))
    found += page.found
    found += desktop_texts() + metainfo_texts()

    entries = {}
    for context, msgid, place, comment in found:
        if not msgid.strip():
            continue
        entry = entries.setdefault((context, msgid), Entry(context, msgid))
        if place not in entry.places:
            entry.places.append(place)
        if comment:
            comment = comment.removeprefix("TRANSLATORS:").strip()
            if comment not in entry.comments:
                entry.comments.append(comment)
    return list(entries.values())


# --- Reading and writing gettext files ----------------------------------------------------

def po_quote(text):
    escaped = (text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
               .replace("\r", "\\r"))
    pieces = escaped.split("\n")
    lines = [piece + "\\n" for piece in pieces[:-1]] + ([pieces[-1]] if pieces[-1] else [])
    if len(lines) <= 1 and len(escaped) < 70:
        return f'"{lines[0] if lines else ""}"'
    return '""\n' + "\n".join(f'"{line}"' for line in lines)


def po_unquote(pieces):
    text = "".join(pieces)
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t", "r": "\r"}.get(m.group(1),
                                                                          m.group(1)), text)


def read_po(path):
    entries = []
    header = ""
    current = None
    field = None
    values = {}
    flags = []

    def finish():
        nonlocal header, current, values, flags
        if "msgid" in values:
            msgid = po_unquote(values["msgid"])
            if msgid == "" and not values.get("msgctxt"):
                header = po_unquote(values.get("msgstr", []))
            else:
                entry = Entry(po_unquote(values.get("msgctxt", [])), msgid)
                entry.msgstr = po_unquote(values.get("msgstr", []))
                entry.fuzzy = "fuzzy" in flags
                entries.append(entry)
        values = {}
        flags = []

    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("#~"):
            continue
        if line.startswith("#,"):
            if "msgid" in values:
                finish()
            flags += [flag.strip() for flag in line[2:].split(",")]
            continue
        if line.startswith("#") or not line.strip():
            if "msgid" in values and not line.strip():
                finish()
            continue
        match = re.match(r'(msgctxt|msgid|msgstr)\s+"(.*)"$', line)
        if match:
            if match.group(1) in ("msgctxt", "msgid") and "msgstr" in values:
                finish()
            field = match.group(1)
            values[field] = [match.group(2)]
        elif line.startswith('"'):
            values[field].append(line[1:-1])
        else:
            raise SystemExit(f"{path}: cannot read the line: {line}")
    finish()
    return header, entries


def po_text(language, header, entries):
    """A catalogue of a language, or the template where language is None."""
    out = ["# Rotalyn's texts" + (f" in {LANGUAGE_NAMES[language]}." if language else
                                 ", to be translated."),
           "# This file is distributed under the same license as Rotalyn.",
           'msgid ""', "msgstr " + po_quote(header), ""]
    for entry in entries:
        for comment in entry.comments:
            out.append("#. " + comment)
        for place in entry.places:
            out.append("#: " + place)
        flags = (["fuzzy"] if entry.fuzzy else []) + (
            ["qt-format"] if re.search(r"%[1-9]", entry.msgid) else [])
        if flags:
            out.append("#, " + ", ".join(flags))
        if entry.context:
            out.append("msgctxt " + po_quote(entry.context))
        out.append("msgid " + po_quote(entry.msgid))
        out.append("msgstr " + po_quote(entry.msgstr if language else ""))
        out.append("")
    return "\n".join(out)


TEMPLATE_HEADER = ("Project-Id-Version: Rotalyn\n"
                   "MIME-Version: 1.0\n"
                   "Content-Type: text/plain; charset=UTF-8\n"
                   "Content-Transfer-Encoding: 8bit\n")


def language_header(language):
    return ("Project-Id-Version: Rotalyn\nPO-Revision-Date: 2026-12-18 00:00+0000\n"
            f"Last-Translator: Rotalyn's translators\nLanguage-Team: {LANGUAGE_NAMES[language]}\n"
            f"Language: {language}\nMIME-Version: 1.0\n"
            "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n"
            f"Plural-Forms: {PLURAL_FORMS[language]}\n")


def rendered_template():
    return po_text(None, TEMPLATE_HEADER, extract())


def catalogue(language):
    _, entries = read_po(PO / f"{language}.po")
    return {entry.key: entry for entry in entries}


# --- The pseudo-language ------------------------------------------------------------------

PSEUDO_LETTERS = str.maketrans("aeiouyncAEIOUYNC", "áéíóúýñçÁÉÍÓÚÝÑÇ")
# What a translation keeps as it stands: holes, accelerators, tags, entities, line ends.
KEPT = re.compile(r"%[1-9]|&[A-Za-z]+;|&#\d+;|&(?=\S)|<[^>]*>|\n|\r|\$\{[^}]*\}")


def pseudo(text):
    pieces = []
    at = 0
    for kept in KEPT.finditer(text):
        pieces.append(text[at:kept.start()].translate(PSEUDO_LETTERS))
        pieces.append(kept.group())
        at = kept.end()
    pieces.append(text[at:].translate(PSEUDO_LETTERS))
    letters = sum(1 for c in text if c.isalpha())
    return "⟦" + "".join(pieces) + "·" * max(1, letters // 3) + "⟧"


# --- Checks -------------------------------------------------------------------------------

def marks(text):
    """What a translation must keep: its holes, tags and line ends."""
    return (sorted(re.findall(r"%[1-9]", text)),
            sorted(re.sub(r"\s+", " ", tag) for tag in re.findall(r"<[^>]*>", text)),
            text.count("\n"), text.startswith(" "), text.endswith(" "))


def accelerators(text):
    return len(re.findall(r"&(?![A-Za-z]+;|#\d+;)(?=\S)", text))


def check():
    problems = []
    template = rendered_template()
    if not TEMPLATE.exists() or TEMPLATE.read_text(encoding="utf-8") != template:
        problems.append("po/rotalyn.pot is not what the sources mark: run "
                        "'python3 scripts/translations.py update'")
    _, wanted = read_po(TEMPLATE) if TEMPLATE.exists() else ("", [])
    for language in LANGUAGES:
        have = catalogue(language)
        for entry in wanted:
            found = have.get(entry.key)
            where = f"po/{language}.po: {entry.msgid[:60]!r}"
            if found is None or not found.msgstr:
                problems.append(f"{where}: not translated")
            elif found.fuzzy:
                problems.append(f"{where}: marked fuzzy")
            elif marks(found.msgstr) != marks(entry.msgid):
                problems.append(f"{where}: keeps other holes, tags or line ends than the English")
            elif accelerators(found.msgstr) != accelerators(entry.msgid):
                problems.append(f"{where}: has another number of & accelerators")
        extra = set(have) - {entry.key for entry in wanted}
        for key in sorted(extra):
            problems.append(f"po/{language}.po: {key[1][:60]!r} is no longer in the sources")
    desktop, metainfo = translated_desktop_files()
    if DESKTOP.read_text(encoding="utf-8") != desktop:
        problems.append(f"{DESKTOP.relative_to(ROOT)} lacks its translations: run update")
    if METAINFO.read_text(encoding="utf-8") != metainfo:
        problems.append(f"{METAINFO.relative_to(ROOT)} lacks its translations: run update")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


# --- The desktop entry and the AppStream file ---------------------------------------------

def translated_desktop_files():
    catalogues = {language: catalogue(language) for language in LANGUAGES
                  if (PO / f"{language}.po").exists()}

    def translation(language, context, msgid):
        entry = catalogues[language].get((context, msgid))
        return entry.msgstr if entry and entry.msgstr and not entry.fuzzy else None

    lines = []
    for line in DESKTOP.read_text(encoding="utf-8").splitlines():
        key = line.partition("=")[0]
        if "[" in key and key.split("[")[0] in DESKTOP_KEYS:
            continue
        lines.append(line)
        if key in DESKTOP_KEYS:
            value = line.partition("=")[2]
            for language in catalogues:
                text = translation(language, "desktop entry " + key, value)
                if text:
                    lines.append(f"{key}[{language}]={text}")
    desktop = "\n".join(lines) + "\n"

    text = METAINFO.read_text(encoding="utf-8")
    # Translations follow each English element, indented as it is; the English stays as written.
    text = re.sub(r"\n[ \t]*<(summary|p|li|caption) xml:lang=\"[^\"]*\">.*?</\1>", "", text,
                  flags=re.S)

    def add(match):
        indent, tag, body = match.group(1), match.group(2), match.group(3)
        english = " ".join(html.unescape(body).split())
        kind = METAINFO_CONTEXT.get(tag, "AppStream description")
        added = [match.group(0)]
        for language in catalogues:
            translated = translation(language, kind, english)
            if translated:
                added.append(f'{indent}<{tag} xml:lang="{language}">'
                             f'{html.escape(translated, quote=False)}</{tag}>')
        return "\n".join(added)

    metainfo = METAINFO_ELEMENT.sub(add, text)
    return desktop, metainfo


# --- Commands -----------------------------------------------------------------------------

def update():
    PO.mkdir(exist_ok=True)
    wanted = extract()
    TEMPLATE.write_text(po_text(None, TEMPLATE_HEADER, wanted), encoding="utf-8")
    for language in LANGUAGES:
        path = PO / f"{language}.po"
        header, entries = read_po(path) if path.exists() else ("", [])
        have = {entry.key: entry for entry in entries}
        # A translator's tool keeps its own header fields: they stay.
        if "MIME-Version" not in header:
            header = language_header(language)
        for entry in wanted:
            found = have.get(entry.key)
            entry.msgstr, entry.fuzzy = (found.msgstr, found.fuzzy) if found else ("", False)
        path.write_text(po_text(language, header, wanted), encoding="utf-8")
    desktop, metainfo = translated_desktop_files()
    DESKTOP.write_text(desktop, encoding="utf-8")
    METAINFO.write_text(metainfo, encoding="utf-8")
    return 0


def key_of(entry):
    return (entry.context + CONTEXT_SEPARATOR if entry.context else "") + entry.msgid


def shown_by_program(entry):
    """Whether the program shows the text; the desktop's menu and software centre show the rest."""
    return not entry.context.startswith(("desktop entry", "AppStream"))


def json_catalogues():
    outputs = {}
    for language in LANGUAGES:
        _, entries = read_po(PO / f"{language}.po")
        outputs[language] = {key_of(entry): entry.msgstr for entry in entries
                             if entry.msgstr and not entry.fuzzy and shown_by_program(entry)}
    _, entries = read_po(TEMPLATE)
    outputs[PSEUDO] = {key_of(entry): pseudo(entry.msgid) for entry in entries
                       if shown_by_program(entry)}
    return outputs


def write_json(folder):
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for language, entries in json_catalogues().items():
        text = json.dumps(entries, ensure_ascii=False, sort_keys=True, separators=(",", ":"))
        path = folder / f"{language}.json"
        # Rewritten only when changed, so that what is built from it is not built again.
        if not path.exists() or path.read_text(encoding="utf-8") != text:
            path.write_text(text, encoding="utf-8")
    return 0


def cpp_literal(text):
    escaped = (text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
               .replace("\r", "\\r").replace("\t", "\\t").replace("\x04", '\\x04""'))
    return f'"{escaped}"'


def write_cpp(path):
    """The catalogues as a C++ source for the desktop program."""
    catalogues = json_catalogues()
    out = ["// Made from po/ by scripts/translations.py at build time; not to be edited.",
           '#include "files/catalogues.h"', "", "#include <iterator>", "", "namespace", "{", ""]
    for language, entries in catalogues.items():
        out.append(f"const BuiltInEntry Entries_{language}[] = {{")
        for key in sorted(entries):
            out.append(f"    {{{cpp_literal(key)}, {cpp_literal(entries[key])}}},")
        # An array is never empty, for a language whose file is not yet begun.
        out.append("    {nullptr, nullptr},")
        out.append("};")
        out.append("")
    out.append("const BuiltInCatalogue Catalogues[] = {")
    for language in catalogues:
        out.append(f'    {{"{language}", Entries_{language}, std::size(Entries_{language}) - 1}},')
    out += ["};", "", "} // namespace", "",
            "const BuiltInCatalogue* FindBuiltInCatalogue(std::string_view code)", "{",
            "    for (const BuiltInCatalogue& catalogue : Catalogues) {",
            "        if (code == catalogue.code)", "            return &catalogue;", "    }",
            "    return nullptr;", "}", ""]
    text = "\n".join(out)
    path = pathlib.Path(path)
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    return 0


def main(arguments):
    if arguments[:1] == ["update"]:
        return update()
    if arguments[:1] == ["check"]:
        return check()
    if arguments[:1] == ["json"] and len(arguments) == 2:
        return write_json(arguments[1])
    if arguments[:1] == ["cpp"] and len(arguments) == 2:
        return write_cpp(arguments[1])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
