#!/usr/bin/env python3
"""The shown form of an argument held to Python's strict UTF-8 decoder and its unicodedata, over
every sequence of one and two bytes and the boundaries of every range of three and four after each
byte past ASCII.

  visible_test.py SHOWARGUMENT

A byte of no well-formed character, a control byte, DEL, a control character U+0080 to U+009F, a
format character (category Cf) and the separators U+2028 and U+2029 are shown as a backslash and
three octal digits for each of their bytes; a backslash is doubled; every other character is shown
as it is."""

import subprocess
import sys
import unicodedata
import unittest

SHOWARGUMENT = sys.argv[1]
del sys.argv[1]

# The version of Unicode whose categories the program's table follows.
UNICODE = "14.0.0"


def character(data, at):
    """The character that a well-formed sequence at the place in data writes, and its length; or
    nothing, by Python's strict decoder, for a byte that begins none."""
    for length in range(1, 5):
        try:
            text = data[at:at + length].decode("utf-8", errors="strict")
        except UnicodeDecodeError:
            continue
        if len(text) == 1:
            return text, length
    return None, 1


def hidden(text):
    """True for a character that is shown in octal."""
    point = ord(text)
    return (point < 0x20 or point == 0x7f or 0x80 <= point <= 0x9f or point in (0x2028, 0x2029)
            or unicodedata.category(text) == "Cf")


def shown(data):
    """The shown form of the bytes."""
    result = bytearray()
    at = 0
    while at < len(data):
        text, length = character(data, at)
        if text is None or hidden(text):
            for byte in data[at:at + length]:
                result += b"\\%03o" % byte
        elif text == "\\":
            result += b"\\\\"
        else:
            result += data[at:at + length]
        at += length
    return bytes(result)


def cases():
    """Every sequence of one and two bytes, the boundaries of every range of three and four after
    each byte past ASCII, every format character, and the characters just outside each run of
    them, so that a range of the table one too wide is seen."""
    edges = [0x00, 0x7f, 0x80, 0x81, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xff]
    found = [bytes([first]) for first in range(256)]
    found += [bytes([first, second]) for first in range(256) for second in range(256)]
    # Every byte past ASCII leads the longer ones, so that a byte that leads no sequence of three or
    # four, such as a continuation byte, is seen refused there too.
    found += [bytes([lead, second, third]) for lead in range(0x80, 0x100) for second in edges
              for third in edges]
    found += [bytes([lead, second, third, fourth]) for lead in range(0x80, 0x100)
              for second in edges for third in (0x7f, 0x80, 0xbf, 0xc0)
              for fourth in (0x7f, 0x80, 0xbf, 0xc0)]
    formats = [point for point in range(0x80, 0x110000)
               if not 0xd800 <= point <= 0xdfff and unicodedata.category(chr(point)) == "Cf"]
    found += [chr(point).encode() for point in formats]
    neighbours = {near for point in formats for near in (point - 1, point + 1)} - set(formats)
    found += [chr(point).encode() for point in sorted(neighbours)
              if 0x80 <= point < 0x110000 and not 0xd800 <= point <= 0xdfff]
    return found


class Visible(unittest.TestCase):
    def test_the_shown_form_is_what_pythons_decoder_reads(self):
        self.assertEqual(unicodedata.unidata_version, UNICODE,
                         "the program's table of format characters follows Unicode " + UNICODE)
        every = cases()
        done = subprocess.run([SHOWARGUMENT], input="".join(each.hex() + "\n" for each in every),
                              capture_output=True, text=True, check=True)
        got = done.stdout.split("\n")
        self.assertEqual(len(got), len(every) + 1)
        wrong = [(each.hex(), bytes.fromhex(line), shown(each))
                 for each, line in zip(every, got) if bytes.fromhex(line) != shown(each)]
        self.assertEqual(wrong[:10], [], f"{len(wrong)} of {len(every)} differ")


if __name__ == "__main__":
    unittest.main(verbosity=2)
