#!/usr/bin/env python3
"""Renders the manual page (resources/platform/linux/rotalyn.1) as Markdown, so that the
command line's documentation has one source: docs/command-line.md is made from it.

    scripts/manpage.py            write docs/command-line.md
    scripts/manpage.py --check    fail when docs/command-line.md is not the page's rendering

Knows the few man macros the page uses (.TH .SH .PP .TP .IP .RS .RE .nf .fi .br and the
font macros), which is all it needs to know."""
import re
import shlex
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCE = ROOT / "resources/platform/linux/rotalyn.1"
TARGET = ROOT / "docs/command-line.md"

ESCAPES = {r"\-": "-", r"\('e": "é", r"\[u2642]": "♂", r"\[u2640]": "♀", r"\&": "", r"\e": "\\"}
FONTS = {"B": "**", "I": "*", "R": ""}


def unescape(text):
    for escape, character in ESCAPES.items():
        text = text.replace(escape, character)
    return text


def runs(text, font):
    """The text as (font, words) runs, following \\fB, \\fI and \\fR."""
    result = []
    for i, part in enumerate(re.split(r"\\f([BIR])", text)):
        if i % 2:
            font = part
        elif part:
            result.append((font, unescape(part)))
    return result


def markdown(runs_, code=False):
    out = []
    for font, words in runs_:
        if code:
            out.append(words)
            continue
        words = re.sub(r"([*_<\[\]`])", r"\\\1", words)
        mark = FONTS[font]
        stripped = words.strip()
        if not mark or not stripped:
            out.append(words)
            continue
        lead = words[: len(words) - len(words.lstrip())]
        tail = words[len(words.rstrip()):]
        out.append(f"{lead}{mark}{stripped}{mark}{tail}")
    return "".join(out)


def macro_line(name, arguments, code):
    """A font macro's line: .B and .I in one font, .BR and the like alternating, unspaced."""
    args = shlex.split(arguments.replace("\\", "\\\\"), posix=True) if arguments else []
    if len(name) == 1:
        return markdown(runs(" ".join(args), name), code)
    parts = []
    for i, arg in enumerate(args):
        parts += runs(arg, name[i % 2])
    return markdown(parts, code)


def render(source):
    lines = source.splitlines()
    out = ["<!-- Made by scripts/manpage.py from resources/platform/linux/rotalyn.1: "
           "change the manual page, then run scripts/manpage.py. -->"]
    in_block = False  # between .RS and .RE: an example, shown as typed
    section = ""

    def emit(text):
        out.append(("    " if in_block else "") + text)

    for line in lines:
        if not line.startswith("."):
            text = unescape(line) if in_block else markdown(runs(line, "R"))
            emit(text + ("\\" if section == "SYNOPSIS" and not in_block else ""))
            continue
        name, _, arguments = line[1:].partition(" ")
        if name == "TH":
            title = shlex.split(arguments)
            out += [f"# {title[0].lower()}({title[1]}): the command line", "",
                    f"The manual page of {title[3]} (`man rotalyn` once installed).", ""]
        elif name == "SH":
            section = arguments.strip('"')
            out += ["", f"## {section.capitalize()}", ""]
        elif name in ("PP", "IP"):
            out.append("")
        elif name == "TP":
            out += ["", "#### "]
        elif name == "RS":
            out.append("")
            in_block = True
        elif name == "RE":
            in_block = False
            out.append("")
        elif name in ("nf", "fi"):
            pass
        elif name == "br":
            if out[-1].endswith("\\"):
                continue
            out[-1] += "\\"
        elif name in ("B", "I", "BR", "RB", "BI", "IB", "IR", "RI"):
            text = macro_line(name, arguments, in_block)
            if out[-1] == "#### ":
                out[-1] += text.replace("**", "")
                out.append("")
            else:
                emit(text)
        else:
            raise SystemExit(f"manpage.py: the macro .{name} is not known here")

    # The synopsis' last line ends its block; paragraphs are one blank line apart.
    text = "\n".join(out)
    text = re.sub(r"\\\n\n", "\n\n", text)
    text = re.sub(r"\n{3,}", "\n\n", text)
    return text.strip() + "\n"


def main():
    rendered = render(SOURCE.read_text(encoding="utf-8"))
    if sys.argv[1:] == ["--check"]:
        if TARGET.read_text(encoding="utf-8") != rendered:
            sys.exit(f"{TARGET.relative_to(ROOT)} is not the manual page's rendering: "
                     "run scripts/manpage.py")
        return
    TARGET.write_text(rendered, encoding="utf-8")


if __name__ == "__main__":
    main()
