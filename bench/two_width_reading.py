#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How often degraded pictures of two-width symbols read, ours at the
exporter's own N and at N = 2, 2.5 and 3, against Zint's symbol for the same
data, all at the standard layout's height.

Each picture (X = 2 pixels) is blurred (Gaussian sigma in pixels), its ink
spread (the blurred picture thresholded below the middle grey, so bars
grow) and turned, every combination; zbarimg and ZXingReader each read it,
and a read counts when it gives the data. Prints a Markdown table: reads
out of the pictures (two data strings a symbology), per decoder. Pure Python
(no image libraries), JOBS processes (default 4): a few minutes. Figures, no
assertions.

    bench/two_width_reading.py [EXPORTER]   (default build/cli/qelvo-barcode-cli)
"""
import math, multiprocessing, os, struct, subprocess, sys, tempfile, zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLI = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/cli/qelvo-barcode-cli")

SYMBOLS = [  # our type, Zint's, data, what a decoder gives
    ("Code39", "CODE39", "ABC-1234", ["ABC-1234"]),
    ("Code39", "CODE39", "QELVO 39", ["QELVO 39"]),
    ("ITF", "C25INTER", "1234567890", ["1234567890"]),
    ("ITF", "C25INTER", "90817263", ["90817263"]),
    ("Codabar", "CODABAR", "A40156B", ["A40156B", "40156"]),
    ("Codabar", "CODABAR", "C3141592D", ["C3141592D", "3141592"]),
]
BLURS = [0.0, 0.7, 1.0, 1.3]        # sigma, pixels (X = 2)
SPREADS = [0.5, 0.35]          # threshold of the blurred picture: 0.5 none, lower grows the bars
TURNS = [0.0, 5.0, 10.0, 15.0, 20.0]       # degrees


def read_png(path):
    data = open(path, "rb").read()
    at, idat, plte = 8, b"", None
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        at += 12 + n
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        elif kind == b"PLTE":
            plte = body
    chans = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    bpp = max(1, chans * depth // 8)
    stride = (w * chans * depth + 7) // 8
    raw = zlib.decompress(idat)
    prev = bytearray(stride)
    rows, p = [], 0
    for _ in range(h):
        f = raw[p]
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if depth < 8:
            vals = [(line[(x * depth) // 8] >> (8 - depth - (x * depth) % 8)) & ((1 << depth) - 1) for x in range(w)]
            if ctype == 0:
                vals = [v * 255 // ((1 << depth) - 1) for v in vals]
        else:
            vals = list(line[::bpp]) if ctype != 3 else list(line)
        if ctype == 3:
            vals = [plte[3 * v] for v in vals]
        rows.append([v / 255.0 for v in vals])
    return rows


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(max(0, min(255, int(v * 255 + 0.5))) for v in r) for r in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def blur(rows, sigma):
    if sigma <= 0:
        return rows
    r = int(math.ceil(3 * sigma))
    k = [math.exp(-(i * i) / (2 * sigma * sigma)) for i in range(-r, r + 1)]
    s = sum(k)
    k = [v / s for v in k]
    def pass1(rs):
        out = []
        for row in rs:
            n = len(row)
            out.append([sum(k[j] * row[min(n - 1, max(0, x + j - r))] for j in range(len(k))) for x in range(n)])
        return out
    t = pass1(rows)
    t = [list(c) for c in zip(*t)]
    t = pass1(t)
    return [list(c) for c in zip(*t)]


def spread(rows, level):
    if level >= 0.5:
        return rows
    return [[0.0 if v < 1 - level else 1.0 for v in row] for row in rows]


def turn(rows, degrees):
    if degrees == 0:
        return rows
    h, w = len(rows), len(rows[0])
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)
    W = int(abs(w * ca) + abs(h * sa)) + 2
    H = int(abs(w * sa) + abs(h * ca)) + 2
    cx, cy, CX, CY = w / 2, h / 2, W / 2, H / 2
    out = []
    for Y in range(H):
        row = []
        for X in range(W):
            x = (X - CX) * ca + (Y - CY) * sa + cx
            y = -(X - CX) * sa + (Y - CY) * ca + cy
            x0, y0 = int(math.floor(x)), int(math.floor(y))
            fx, fy = x - x0, y - y0
            def at(i, j):
                return rows[j][i] if 0 <= i < w and 0 <= j < h else 1.0
            row.append((at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
                       (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy)
        out.append(row)
    return out


def pad(rows, margin=20):
    w = len(rows[0]) + 2 * margin
    blank = [1.0] * w
    return [blank] * margin + [[1.0] * margin + r + [1.0] * margin for r in rows] + [blank] * margin


def reads(path, wanted):
    z = subprocess.run(["zbarimg", "-q", "--raw", "--nodbus", path], capture_output=True, text=True).stdout.split()
    x = subprocess.run(["ZXingReader", path], capture_output=True, text=True).stdout
    texts = [l.split('"')[1] for l in x.splitlines() if l.startswith("Text:") and '"' in l]
    return any(t in wanted for t in z), any(t in wanted for t in texts)


def grade(job):
    """Reads of one picture's degradations: (zbar, zxing, total)."""
    path, wanted = job
    base = read_png(path)
    work = tempfile.mkdtemp()
    total = zb = zx = 0
    for b in BLURS:
        blurred = blur(base, b)
        for s in SPREADS:
            inked = spread(blurred, s)
            for t in TURNS:
                out = os.path.join(work, "d.png")
                write_png(out, pad(turn(inked, t)))
                a, c = reads(out, wanted)
                total += 1
                zb += a
                zx += c
    return zb, zx, total


def main():
    work = tempfile.mkdtemp()
    jobs, rows = [], {}
    for ours, zint, data, wanted in SYMBOLS:
        # At the standard layout's height (50 X, as Zint's); the exporter's
        # own N without -r, then 2, 2.5 and 3.
        for n in ("default", "2", "2.5", "3"):
            path = os.path.join(work, f"q-{ours}-{n}-{data}.png")
            ratio = [] if n == "default" else ["-r", n]
            subprocess.run([CLI, "-t", ours, "-m", "2", *ratio, "--show", "none", "-o", path, data], check=True)
            jobs.append(((ours, "ours", n), (path, wanted)))
        path = os.path.join(work, f"z-{ours}-{data}.png")
        subprocess.run(["zint", "-b", zint, "--notext", "--quietzones", "-d", data, "-o", path], check=True,
                       capture_output=True)
        jobs.append(((ours, "Zint", "its own"), (path, wanted)))
    with multiprocessing.Pool(int(os.environ.get("JOBS", "4"))) as pool:
        for key, result in zip([k for k, _ in jobs], pool.map(grade, [j for _, j in jobs])):
            sums = rows.setdefault(key, [0, 0, 0])
            for i in range(3):
                sums[i] += result[i]
    print("| symbol | drawn by | N | zbar | zxing-cpp |")
    print("|---|---|---|---|---|")
    for (ours, who, n), (zb, zx, total) in rows.items():
        print(f"| {ours} | {who} | {n} | {zb}/{total} | {zx}/{total} |", flush=True)


if __name__ == "__main__":
    main()
