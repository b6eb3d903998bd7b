#!/usr/bin/env python3
"""Makes the resources of the resource test: a blob and an icon.

    make_test_resources.py --blob FILE --icon FILE

The blob holds 4099 bytes, byte i being (i * 7 + 3) % 251, the pattern
ResourcesTest.cpp checks. The icon holds two images: a 16 x 16 32-bit
bitmap (the classic form every Windows reads) and a 48 x 48 PNG (the form
of current icons), each a plain colour with a different value so that a test
can tell which one it got.
"""
import argparse
import struct
import zlib

BLOB_SIZE = 4099


def blob():
    return bytes((i * 7 + 3) % 251 for i in range(BLOB_SIZE))


def png(width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    row = b"\x00" + bytes(rgba) * width  # filter type 0, then the pixels
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height))
            + chunk(b"IEND", b""))


def dib(width, height, bgra):
    # The height counts the colour image and the transparency mask together.
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytes(bgra) * (width * height)
    mask_row = (width + 31) // 32 * 4
    return header + pixels + b"\x00" * (mask_row * height)


def icon(images):
    # images: (width, height, bytes); a width or height of 256 is written 0.
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, height, data in images:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, _, data in images)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--blob", required=True)
    parser.add_argument("--icon", required=True)
    args = parser.parse_args()
    with open(args.blob, "wb") as f:
        f.write(blob())
    with open(args.icon, "wb") as f:
        f.write(icon([(16, 16, dib(16, 16, (0x30, 0x20, 0x10, 0xFF))),
                      (48, 48, png(48, 48, (0x10, 0x80, 0xF0, 0xFF)))]))


if __name__ == "__main__":
    main()
