#!/usr/bin/python3
# A 32 KiB test image like the project's RomFixture: pattern bytes, version 'R', start species
# 0x99, a rotation list at 0x4588, and a deliberately wrong header checksum.
import sys
size = 0x8000
d = bytearray((i * 7 + 3) & 0xFF for i in range(size))
d[0x13C] = ord('R')
d[0x4399] = 0x99
for k, b in enumerate([0xB0, 0xB1, 0x54, 0x15, 0x83, 0x01, 0x2A, 0x40, 0x0F, 0x03, 0xBE, 0x85, 0x16, 0x13, 0x4C]):
    d[0x4588 + k] = b
x = 0
for i in range(0x134, 0x14D):
    x = (x - d[i] - 1) & 0xFF
d[0x14D] = (x + 1) & 0xFF
open(sys.argv[1], "wb").write(d)
