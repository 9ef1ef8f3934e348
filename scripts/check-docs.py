#!/usr/bin/env python3
"""Checks the README and the pages in docs/: every relative link and picture names a file
that exists, every link into a section names a heading of that page, every picture in docs/
is shown somewhere, and docs/command-line.md is the manual page's rendering. Prints each
fault and exits 1 on any."""
import re
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import manpage  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
PAGES = [ROOT / "README.md", *sorted((ROOT / "docs").glob("*.md"))]
PICTURES = {".png", ".svg", ".jpg", ".jpeg", ".gif", ".webp"}

LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HTML = re.compile(r"<(?:img|a)\b[^>]*?\b(?:src|href)=\"([^\"]+)\"", re.IGNORECASE)


def prose(text):
    """The text without its code: fenced and indented blocks, and code spans."""
    text = re.sub(r"^```.*?^```", "", text, flags=re.MULTILINE | re.DOTALL)
    text = re.sub(r"^(?: {4}|\t).*$", "", text, flags=re.MULTILINE)
    return re.sub(r"(`+).+?\1", "", text, flags=re.DOTALL)


def anchors(page):
    """The anchors GitHub gives the page's headings."""
    found = set()
    counts = {}
    text = re.sub(r"^```.*?^```", "", page.read_text(encoding="utf-8"),
                  flags=re.MULTILINE | re.DOTALL)
    for heading in re.findall(r"^#{1,6}\s+(.*?)\s*#*$", text, flags=re.MULTILINE):
        slug = re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-")
        n = counts.get(slug, 0)
        counts[slug] = n + 1
        found.add(slug if n == 0 else f"{slug}-{n}")
    return found


def check(page, shown):
    faults = []
    text = prose(page.read_text(encoding="utf-8"))
    for target in LINK.findall(text) + HTML.findall(text):
        if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.IGNORECASE):
            continue  # another site, or mail
        path, _, anchor = target.partition("#")
        file = (page.parent / path).resolve() if path else page
        where = f"{page.relative_to(ROOT)}: {target}"
        if not file.exists():
            faults.append(f"{where}: no such file")
            continue
        if file.suffix.lower() in PICTURES:
            shown.add(file)
        if anchor and file.suffix == ".md" and anchor not in anchors(file):
            faults.append(f"{where}: no such section")
    return faults


def main():
    faults = []
    shown = set()
    for page in PAGES:
        faults += check(page, shown)
    for picture in sorted((ROOT / "docs").iterdir()):
        if picture.suffix.lower() in PICTURES and picture not in shown:
            faults.append(f"{picture.relative_to(ROOT)}: shown on no page")
    rendered = manpage.render(manpage.SOURCE.read_text(encoding="utf-8"))
    if manpage.TARGET.read_text(encoding="utf-8") != rendered:
        faults.append("docs/command-line.md is not the manual page's rendering: "
                      "run scripts/manpage.py")
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print(f"Documentation: {len(PAGES)} pages, links and pictures in order")


if __name__ == "__main__":
    main()
