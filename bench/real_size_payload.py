#!/usr/bin/env python3
"""Builds a real-size payload archive for the benchmark: the stand-in
payload's members (the same bytes, times and order) followed by generated
members of the kinds a viewer release is made of, program code (plug-in
libraries) and images (skins), until the archive has the asked compressed
size. Generated at benchmark time, never stored; the same stand-in archive
and size give the same bytes.

    real_size_payload.py --zip payload.zip --megabytes 6 --out payload-6mb.zip

Program code: a token stream with the statistics of machine code (a few
hundred opcode-like byte strings in Zipf frequencies, recurring multi-token
idioms, 32-bit immediates and addresses that rarely repeat); deflate at
level 9 keeps about 45 % of it, as it keeps 40-45 % of real 64-bit
libraries. Images: PNG files whose pixel data is already deflated, so that
the archive's own deflate gains next to nothing, as with real PNG and JPEG
files.
"""
import argparse
import os
import random
import struct
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
from make_payload import DOCUMENT_TIME, RELEASE_TIME, write_archive  # noqa: E402

# Generated members, taken in turn until the archive is full: (name pattern,
# kind, size in bytes: uncompressed for code, of the PNG file for images).
# About 60 % of the compressed bytes are code, 40 % images.
MEMBER_CYCLE = [
    ("Plugins/Formats%02d.dll", "code", 1800000),
    ("Skins/Photo%02d.png", "image", 420000),
    ("Plugins/Filters%02d.dll", "code", 650000),
    ("Skins/Panel%02d.png", "image", 150000),
    ("Plugins/Codec%02d.dll", "code", 260000),
    ("Skins/Icon%02d.png", "image", 40000),
    ("Plugins/Tool%02d.dll", "code", 90000),
]
CODE_RATIO = 0.45   # compressed / uncompressed, for sizing the last member
IMAGE_RATIO = 1.0


class CodeModel:
    """Machine-code-like bytes from a fixed seed."""

    def __init__(self):
        rng = random.Random("glimmora bench code model")
        ops = [rng.randbytes(rng.choice([1, 1, 2, 2, 2, 3, 3, 4, 5, 6])) for _ in range(600)]
        idioms = [b"".join(rng.choices(ops[:64], k=rng.randint(4, 30))) for _ in range(300)]
        immediates = [rng.randbytes(4) for _ in range(100000)]
        weights = [1.0 / (i + 4) ** 1.1 for i in range(len(ops))]
        total = sum(weights)
        weights += [total * 0.1 / len(idioms)] * len(idioms)
        weights += [total * 0.3 / len(immediates)] * len(immediates)
        self.tokens = ops + idioms + immediates
        self.cumulative = []
        running = 0.0
        for w in weights:
            running += w
            self.cumulative.append(running)

    def generate(self, rng, size):
        out = bytearray()
        while len(out) < size:
            out += b"".join(rng.choices(self.tokens, cum_weights=self.cumulative, k=65536))
        return bytes(out[:size])


def png(rng, file_size):
    """A PNG of about file_size bytes: noisy photo-like RGB rows, deflated."""
    width = 512
    raw_rows = max(1, int(file_size / 0.62) // (width * 3 + 1))
    noise = rng.randbytes(raw_rows * width * 3).translate(bytes((b & 0x3F) + 0x60 for b in range(256)))
    row_bytes = width * 3
    raw = b"".join(b"\x01" + noise[y * row_bytes:(y + 1) * row_bytes] for y in range(raw_rows))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, raw_rows, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6))
            + chunk(b"IEND", b""))


def deflated_size(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return len(packer.compress(data) + packer.flush())


def generated_members(budget):
    """(name, data) of the generated members whose deflated sizes add up to
    about budget bytes."""
    model = CodeModel()
    members = []
    used = 0
    turn = 0
    while used < budget:
        pattern, kind, size = MEMBER_CYCLE[turn % len(MEMBER_CYCLE)]
        name = pattern % (turn // len(MEMBER_CYCLE) + 1)
        rng = random.Random("glimmora bench member " + name)
        remaining = (budget - used) / (CODE_RATIO if kind == "code" else IMAGE_RATIO)
        size = int(min(size, max(remaining, 4096)))
        data = model.generate(rng, size) if kind == "code" else png(rng, size)
        members.append((name, data))
        used += deflated_size(data) + 2 * (len(name) + 46)
        turn += 1
    return members


def build(stand_in, megabytes, out):
    target = int(megabytes * 1000 * 1000)
    entries = []
    with zipfile.ZipFile(stand_in) as archive:
        for info in archive.infolist():
            data = None if info.filename.endswith("/") else archive.read(info)
            entries.append((info.filename, data, info.date_time))
    budget = target - os.path.getsize(stand_in)
    if budget <= 0:
        sys.exit("real_size_payload: %s is already %d bytes" % (stand_in, os.path.getsize(stand_in)))
    folders = {name for name, data, _ in entries if data is None}
    for name, data in generated_members(budget):
        folder = name.split("/")[0] + "/"
        if folder not in folders:
            entries.append((folder, None, RELEASE_TIME))
            folders.add(folder)
        entries.append((name, data, RELEASE_TIME if name.endswith(".dll") else DOCUMENT_TIME))
    write_archive(out, entries)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--zip", required=True, help="the stand-in payload archive")
    parser.add_argument("--megabytes", type=float, required=True, help="compressed size (10^6 bytes)")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    build(args.zip, args.megabytes, args.out)


if __name__ == "__main__":
    main()
