#!/usr/bin/python3
"""Writes the editor's source pictures, assets/Quorvel/Pictures/<Name>.png, from the pixel maps below.

A picture is drawn top row first, one character per pixel; its legend maps each character to an
RGBA color written "#RRGGBBAA", and '.' is always a fully transparent pixel. The files are 8-bit
RGBA PNGs without interlacing or extra chunks, so running the tool again gives the same bytes.

  make_pictures.py                  write every picture
  make_pictures.py --check          write nothing; exit 1 when a PNG on disk is not what the tool
                                    would write, or does not decode back to its pixel map
  make_pictures.py --sheet FILE     also write a contact sheet of all pictures (--scale N, default 12)

Standard library only; run it with /usr/bin/python3 from anywhere.
"""

import argparse
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PICTURES_DIR = os.path.join(ROOT, "assets", "Quorvel", "Pictures")

MIN_SIZE, MAX_SIZE = 10, 20  # the editor's grid holds up to 20 x 20 blocks
MIN_COLORS, MAX_COLORS = 3, 8
TRANSPARENT = "."
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# One outline shared by most pictures: a soft dark plum reads better on pastels than black.
OUTLINE = "#4A3A55FF"

PICTURES = [
    dict(
        name="Heart",
        legend={"K": OUTLINE, "P": "#FF8DB9FF", "L": "#FFC6DCFF", "W": "#FFFFFFFF"},
        picture="""
            ..KKK...KKK..
            .KPPPK.KPPPK.
            KPWWPPKPPPPPK
            KPWLPPPPPPPPK
            KPLPPPPPPPPPK
            KPPPPPPPPPPPK
            .KPPPPPPPPPK.
            ..KPPPPPPPK..
            ...KPPPPPK...
            ....KPPPK....
            .....KPK.....
            ......K......
        """),
    dict(
        name="Duck",
        legend={"K": OUTLINE, "Y": "#FFE56BFF", "L": "#F7C948FF", "O": "#FF9F45FF", "W": "#FFFFFFFF"},
        picture="""
            ....KKKK........
            ...KYYYYK.......
            ..KYYYYYYK......
            ..KYKWYYYK......
            KKKYKKYYYK......
            KOOOYYYYYK......
            .KOOKYYYK...KK..
            ..KKYYYYYKKKYK..
            ..KYYYYYYYYYYK..
            .KYYYYLLLLYYYK..
            .KYYYYYLLLYYYK..
            .KYYYYYYYYYYK...
            ..KKYYYYYYYKK...
            ....KKKKKKK.....
        """),
    dict(
        name="Strawberry",
        legend={"K": OUTLINE, "G": "#7BD66BFF", "R": "#FF6F7FFF", "Y": "#FFF2A8FF", "W": "#FFD3DAFF"},
        picture="""
            .....GG.....
            ..GG.GG.GG..
            ...GGGGGG...
            .KKGGGGGGKK.
            KRRRGRRGRRRK
            KRYRRRRRRYRK
            KWRRRYRRRRRK
            KRYRRRRRYRRK
            .KRRRYRRRRK.
            .KRRRRRRYRK.
            ..KRYRRRRK..
            ...KRRRYK...
            ....KRRK....
            .....KK.....
        """),
    dict(
        name="Cat",
        legend={"K": OUTLINE, "F": "#C9BDF2FF", "P": "#FFA8C8FF", "W": "#FFFFFFFF"},
        picture="""
            .KK..........KK.
            .KFK........KFK.
            .KPFK......KFPK.
            .KPPFKKKKKKFPPK.
            .KFFFFFFFFFFFFK.
            KFFFFFFFFFFFFFFK
            KFFWKFFFFFFWKFFK
            KFFKKFFFFFFKKFFK
            KFFFFFFFFFFFFFFK
            KFFFFFFPPFFFFFFK
            KPPFFFKFFKFFFPPK
            .KFFFFFKKFFFFFK.
            ..KFFFFFFFFFFK..
            ...KKKKKKKKKK...
        """),
    dict(
        name="Rainbow",
        legend={"R": "#FF8A8AFF", "O": "#FFBB73FF", "Y": "#FFE883FF", "G": "#9BE59BFF",
                "B": "#8ECBFFFF", "V": "#C8A6FFFF", "W": "#FFFFFFFF", "C": "#DCE8F5FF"},
        picture="""
            .......RRRRRR.......
            .....RROOOOOORR.....
            ....ROOYYYYYYOOR....
            ...ROYYGGGGGGYYOR...
            ..ROYGGBBBBBBGGYOR..
            ..ROYGBBVVVVBBGYOR..
            .ROYGBVV....VVBGYOR.
            .ROYGBV......VBGYOR.
            .RWWWBV......VBWWWR.
            WWWWWWW......WWWWWWW
            WWWWWWWW....WWWWWWWW
            .CCCCCC......CCCCCC.
        """),
    dict(
        name="Mushroom",
        legend={"K": OUTLINE, "R": "#FF7B8CFF", "W": "#FFFFFFFF", "S": "#FFF0D4FF", "P": "#FFB3C6FF"},
        picture="""
            .....KKKK.....
            ...KKRRRRKK...
            ..KRRWWRRRRK..
            .KRRWWWWRRWWK.
            .KRRRWWRRRWWK.
            KRWWRRRRRRRRRK
            KWWWRRRRWWRRRK
            KRWRRRRWWWWRRK
            .KKKKKKKKKKKK.
            ...KSSSSSSK...
            ...KSKSSKSK...
            ...KPSSSSPK...
            ...KSSSSSSK...
            ....KKKKKK....
        """),
    dict(
        name="Fish",
        legend={"K": OUTLINE, "A": "#7FDCE6FF", "L": "#C4F3F2FF", "P": "#FF9CC2FF", "W": "#FFFFFFFF"},
        picture="""
            ......KKKK......
            .....KPPPPK.....
            ....KAAAAAAKK...
            KK.KAAAAAAAAAK..
            KPKAAAAAAAAWKAK.
            KPPKAAAAAAAKKAAK
            KPPKALLAAAAAAAAK
            KPKALLLLLAAAAKK.
            KK.KLLLLLLLLKK..
            ....KKLLPPKK....
            ......KPPK......
            .......KK.......
        """),
    dict(
        name="Flower",
        legend={"K": OUTLINE, "V": "#C9A7FFFF", "Y": "#FFD966FF", "O": "#F5B041FF", "G": "#7DD67DFF"},
        picture="""
            ....KKKKK....
            ...KVVVVVK...
            .KKKVVVVVKKK.
            KVVVKVVVKVVVK
            KVVVVKKKVVVVK
            KVVVKYYYKVVVK
            .KVVKYOYKVVK.
            KVVVKYYYKVVVK
            KVVVVKKKVVVVK
            KVVVKVVVKVVVK
            .KKKVVVVVKKK.
            ...KVVVVVK...
            ....KKGKK....
            .....KGK.....
            ..KKKKGK.....
            .KGGGKGK.KKK.
            ..KKGGGKKGGGK
            .....KGGGKKK.
            .....KGK.....
        """),
    dict(
        name="Star",
        legend={"K": OUTLINE, "Y": "#FFE066FF", "W": "#FFFBE0FF", "P": "#FFAAC4FF"},
        picture="""
            .......K.......
            ......KYK......
            .....KYYYK.....
            .....KYWYK.....
            KKKKKYYWYYKKKKK
            KYYYYYYYYYYYYYK
            .KYYYYYYYYYYYK.
            ..KYYKYYYKYYK..
            ...KYKYYYKYK...
            ...KPYYKYYPK...
            ..KYYYYYYYYYK..
            ..KYYYYKYYYYK..
            .KYYYYK.KYYYYK.
            .KYYKK...KKYYK.
            .KKK.......KKK.
        """),
    dict(
        name="House",
        legend={"K": OUTLINE, "R": "#FF8A80FF", "C": "#FFF3D6FF", "B": "#9AD4FFFF", "N": "#D9A066FF",
                "Y": "#FFE066FF", "G": "#8EDC7AFF"},
        picture="""
            .......KK..KKK..
            ......KRRK.KNK..
            .....KRRRRKKNK..
            ....KRRRRRRKNK..
            ...KRRRRRRRRKK..
            ..KRRRRRRRRRRK..
            .KRRRRRRRRRRRRK.
            KRRRRRRRRRRRRRRK
            KKKKKKKKKKKKKKKK
            KCCCCCCCCCCCCCCK
            KCCKKKKCCKKKKCCK
            KCCKBBKCCKNNKCCK
            KCCKBBKCCKNNKCCK
            KCCKKKKCCKNYKCCK
            KCCCCCCCCKNNKCCK
            GGGGGGGGGGGGGGGG
        """),
    dict(
        name="IceCream",
        legend={"K": OUTLINE, "R": "#FF5A6EFF", "P": "#FFA8C8FF", "M": "#A8F0D0FF", "W": "#FFFFFFFF",
                "T": "#F4C27AFF", "O": "#D9A05BFF"},
        picture="""
            .....KK...
            ....KRRK..
            ....KRWK..
            ..KKKKKKK.
            .KPPPPPPPK
            KPWPPPPPPK
            KPPPPPPPPK
            KKPPKKPPKK
            KMKKMMKKMK
            KMWMMMMMMK
            KMMMMMMMMK
            KKKKKKKKKK
            .KTOTTOTK.
            .KOTTOTTK.
            ..KTOTTK..
            ..KOTTOK..
            ...KTOK...
            ...KOTK...
            ....KK....
        """),
    dict(
        name="Meadow",
        legend={"S": "#A8DDFFFF", "L": "#D2EFFFFF", "Y": "#FFE066FF", "W": "#FFFFFFFF", "G": "#8EDC7AFF",
                "D": "#6CC46AFF", "P": "#FF9EC8FF", "N": "#F2D49BFF"},
        picture="""
            SSSSSSSSSSSSSSSSSSSS
            SSSSSSSSSSSSSSSYYYSS
            SSWWSSSSSSSSSSYYYYYS
            SWWWWSSSSSSSSSYYYYYS
            WWWWWWSSSSSSSSYYYYYS
            SSSSSSSSSSWWSSSYYYSS
            LLLLLLLLLWWWWLLLLLLL
            LLLLLDDDLLLLLLLLLLLL
            LLLDDDDDDDLLLLLGGGLL
            LDDDDDDDDDDDGGGGGGGG
            DDDDDDDDDGGGGGGGGGGG
            GGPGGGGGGGNNGGGPGGGG
            GGGGGPGGGNNNNGGGGGPG
            GPGGGGGGNNNNNNGGGGGG
        """),
]


