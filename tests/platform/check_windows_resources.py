#!/usr/bin/python3
"""Compiles the Windows resource script into a small PE file with the MinGW-w64 tools and
reads its version record, icon and manifest back."""
import os
import subprocess
import sys
import tempfile

import pefile

source_dir, version_dir = sys.argv[1], sys.argv[2]
platform_dir = os.path.join(source_dir, "resources", "platform", "windows")

EXPECTED_STRINGS = {
    "Comments": "",
    "CompanyName": "Tolvern",
    "FileDescription": "A tool to edit the Pokemon on Pokemon Red and Blue titlescreens.",
    "FileVersion": "1.1.0.0",
    "InternalName": "Rotalyn",
    "LegalCopyright": "Copyright \u00a9 2026 Tolvern",
    "LegalTrademarks": "",
    "OriginalFilename": "",
    "ProductName": "Rotalyn",
    "ProductVersion": "1.1",
}
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
failures = []


def check(what, actual, expected):
    if actual != expected:
        failures.append(f"{what}: {actual!r}, expected {expected!r}")


with tempfile.TemporaryDirectory() as work:
    res = os.path.join(work, "rotalyn.res.o")
    subprocess.run(
        ["x86_64-w64-mingw32-windres", "--preprocessor=cpp", "--preprocessor-arg=-xc",
         "-I", version_dir, "-I", os.path.join(source_dir, "resources", "pictures"),
         "-I", platform_dir, os.path.join(platform_dir, "rotalyn.rc"), "-O", "coff", "-o", res],
        check=True)
    entry = os.path.join(work, "entry.s")
    with open(entry, "w") as f:
        f.write(".globl start\nstart:\n    ret\n")
    subprocess.run(["x86_64-w64-mingw32-as", entry, "-o", entry + ".o"], check=True)
    exe = os.path.join(work, "rotalyn.exe")
    subprocess.run(["x86_64-w64-mingw32-ld", "--subsystem", "windows", "-e", "start",
                    "-o", exe, entry + ".o", res], check=True)
    pe = pefile.PE(exe)

check("subsystem", pe.OPTIONAL_HEADER.Subsystem, pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"])

fixed = pe.VS_FIXEDFILEINFO[0]
check("file version", (fixed.FileVersionMS, fixed.FileVersionLS), (0x00010001, 0x00000000))
check("product version", (fixed.ProductVersionMS, fixed.ProductVersionLS), (0x00010001, 0x00000000))
check("file type", fixed.FileType, 1)  # VFT_APP
check("file flags", fixed.FileFlags, 0)

tables, translations = [], []
for info in pe.FileInfo:
    for entry in info:
        for table in getattr(entry, "StringTable", []):
            tables.append(table)
        for var in getattr(entry, "Var", []):
            translations.append(var.entry.get(b"Translation"))
check("language blocks", [t.LangID for t in tables], [b"080904E4"])
if tables:
    strings = {k.decode(): v.decode("utf-8") for k, v in tables[0].entries.items()}
    check("version strings", strings, EXPECTED_STRINGS)
check("translation", translations, ["0x0809 0x04e4"])

by_type = {e.id: e for e in pe.DIRECTORY_ENTRY_RESOURCE.entries}
groups = by_type[RT_GROUP_ICON].directory.entries if RT_GROUP_ICON in by_type else []
check("icon names", [str(g.name) for g in groups], ["MAINICON"])
icons = []
for icon in by_type[RT_ICON].directory.entries if RT_ICON in by_type else []:
    data_entry = icon.directory.entries[0].data.struct
    data = pe.get_data(data_entry.OffsetToData, data_entry.Size)
    # A PNG-compressed entry, or a BITMAPINFOHEADER (height counts the mask too).
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        width, height = int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
        bits = 32 if data[25] == 6 and data[24] == 8 else data[24]
    else:
        width = int.from_bytes(data[4:8], "little")
        height = int.from_bytes(data[8:12], "little") // 2
        bits = int.from_bytes(data[14:16], "little")
    icons.append((width, height, bits))
check("icon pictures", icons, [(64, 64, 32)])

manifest_entries = by_type[RT_MANIFEST].directory.entries if RT_MANIFEST in by_type else []
check("manifest ids", [m.id for m in manifest_entries], [1])
if manifest_entries:
    data_entry = manifest_entries[0].directory.entries[0].data.struct
    manifest = pe.get_data(data_entry.OffsetToData, data_entry.Size).decode("utf-8")
    for needle in ('name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
                   'level="asInvoker"', 'uiAccess="false"'):
        if needle not in manifest:
            failures.append(f"manifest lacks {needle}")

if failures:
    print("\n".join(failures))
    print("0 passed, 1 failed")
    sys.exit(1)
print("Windows resources: version record, icon and manifest as designed")
