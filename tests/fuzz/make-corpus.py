#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the engine fuzzer's seed corpus into corpus-barcode/: one symbol per symbology and
the tricky settings, texts of a few kilobytes among them; and the exporter
fuzzer's into corpus-cli/: the README's command lines and batches. The
layouts are those fuzz_barcode.cpp and fuzz_cli.cpp read."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
INT_MIN, INT_MAX = -2**31, 2**31 - 1


def seed(typ, text, checksum=0, method=1, show=0, modul=2, ratio=2.5, angle=0.0,
         height=50, left=10, top=20):
    data = text.encode('latin-1') if isinstance(text, str) else text
    return struct.pack('<BBBBiddiii', typ, checksum, method, show, modul, ratio, angle,
                       height, left, top) + data


SYMBOLS = {
    'itf': seed(0, '12345678901234'),
    'industrial25': seed(1, '12345', show=3),
    'matrix25': seed(2, '123456'),
    'code39': seed(3, 'CODE39-TEST', checksum=1),
    'code39ext': seed(4, 'Ab1 a+/%\x7f', show=1),
    'code128a': seed(5, 'AB1-TEST\x01\x1f'),
    'code128b': seed(6, 'Ab1-TEST-12345', show=3),
    'code128c': seed(7, '1234567'),
    'code93': seed(8, 'CODE93 $/+%'),
    'code93ext': seed(9, 'code93 Ext!\x00'),
    'msi': seed(10, '1234567'),
    'postnet': seed(11, '12345', height=20),
    'codabar': seed(12, 'A1234-$:/.+B'),
    'ean8': seed(13, '1234567', checksum=1, show=1),
    'ean13': seed(14, '400638133393', checksum=1),
    'upca': seed(15, '03600029145', checksum=1, show=1),
    'upce0': seed(16, '0123456', checksum=1),
    'upce1': seed(17, '1123456'),
    'supp2': seed(18, '12'),
    'supp5': seed(19, '52495', checksum=1),
    'ean128a': seed(20, 'AB12\x03'),
    'ean128b': seed(21, 'ab12', show=2),
    'ean128c': seed(22, '12345'),
}

TRICKY = {
    'nan-ratio-code128': seed(6, 'abc', ratio=math.nan),
    'nan-ratio-clamped': seed(3, 'ABC', ratio=math.nan),
    'inf-ratio-code93': seed(8, 'ABC', ratio=math.inf),
    'minus-inf-ratio-msi': seed(10, '123', ratio=-math.inf),
    'huge-ratio-postnet': seed(11, '123', ratio=1e300),
    'tiny-ratio-code128': seed(6, 'abc', ratio=0.1),
    'negative-ratio-code93': seed(8, 'ABC', ratio=-3.0),
    'nan-angle': seed(14, '400638133393', checksum=1, angle=math.nan),
    'inf-angle': seed(14, '400638133393', checksum=1, angle=-math.inf),
    'huge-angle': seed(6, 'abc', angle=1e20),
    'angle-45': seed(6, 'Ab1', angle=45.0, left=200, top=200),
    'angle-90': seed(11, '12345', angle=90.0),
    'angle-minus-90': seed(0, '1234', angle=-90.0),
    'angle-180-short-bars': seed(11, '987', angle=180.0, height=7),
    'angle-half-pixels': seed(3, 'A', angle=30.0, modul=1, height=1),
    'modul-zero': seed(14, '1', modul=0),
    'modul-negative': seed(14, '1', modul=-5),
    'modul-49-ratio-3': seed(3, 'W', modul=49, ratio=3.0),
    'height-min': seed(6, 'x', height=INT_MIN),
    'height-max': seed(6, 'x', height=INT_MAX, top=0),
    'height-max-overflow': seed(6, 'x', height=INT_MAX, top=1),
    'left-at-edge': seed(6, 'xyz', left=INT_MAX - 10),
    'left-min-rotated': seed(6, 'xyz', left=INT_MIN, angle=180.0),
    'top-caption-edge': seed(14, '1', top=INT_MAX - 5, show=2, height=0),
    'typ-23': seed(23, '123'),
    'typ-255': seed(255, 'abc', show=3),
    'show-200': seed(6, 'abc', show=200),
    'method-7': seed(14, '12', checksum=1, method=7),
    'method-none': seed(15, '12345678901', checksum=1, method=0),
    'blanks-around-digits': seed(14, ' \t\x00 400638133393\r\n ', checksum=1),
    'letters-in-numeric': seed(0, '12a4'),
    'high-bytes-code39': seed(3, bytes(range(0x80, 0x100))),
    'high-bytes-code128b': seed(6, bytes(range(0x80, 0x100))),
    'high-bytes-code93ext': seed(9, bytes(range(0x7a, 0x100))),
    'all-ascii-code39ext': seed(4, bytes(range(0, 0x80))),
    'all-ascii-code128a': seed(5, bytes(range(0, 0x80))),
    'empty-code39': seed(3, ''),
    'empty-code128c': seed(7, ''),
    'empty-itf': seed(0, ''),
    'empty-supp5': seed(19, ''),
    'too-long-ean13': seed(14, '12345678901234'),
    'too-long-upce': seed(16, '123456789'),
    'odd-itf': seed(0, '123'),
    'long-code39ext': seed(4, bytes(i % 128 for i in range(220))),
    'long-itf': seed(0, '1234567890' * 22),
    'short-header': bytes([6, 1, 1]),
    'long-code128b': seed(6, ''.join(chr(32 + i % 95) for i in range(4000))),
    'long-code128c': seed(7, '0123456789' * 600),
    'long-code93ext': seed(9, bytes(i % 128 for i in range(3000))),
    'long-msi': seed(12, '9876543210' * 500, checksum=1),
}