def parse_picture(design):
    """The picture's rows, checked: equal lengths, sizes and colors in range, every character known."""
    name = design["name"]
    rows = [line.strip() for line in design["picture"].strip().splitlines()]
    width, height = len(rows[0]), len(rows)
    if any(len(row) != width for row in rows):
        sys.exit("%s: picture rows differ in length" % name)
    if not (MIN_SIZE <= width <= MAX_SIZE and MIN_SIZE <= height <= MAX_SIZE):
        sys.exit("%s: %d x %d is outside %d to %d" % (name, width, height, MIN_SIZE, MAX_SIZE))
    legend = design["legend"]
    if TRANSPARENT in legend:
        sys.exit("%s: '%s' is the transparent pixel and cannot be in the legend" % (name, TRANSPARENT))
    used = set("".join(rows)) - {TRANSPARENT}
    unknown = used - set(legend)
    if unknown:
        sys.exit("%s: characters without a color: %s" % (name, "".join(sorted(unknown))))
    unused = set(legend) - used
    if unused:
        sys.exit("%s: legend colors never drawn: %s" % (name, "".join(sorted(unused))))
    colors = {parse_color(name, legend[char]) for char in used}
    if not MIN_COLORS <= len(colors) <= MAX_COLORS:
        sys.exit("%s: %d colors, not %d to %d" % (name, len(colors), MIN_COLORS, MAX_COLORS))
    return rows


