#!/usr/bin/env python3
"""Reads an X window dump (the output of `xwd -root -silent`) and says what part of it shows.

    xwd_probe.py stats DUMP [--crop X,Y,W,H] [--against OTHER] [--png OUT]

prints one JSON object: the size of the region, its mean and spread of luminance (0..255), the share of
near-black pixels, and with --against the mean absolute difference per channel from the same region of
another dump. --png writes the region as a PNG, to be looked at.
"""
import argparse
import json
import struct
import sys
import zlib


class Dump:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if len(data) < 100:
            raise ValueError(f"{path}: not an X window dump ({len(data)} bytes)")
        fields = struct.unpack(">25I", data[:100])
        (header_size, version, fmt, depth, width, height, _xoff, byte_order, _unit, _bit_order, _pad, bpp,
         bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_rgb, _entries, ncolors) = fields[:20]
        if version != 7 or fmt != 2:
            raise ValueError(f"{path}: version {version}, format {fmt}: only ZPixmap dumps are read")
        if bpp not in (24, 32) or depth not in (24, 32):
            raise ValueError(f"{path}: {bpp} bits per pixel at depth {depth}: only true colour is read")
        start = header_size + ncolors * 12
        if len(data) < start + bytes_per_line * height:
            raise ValueError(f"{path}: truncated")
        self.width, self.height = width, height
        self.stride = bytes_per_line
        self.step = bpp // 8
        self.pixels = data[start:start + bytes_per_line * height]
        # Byte offset of each channel within a pixel, from its mask and the dump's byte order.
        def offset(mask):
            shift = (mask & -mask).bit_length() - 1
            byte = shift // 8
            return byte if byte_order == 0 else self.step - 1 - byte
        self.offsets = (offset(red_mask), offset(green_mask), offset(blue_mask))

    def region(self, crop):
        x, y, w, h = crop if crop else (0, 0, self.width, self.height)
        x, y = max(0, x), max(0, y)
        w, h = min(w, self.width - x), min(h, self.height - y)
        if w <= 0 or h <= 0:
            raise ValueError(f"crop {crop} lies outside the {self.width}x{self.height} dump")
        rows = []
        for row in range(y, y + h):
            line = self.pixels[row * self.stride + x * self.step:row * self.stride + (x + w) * self.step]
            rows.append(tuple(line[o::self.step] for o in self.offsets))
        return w, h, rows


def stats(w, h, rows):
    total = 0
    total_sq = 0
    dark = 0
    for r, g, b in rows:
        for lum in map(lambda rr, gg, bb: (rr * 299 + gg * 587 + bb * 114) // 1000, r, g, b):
            total += lum
            total_sq += lum * lum
            dark += lum < 16
    n = w * h
    mean = total / n
    return {"width": w, "height": h, "mean": round(mean, 2),
            "spread": round(max(0.0, total_sq / n - mean * mean) ** 0.5, 2), "dark": round(dark / n, 4)}


def difference(a, b):
    total = 0
    for (ar, ag, ab), (br, bg, bb) in zip(a, b):
        for x, y in ((ar, br), (ag, bg), (ab, bb)):
            total += sum(map(lambda p, q: abs(p - q), x, y))
    return total


def write_png(path, w, h, rows):
    raw = bytearray()
    for r, g, b in rows:
        line = bytearray(w * 3)
        line[0::3], line[1::3], line[2::3] = r, g, b
        raw += b"\0" + line

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=["stats"])
    parser.add_argument("dump")
    parser.add_argument("--crop", type=lambda s: tuple(int(v) for v in s.split(",")))
    parser.add_argument("--against")
    parser.add_argument("--png")
    args = parser.parse_args()
    try:
        w, h, rows = Dump(args.dump).region(args.crop)
        result = stats(w, h, rows)
        if args.against:
            ow, oh, other = Dump(args.against).region(args.crop)
            if (ow, oh) != (w, h):
                raise ValueError(f"{args.against}: region {ow}x{oh}, not {w}x{h}")
            result["diff"] = round(difference(rows, other) / (w * h * 3), 2)
        if args.png:
            write_png(args.png, w, h, rows)
    except (OSError, ValueError) as e:
        print(f"xwd_probe: {e}", file=sys.stderr)
        return 1
    print(json.dumps(result))
    return 0


if __name__ == "__main__":
    sys.exit(main())