def command(*args):
    return b'\0' + b''.join(a.encode('latin-1') + b'\0' for a in args)


def batch(args, lines):
    return b'\1' + b''.join(a.encode('latin-1') + b'\0' for a in args) + b'\0' + lines.encode('latin-1')


CLI = {
    'lines': command('-c', '400638133393'),
    'whole-code': command('4006381333931'),
    'wrong-check-digit': command('4006381333932'),
    'info-code128b': command('-f', 'info', '-t', 'Code128B', 'Ab1-TEST'),
    'svg-ean13': command('-t', 'EAN13', '-c', '-o', 'ean.svg', '400638133393'),
    'png-addon': command('-o', 'book.png', '978014300723+51299'),
    'pdf-upca-addon': command('-t', 'UPCA', '--addon', '12', '-o', 'upc.pdf', '01234567890'),
    'png-other-names': command('-t', 'CODE128', '-m', '3', '-o', 'label.png', 'Hello 128'),
    'pdf-ean8-mm': command('-t', 'EAN8', '--xdim', '0.5', '-H', '20mm', '-o', 'ean8.pdf', '9638507'),
    'colours': command('--fg', 'navy', '--bg', '#ffffcc', '-o', 'navy.svg', '400638133393'),
    'red-bars': command('--fg', 'red', '-o', 'red.svg', '400638133393'),
    'classic-turned': command('--layout', 'classic', '--show', 'both', '-a', '90', '-o', 'turned.png', '400638133393'),
    'code39-skipped': command('-t', 'Code39', '-o', 'x.png', 'Ab1'),
    'lenient': command('--lenient', '-t', 'Code39', '-o', 'x.png', 'Ab1'),
    'no-check-method': command('--check-method', 'none', '-c', '400638133393'),
    'escapes': command('-e', '-t', 'Code128A', '-f', 'svg', '-o', '-', 'A\\x01\\t\\\\B'),
    'quiet-zone': command('--quiet-zone', '3', '-f', 'svg', '-o', '-', '400638133393'),
    'ratio': command('-r', '3', '-t', 'Code39', '-f', 'png', 'AB-12'),
    'long-code128': command('-t', 'Code128B', '-f', 'svg', ''.join(chr(32 + i % 95) for i in range(2000))),
    'pattern': command('-o', 'out/%05n-%s-%%.png', '400638133393'),
    'help': command('--help'),
    'types': command('--list-types'),
    'batch-pdf': batch(['--batch', '-', '-o', 'labels.pdf'], '400638133393\nabc\n978014300723+51299\n\r\n'),
    'batch-lines': batch(['-c', '--batch', '-', '-o', 'codes.txt'], '400638133393\n590123412345\n978014300723\n'),
    'batch-info-escapes': batch(['-e', '-f', 'info', '-t', 'Code128B', '--batch', '-'], 'a\\tb\n\\x\nc\\\\\n'),
    'batch-files': batch(['-t', 'Code128B', '--batch', '-', '-o', 'out/%s.svg'], 'a/b\n..\nx y\n'),
    'batch-long-line': batch(['--batch', '-', '-f', 'lines'], '1' * 5000 + '\n400638133393'),
}


def main():
    out = os.path.join(HERE, 'corpus-barcode')
    os.makedirs(out, exist_ok=True)
    for name, data in {**SYMBOLS, **TRICKY}.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
    out = os.path.join(HERE, 'corpus-cli')
    os.makedirs(out, exist_ok=True)
    for name, data in CLI.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
