#!/usr/bin/env python3
"""Writes hexfont.ohf: every glyph shows its own code as two 3x5 hex digits.

The font doubles as a template: unpack it to a grid picture, paint over the cells, pack it again.
Run from this folder: python3 make_hexfont.py
"""

DIGITS = {
    "0": ["111", "101", "101", "101", "111"],
    "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"],
    "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"],
    "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"],
    "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"],
    "9": ["111", "101", "111", "001", "111"],
    "A": ["010", "101", "111", "101", "101"],
    "B": ["110", "101", "110", "101", "110"],
    "C": ["011", "100", "100", "100", "011"],
    "D": ["110", "101", "101", "101", "110"],
    "E": ["111", "100", "110", "100", "111"],
    "F": ["111", "100", "110", "100", "100"],
}


def glyph(code):
    """The 8 column bytes of one glyph: bit y of byte x is the pixel at (x, y)."""
    columns = [0] * 8
    for left, digit in ((0, f"{code:02X}"[0]), (4, f"{code:02X}"[1])):
        for row, bits in enumerate(DIGITS[digit]):
            for dx, bit in enumerate(bits):
                if bit == "1":
                    columns[left + dx] |= 1 << (row + 1)
    return bytes(columns)


header = bytes([0xFD, 0x7F, 0x9F, 0x00, 0x00, 0x00, 0x08])
with open("hexfont.ohf", "wb") as out:
    out.write(header + b"".join(glyph(code) for code in range(256)))
