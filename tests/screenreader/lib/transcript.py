#!/usr/bin/python3
"""Turns an Orca debug log with harness markers into a transcript.

Usage: transcript.py LOG [EVENTS(0|1)] [EVENT-REGEX]
Prints each harness action followed by the SPEECH OUTPUT lines Orca logged until the next
action; with EVENTS=1 also the object events (type and source) Orca received in that span.
"""
import re
import sys

log = sys.argv[1]
show_events = len(sys.argv) > 2 and sys.argv[2] == "1"
event_filter = re.compile(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[3] else None

speech = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'(?: voice=\S+)?\s*(?:\[?\{'.*)?$")
marker = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - === HARNESS (.*)$")
event = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - OBJECT EVENT: (\S+) \((.*)\)$")

with open(log, encoding="utf-8", errors="replace") as f:
    lines = f.read().split("\n")

interrupt_line = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - SPEECH INTERRUPT: (True|False)$")
queued = False
started = False
echoes = []


def flush_echoes():
    # Key echo (Orca speaks each key name followed by a space): a run of them, as typing
    # makes, is shown on one line.
    if len(echoes) >= 3:
        print("    SPEECH (key echo x%d): %s" % (len(echoes), " | ".join(e.strip() for e in echoes)))
    else:
        for e in echoes:
            print(f"    SPEECH: '{e}'")
    echoes.clear()


for i, line in enumerate(lines):
    m = marker.match(line)
    if m:
        flush_echoes()
        started = True
        print(f"\n>>> {m.group(2)}   [{m.group(1)[:-4]}]")
        continue
    m = interrupt_line.match(line)
    if m:
        queued = m.group(1) == "False"
        continue
    if " - SPEECH OUTPUT: '" in line and not speech.match(line):
        # A multi-line utterance: println() indents its continuation lines by 18 spaces.
        joined = line
        for nxt in lines[i + 1:i + 40]:
            joined += "\n" + (nxt[18:] if nxt.startswith(" " * 18) else nxt)
            if speech.match(joined.replace("\n", "\x00")):
                break
        line = joined.replace("\n", "\x00")
    m = speech.match(line)
    if m:
        text = m.group(2).replace("\x00", "\n          ")
        was_queued, queued = queued, False
        if started and text.endswith(" ") and len(text) < 20:
            echoes.append(text)
            continue
        flush_echoes()
        # "queued": spoken after what is being said; any other utterance cuts it short.
        label = "SPEECH (queued)" if was_queued else "SPEECH"
        print(f"    {label}: '{text}'" + ("" if started else "   (before program start)"))
        continue
    if show_events and started:
        m = event.match(line)
        if m:
            flush_echoes()
        if m and (not event_filter or event_filter.search(m.group(2))):
            # The next debug lines name the source; show the first one that does.
            source = ""
            for nxt in lines[i + 1:i + 4]:
                s = nxt.strip()
                if "source" in s.lower() or s.startswith("app.name") or "name='" in s:
                    source = s
                    break
            print(f"      event {m.group(2)} ({m.group(3)}) {source}")

flush_echoes()
print()