def parse_color(name, text):
    if len(text) != 9 or text[0] != "#":
        sys.exit("%s: color %r is not #RRGGBBAA" % (name, text))
    try:
        return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5, 7))
    except ValueError:
        sys.exit("%s: color %r is not #RRGGBBAA" % (name, text))


def picture_pixels(design):
    """The picture as rows of RGBA tuples, top row first."""
    rows = parse_picture(design)
    colors = {char: parse_color(design["name"], text) for char, text in design["legend"].items()}
    colors[TRANSPARENT] = (0, 0, 0, 0)
    return [[colors[char] for char in row] for row in rows]


def encode_png(pixels):
    """An 8-bit RGBA, non-interlaced PNG of the rows of RGBA tuples: IHDR, one IDAT, IEND."""
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter type None: the files are tiny, and the bytes stay easy to predict
        for pixel in row:
            raw.extend(pixel)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


class PngError(Exception):
    pass


def decode_png(data):
    """Reads an 8-bit RGBA, non-interlaced PNG back into (width, height, rows of RGBA tuples).
    Any other kind of PNG, a bad checksum or a truncated file raises PngError."""
    if not data.startswith(PNG_SIGNATURE):
        raise PngError("not a PNG file")
    pos, header, idat, ended = len(PNG_SIGNATURE), None, bytearray(), False
    while pos < len(data):
        if pos + 12 > len(data):
            raise PngError("truncated chunk at byte %d" % pos)
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            raise PngError("truncated %s chunk" % kind.decode("latin-1"))
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if crc != zlib.crc32(kind + body):
            raise PngError("bad checksum in %s chunk" % kind.decode("latin-1"))
        pos += 12 + length
        if header is None and kind != b"IHDR":
            raise PngError("first chunk is %s, not IHDR" % kind.decode("latin-1"))
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            ended = True
            break
    if header is None or not ended:
        raise PngError("missing IHDR or IEND chunk")
    if pos != len(data):
        raise PngError("bytes after IEND")
    width, height, depth, color_type, compression, filter_method, interlace = header
    if (depth, color_type, compression, filter_method, interlace) != (8, 6, 0, 0, 0):
        raise PngError("not 8-bit non-interlaced RGBA (depth %d, color type %d, interlace %d)" %
                       (depth, color_type, interlace))
    if width == 0 or height == 0:
        raise PngError("empty image")
    try:
        raw = zlib.decompress(bytes(idat))
    except zlib.error as error:
        raise PngError("bad image data: %s" % error)
    stride = width * 4
    if len(raw) != height * (stride + 1):
        raise PngError("image data holds %d bytes, not %d" % (len(raw), height * (stride + 1)))
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        if kind > 4:
            raise PngError("unknown filter type %d in row %d" % (kind, y))
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if kind else 0):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            else:
                up_left = previous[i - 4] if i >= 4 else 0
                guess = left + up - up_left
                distances = (abs(guess - left), abs(guess - up), abs(guess - up_left))
                line[i] = (line[i] + (left, up, up_left)[distances.index(min(distances))]) & 0xFF
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return width, height, rows


