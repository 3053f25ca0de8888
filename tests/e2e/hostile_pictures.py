"""Pictures that no lookup service should send, made here byte by byte, for the e2e service.

Each is what the picture request after its serial gets (HOSTILE_PICTURES: serial -> bytes).
The GIF and the PNG show the same 40 x 30 flag: the left half red, the right half blue
(tests/e2e/e2e_test.cpp draws it to compare).
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE_JPEG = os.path.join(HERE, "..", "..", "tools", "sample_service", "devimages",
                           "iphone%204_black.jpg")

FLAG_WIDTH, FLAG_HEIGHT = 40, 30
RED, BLUE = (255, 0, 0), (0, 0, 255)


def flag_pixel(x, _y):
    return RED if x < FLAG_WIDTH // 2 else BLUE


def sample_jpeg():
    with open(SAMPLE_JPEG, "rb") as f:
        return f.read()


def truncated_jpeg():
    """The first third of a good JPEG: its headers and a part of its scan."""
    data = sample_jpeg()
    return data[:len(data) // 3]


def jpeg_announcing(width, height):
    """A good JPEG whose frame header announces another size (the scan stays as it was)."""
    data = bytearray(sample_jpeg())
    i = 2
    while i + 4 <= len(data):
        marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            struct.pack_into(">HH", data, i + 5, height, width)
            return bytes(data)
        i += 2 + length
    raise ValueError("no frame header in " + SAMPLE_JPEG)


def absurd_bmp():
    """A "BM" file header and an information header claiming 2^31-1 pixels each way, 24 bits per
    pixel, and a file of 4 GB, followed by a handful of pixel bytes."""
    info = struct.pack("<IiiHHIIiiII", 40, 0x7FFFFFFF, 0x7FFFFFFF, 1, 24, 0, 0xFFFFFFF0, 3780,
                       3780, 0, 0)
    header = b"BM" + struct.pack("<IHHI", 0xFFFFFFFF, 0, 0, 14 + len(info))
    return header + info + bytes(16)


def gif():
    """GIF89a with a two-colour table; every pixel is an LZW code of its own, with a clear code
    every 100 pixels so that the code width stays small."""
    palette = [RED, BLUE]
    indices = [palette.index(flag_pixel(x, y)) for y in range(FLAG_HEIGHT)
               for x in range(FLAG_WIDTH)]
    min_code_size = 2  # the smallest the format allows
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    codes = []
    for i, index in enumerate(indices):
        if i % 100 == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    # The width the decoder expects: 3 bits after a clear, one more each time its table (which
    # gains an entry for every code but the first after a clear) reaches the next power of two.
    bits, acc, out = 0, 0, bytearray()
    width, next_code = min_code_size + 1, end + 1
    first_after_clear = True
    for code in codes:
        acc |= code << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
        if code == clear:
            width, next_code, first_after_clear = min_code_size + 1, end + 1, True
        elif code != end:
            if not first_after_clear:
                next_code += 1  # the decoder adds an entry for every code after the first
                if next_code == (1 << width) and width < 12:
                    width += 1
            first_after_clear = False
    if bits:
        out.append(acc & 0xFF)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    table = bytes(c for colour in palette for c in colour)
    return (b"GIF89a" + struct.pack("<HHBBB", FLAG_WIDTH, FLAG_HEIGHT, 0x80, 0, 0) + table +
            b"\x2c" + struct.pack("<HHHHB", 0, 0, FLAG_WIDTH, FLAG_HEIGHT, 0) +
            bytes([min_code_size]) + bytes(blocks) + b"\x00\x3b")


def png():
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    rows = b"".join(b"\x00" + b"".join(bytes(flag_pixel(x, y)) for x in range(FLAG_WIDTH))
                    for y in range(FLAG_HEIGHT))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", FLAG_WIDTH, FLAG_HEIGHT, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


HOSTILE_PICTURES = {
    "E2ETRUNCATEDJPEG": truncated_jpeg(),
    "E2EEMPTYPICTURE": b"",
    "E2EHUGEJPEG": jpeg_announcing(30000, 30000),
    "E2EABSURDBMP": absurd_bmp(),
    "E2EGIFPICTURE": gif(),
    "E2EPNGPICTURE": png(),
}