def check_picture(design, path):
    """The problems of one PNG on disk against its pixel map; an empty list when it is as written."""
    pixels = picture_pixels(design)
    if not os.path.exists(path):
        return ["missing"]
    with open(path, "rb") as f:
        data = f.read()
    problems = []
    if data != encode_png(pixels):
        problems.append("differs from what the tool writes")
    try:
        width, height, decoded = decode_png(data)
    except PngError as error:
        return problems + ["does not decode: %s" % error]
    if (width, height) != (len(pixels[0]), len(pixels)):
        return problems + ["is %d x %d, not %d x %d" % (width, height, len(pixels[0]), len(pixels))]
    wrong = [(x, y) for y in range(height) for x in range(width) if decoded[y][x] != pixels[y][x]]
    if wrong:
        x, y = wrong[0]
        problems.append("%d pixels differ, first at x %d y %d: %s, not %s" % (
            len(wrong), x, y, format_color(decoded[y][x]), format_color(pixels[y][x])))
    return problems


def format_color(rgba):
    return "#%02X%02X%02X%02X" % rgba


def contact_sheet(scale, columns=4, gap=2):
    """All pictures side by side, each pixel drawn as scale x scale, over a checkerboard that shows
    the transparent pixels; every cell fits the largest picture."""
    cell = MAX_SIZE * scale + 2 * gap * scale
    count = len(PICTURES)
    rows = (count + columns - 1) // columns
    sheet = [[checker(x, y, scale) for x in range(columns * cell)] for y in range(rows * cell)]
    for index, design in enumerate(PICTURES):
        pixels = picture_pixels(design)
        height, width = len(pixels), len(pixels[0])
        left = (index % columns) * cell + (cell - width * scale) // 2
        top = (index // columns) * cell + (cell - height * scale) // 2
        for y in range(height * scale):
            for x in range(width * scale):
                r, g, b, a = pixels[y // scale][x // scale]
                under = sheet[top + y][left + x]
                sheet[top + y][left + x] = tuple(
                    (c * a + u * (255 - a)) // 255 for c, u in zip((r, g, b), under[:3])) + (255,)
    return sheet


def checker(x, y, scale):
    light = ((x // (scale * 2)) + (y // (scale * 2))) % 2 == 0
    return (236, 236, 240, 255) if light else (214, 214, 222, 255)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 when a PNG on disk is not what the tool would write")
    parser.add_argument("--sheet", metavar="FILE", help="also write a contact sheet of all pictures to FILE")
    parser.add_argument("--scale", type=int, default=12, help="pixel size on the contact sheet (default 12)")
    args = parser.parse_args()

    names = [design["name"] for design in PICTURES]
    if len(set(names)) != len(names):
        sys.exit("two pictures share a name")
    failed = False
    for design in PICTURES:
        pixels = picture_pixels(design)
        path = os.path.join(PICTURES_DIR, design["name"] + ".png")
        opaque = all(pixel[3] == 255 for row in pixels for pixel in row)
        colors = len({pixel for row in pixels for pixel in row if pixel[3] > 0})
        summary = "%-12s %2d x %-2d colors %d%s" % (
            design["name"], len(pixels[0]), len(pixels), colors, "  opaque" if opaque else "")
        if args.check:
            problems = check_picture(design, path)
            failed = failed or bool(problems)
            print("%s  %s" % (summary, "; ".join(problems) if problems else "ok"))
        else:
            os.makedirs(PICTURES_DIR, exist_ok=True)
            with open(path, "wb") as f:
                f.write(encode_png(pixels))
            print(summary)
    if args.check and os.path.isdir(PICTURES_DIR):
        strays = sorted(set(os.listdir(PICTURES_DIR)) - {name + ".png" for name in names})
        for stray in strays:
            print("note: %s is not made by this tool" % stray)
    if args.sheet:
        if args.scale < 1:
            sys.exit("--scale must be at least 1")
        with open(args.sheet, "wb") as f:
            f.write(encode_png(contact_sheet(args.scale)))
    if failed:
        print("pictures differ from their maps: run tools/pictures/make_pictures.py and commit the result")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
