#!/usr/bin/env python3
"""Writes the shipped levels, assets/Quorvel/Resources/Levels/Level<N>.json, from the pixel
pictures below, and optionally a PNG preview of each (--preview DIR) or one sheet of them all
(--sheet FILE).

A picture is drawn top row first, one character per cell ('.' empty); its legend maps each
character to a color code (and, in levels with a palette, the code's color). Row 0 of a level
is the row nearest to the deck, so the last text row becomes row 0. Every color gets pigs
whose ammo adds up to its number of blocks (about `ammo` shots each, 12 when not given), dealt
over the deck columns in a shuffled order fixed by the level's seed. `bury` (0 to 1, 0 when not
given) draws the pigs whose blocks hide behind other colors towards the front of the deck: they
find little to shoot on their first lap and wait in a holding slot, which is what makes a level
hard to play without a plan. `holding` is the number of holding slots (5 when not given). The
difficulty each level ends up with is measured by tools/difficulty (README, "The shipped levels
and their difficulty"). Run from anywhere: python3 tools/make_levels.py
"""

import argparse
import json
import os
import random
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS_DIR = os.path.join(ROOT, "assets", "Quorvel", "Resources", "Levels")

# Built-in block colors of codes 1 to 4, for previews of levels without a palette.
BUILT_IN = {1: "#FF66B3FF", 2: "#3399FFFF", 3: "#00FF00FF", 4: "#FFEB04FF"}
# The game's board under the picture, and the sheet's background around the pictures.
BOARD = (128, 143, 168)
BACKGROUND = (158, 214, 153)

LEVELS = [
    dict(
        name="Heart", traces=6, columns=2, seed=1, palette=False,
        comment="// The first level: one pink heart with a blue shine.\n",
        legend={"P": (1, None), "B": (2, None)},
        picture="""
            .PP..PP.
            PBBPPPPP
            PBBPPPPP
            PPPPPPPP
            PPPPPPPP
            .PPPPPP.
            ..PPPP..
            ...PP...
        """),
    dict(
        name="Cherries", traces=5, columns=4, seed=16, holding=5,
        legend={"R": (1, "#D81B60FF"), "W": (2, "#FFFFFFFF"), "N": (3, "#6D4C41FF"), "G": (4, "#43A047FF")},
        picture="""
            ........GG..
            ......GGGG..
            .....NGG....
            .....N......
            ....N.N.....
            ...N...N....
            ..N.....N...
            .RRR...RRR..
            RRWRR.RRWRR.
            RRRRR.RRRRR.
            RRRRR.RRRRR.
            .RRR...RRR..
        """),
    dict(
        name="Star", traces=5, columns=3, seed=4,
        legend={"Y": (1, "#FFD600FF"), "B": (2, "#42A5F5FF")},
        picture="""
            .....Y.....
            .....Y.....
            ....YYY....
            YYYYYYYYYYY
            .YYYBBBYYY.
            ..YYBBBYY..
            ...YYYYY...
            ..YYYYYYY..
            ..YYY.YYY..
            .YYY...YYY.
            .YY.....YY.
        """),
    dict(
        name="Mushroom", traces=6, columns=2, seed=2, holding=4,
        legend={"R": (1, "#E53935FF"), "W": (2, "#FFFFFFFF"), "S": (3, "#F2D7A6FF")},
        picture="""
            ...RRRR...
            .RRWWRRRR.
            RRWWWWRWWR
            RRRWWRRWWR
            RWRRRRRRRR
            RRRRRRWWRR
            .RRRRRRRR.
            ...SSSS...
            ...SSSS...
            ..SSSSSS..
        """),
    dict(
        name="Apple", traces=5, columns=3, seed=6, holding=4,
        comment="// An apple with a leaf and a shine.\n",
        legend={"R": (1, "#D32F2FFF"), "G": (2, "#66BB6AFF"), "N": (3, "#795548FF"), "W": (4, "#FFEBEEFF")},
        picture="""
            .....N.GG.
            .....NGGG.
            ..RR.N.RR.
            .RRRRRRRRR
            RRWWRRRRRR
            RRWRRRRRRR
            RRRRRRRRRR
            RRRRRRRRRR
            .RRRRRRRRR
            ..RRRRRRR.
            ...RR.RR..
        """),
    dict(
        name="Duck", traces=4, columns=4, seed=13, holding=3,
        comment="// A yellow duck swimming left, its wing a shade darker.\n",
        legend={"Y": (1, "#FFD54FFF"), "L": (2, "#F9A825FF"), "O": (3, "#FB8C00FF"), "K": (4, "#212121FF"),
                "B": (5, "#29B6F6FF")},
        picture="""
            ...YYYY......
            ..YYYYYY.....
            ..YKYYYY.....
            OOOYYYYY.....
            .OOYYYY...Y..
            ...YYYYYYYYY.
            ..YYYYYYYYYY.
            ..YYYLLLLYYY.
            ..YYYYLLLYYY.
            ...YYYYYYYY..
            BBBBBBBBBBBBB
            .BBB.BBBB.BBB
        """),
    dict(
        name="Flower", traces=5, columns=3, seed=5, holding=3,
        legend={"P": (1, "#F06292FF"), "Y": (2, "#FFD54FFF"), "G": (3, "#43A047FF")},
        picture="""
            ....PPP....
            ..PPPPPPP..
            .PPPPPPPPP.
            .PPPYYYPPP.
            PPPYYYYYPPP
            .PPPYYYPPP.
            .PPPPPPPPP.
            ..PPPGPPP..
            .....G.....
            .GG..G..GG.
            GGGG.G.GGGG
            .GGGGGGGGG.
        """),
    dict(
        name="Tree", traces=4, columns=4, seed=9, holding=2, bury=0.6, ammo=14,
        legend={"G": (1, "#2E7D32FF"), "L": (2, "#81C784FF"), "R": (3, "#E53935FF"), "N": (4, "#5D4037FF")},
        picture="""
            ....GGGGG....
            ..GGGLLGGGG..
            .GGLLGGGRGGG.
            .GRGGGGGGGLG.
            GGGGGLGGGGGGG
            GGLGGGGRGGGRG
            GGGGRGGGGLGGG
            .GGGGGGGGGGG.
            .GLGGGRGGGGG.
            ..GGGGGGGGG..
            ....GNNNG....
            .....NNN.....
            .....NNN.....
            ...NNNNNNN...
        """),
    dict(
        name="House", traces=4, columns=4, seed=8, holding=2, bury=0.6, ammo=14,
        comment="/* A little house: the door and the windows are set into the wall. */\n",
        legend={"R": (1, "#C62828FF"), "Y": (2, "#FFE082FF"), "N": (3, "#6D4C41FF"),
                "B": (4, "#4FC3F7FF"), "S": (5, "#90A4AEFF")},
        picture="""
            ........SS..
            .....RR.SS..
            ....RRRRSS..
            ...RRRRRRR..
            ..RRRRRRRRR.
            .RRRRRRRRRRR
            ..YYYYYYYYY.
            ..YBBYYYBBY.
            ..YBBYYYBBY.
            ..YYYNNYYYY.
            ..YYYNNYYYY.
            ..YYYNNYYYY.
        """),
    dict(
        name="CatFace", traces=4, columns=3, seed=7, holding=3, bury=1.0, ammo=8,
        legend={"O": (1, "#FFA726FF"), "P": (2, "#F48FB1FF"), "G": (3, "#7CB342FF"), "K": (4, "#3E2723FF")},
        picture="""
            OO........OO
            OPO......OPO
            OPPO....OPPO
            OOOOOOOOOOOO
            OOOOOOOOOOOO
            OOGGOOOOGGOO
            OOGKOOOOGKOO
            OOOOOOOOOOOO
            KKKOOPPOOKKK
            OOOOOKKOOOOO
            .OOOKOOKOOO.
            ..OOOOOOOO..
        """),
    dict(
        name="Turtle", traces=4, columns=5, seed=18, holding=2, bury=1.0, ammo=8,
        legend={"D": (1, "#2E7D32FF"), "G": (2, "#81C784FF"), "Y": (3, "#FFF59DFF"), "L": (4, "#AED581FF"),
                "K": (5, "#212121FF")},
        picture="""
            ....DDDDDD......
            ...DGGDDGGD.....
            ..DGGGDDGGGD....
            .DDDDGGGDDDDD...
            .DGGDDDDDGGGD.LL
            .DGGGDGGDGGGDLLL
            DDDDDDDDDDDDDLKL
            .YYYYYYYYYYYYLLL
            ..LL.......LL...
            .LLL......LLL...
        """),
    dict(
        name="Umbrella", traces=4, columns=4, seed=17, holding=1, bury=0.6, ammo=8,
        comment="// A red and white umbrella in the rain.\n",
        legend={"R": (1, "#E53935FF"), "W": (2, "#FFFFFFFF"), "N": (3, "#5D4037FF"), "Y": (4, "#FFCA28FF"),
                "B": (5, "#1E88E5FF")},
        picture="""
            .B....Y....B.
            ...RRWWWRR...
            ..RRRWWWRRR..
            .RRRRWWWRRRR.
            RRRRRWWWRRRRR
            RRRRRWWWRRRRR
            R.RR.WWW.RR.R
            ......N......
            .B....N...B..
            ......N......
            ......N......
            ...N..N......
            ....NN...B...
        """),
    dict(
        name="Fish", traces=4, columns=3, seed=3, holding=2, bury=0.6, ammo=8,
        comment="/* A fish swimming left.\n   Its eye sits inside the body. */\n",
        legend={"O": (1, "#FF8C1AFF"), "W": (2, "#FFFFFFFF"), "K": (3, "#263238FF")},
        picture="""
            ...OOOO.......
            .OOOOWOOO...OO
            OOOOWWOOOO.OOO
            OKKOWWOOOOOOO.
            OKKOWWOOOOOO..
            OOOOWWOOOOOOO.
            OOOOWWOOOO.OOO
            .OOOOWOOO...OO
            ...OOOO.......
        """),
    dict(
        name="IceCream", traces=4, columns=4, seed=14, holding=2, bury=0.6, ammo=14,
        legend={"R": (1, "#E53935FF"), "P": (2, "#F48FB1FF"), "M": (3, "#80CBC4FF"), "N": (4, "#C68642FF"),
                "T": (5, "#F1D3A1FF")},
        picture="""
            ....RR....
            ....RR....
            ..PPPPPP..
            .PPPPPPPP.
            PPPPPPPPPP
            PPPPPPPPPP
            .MMMMMMMM.
            MMMMMMMMMM
            MMMMMMMMMM
            .NNNNNNNN.
            .NTNNTNNT.
            ..NNNNNN..
            ..NTNNTN..
            ...NNNN...
            ....NN....
        """),
    dict(
        name="Rocket", traces=4, columns=4, seed=15, holding=1, bury=0.6, ammo=14,
        comment="/* A rocket lifting off: a round window, red fins and a flame. */\n",
        legend={"R": (1, "#E53935FF"), "W": (2, "#FAFAFAFF"), "B": (3, "#42A5F5FF"), "O": (4, "#FB8C00FF"),
                "Y": (5, "#FFEE58FF")},
        picture="""
            .....R.....
            ....RRR....
            ...RRRRR...
            ...WWWWW...
            ...WBBBW...
            ...WBBBW...
            ...WWWWW...
            ...WWWWW...
            ..RWWWWWR..
            .RRWWWWWRR.
            .RRWWWWWRR.
            .RR.WWW.RR.
            ....OOO....
            ...OOYOO...
            ....OYO....
            .....O.....
        """),
    dict(
        name="Smiley", traces=4, columns=4, seed=10, holding=3, bury=0.0, ammo=14,
        comment="// A smiley. Its eyes, mouth and cheeks are buried inside the face.\n",
        legend={"Y": (1, "#FFCA28FF"), "K": (2, "#4E342EFF"), "P": (3, "#EF5350FF"), "O": (4, "#FB8C00FF")},
        picture="""
            ....OOOOO....
            ..OOYYYYYOO..
            .OYYYYYYYYYO.
            .OYYKKYKKYYO.
            OYYYKKYKKYYYO
            OYYYYYYYYYYYO
            OYPPYYYYYPPYO
            OYPPYYYYYPPYO
            OYYKYYYYYKYYO
            .OYYKKKKKYYO.
            .OYYYYYYYYYO.
            ..OOYYYYYOO..
            ....OOOOO....
        """),
    dict(
        name="Sailboat", traces=4, columns=5, seed=11, holding=4, bury=1.0, ammo=8,
        legend={"S": (1, "#B3E5FCFF"), "W": (2, "#FAFAFAFF"), "R": (3, "#E53935FF"),
                "N": (4, "#8D6E63FF"), "B": (5, "#1E88E5FF")},
        picture="""
            SSSSSSSSSSSSSS
            SSSSSSRRSSSSSS
            SSSSSSRRRSSSSS
            SSSSSSNSSSSSSS
            SSSSSWNSSSSSSS
            SSSSWWNWSSSSSS
            SSSWWWNWWSSSSS
            SSWWWWNWWWSSSS
            SWWWWWNWWWWSSS
            SSSSSSNSSSSSSS
            SNNNNNNNNNNNNS
            SSNNNNNNNNNNSS
            BBBSNNNNNNNSBB
            BBBBBBBBBBBBBB
        """),
    dict(
        name="Owl", traces=4, columns=5, seed=19, holding=3, bury=1.0, ammo=8,
        comment="/* A brown owl with big round eyes.\n   White and black pigs stand in its deck. */\n",
        legend={"N": (1, "#795548FF"), "W": (2, "#FFFFFFFF"), "K": (3, "#212121FF"), "O": (4, "#FB8C00FF"),
                "T": (5, "#D7B98EFF")},
        picture="""
            .N........N.
            .NN......NN.
            .NNNNNNNNNN.
            NNWWWNNWWWNN
            NWWKWWWWKWWN
            NWKKWWWWKKWN
            NNWWWOOWWWNN
            NNNNNOONNNNN
            NNTTTTTTTTNN
            NTTNTTTTNTTN
            NTTTTTTTTTTN
            NNTTNTTNTTNN
            .NNNNNNNNNN.
            ..OO....OO..
        """),
    dict(
        name="Butterfly", traces=4, columns=5, seed=12, holding=4, bury=0.6, ammo=14,
        comment=("/* A butterfly on a flower meadow.\n"
                 "   Five colors, and the spots lie deep inside the wings. */\n"
                 "// Pigs of every color stand mixed in all five columns.\n"),
        legend={"G": (1, "#AED581FF"), "V": (2, "#8E24AAFF"), "Y": (3, "#FFEE58FF"),
                "K": (4, "#37474FFF"), "P": (5, "#F48FB1FF")},
        picture="""
            GGGGGGGGGGGGGGGG
            GVVVGGKGGKGGVVVG
            VVVVVGGKKGGVVVVV
            VVYYVVGKKGVVYYVV
            VVYYYVVKKVVYYYVV
            VVYYVVVKKVVVYYVV
            GVVVVVVKKVVVVVVG
            GGVVVVVKKVVVVVGG
            GGGVVPVKKVPVVGGG
            GGVVPPVKKVPPVVGG
            GVVPPVVKKVVPPVVG
            GVVVVVGKKGVVVVVG
            GGVVVGGKKGGVVVGG
            GGGGGGGGGGGGGGGG
        """),
    dict(
        name="Ladybug", traces=4, columns=5, seed=20, holding=2, bury=1.0, ammo=8,
        comment=("/* The last of the set: a ladybug on a leaf.\n"
                 "   Its black spots lie inside the red wings. */\n"),
        legend={"R": (1, "#E53935FF"), "K": (2, "#212121FF"), "W": (3, "#FFFFFFFF"), "G": (4, "#66BB6AFF"),
                "V": (5, "#2E7D32FF")},
        picture="""
            ....K....K....
            .....K..K.....
            .....KKKK.....
            ....KWKKWK....
            ...RRRKKRRR...
            ..RRKRRKRRKR..
            .RRKKRRKRRKKR.
            .RRRRRRKRRRRR.
            GRKKRRRKRRRKKG
            GRKKRRRKRRRKKG
            GRRRRRRKRRRRRG
            GGRRKRRKRRKRGG
            GVGRRRRKRRRRVG
            GGVGRRRKRRGVGG
            GGGVGGGGGGVGGG
        """),
]


def parse_picture(text):
    rows = [line.strip() for line in text.strip().splitlines()]
    width = len(rows[0])
    for row in rows:
        if len(row) != width:
            sys.exit("picture rows differ in length: %r" % rows)
    return rows


def split_ammo(count, rng, per_pig=12):
    """Splits count into pig ammo values of about 5 to 20 each, per_pig on average."""
    if count <= 20:
        pigs = 1 if count < 10 else 2
    else:
        pigs = max(2, round(count / per_pig))
    while count / pigs > 20:
        pigs += 1
    while pigs > 1 and count / pigs < 5:
        pigs -= 1
    base = [count // pigs] * pigs
    for i in range(count - sum(base)):
        base[i] += 1
    # Move a few shots between pigs so that they are not all equal, within the bounds.
    for _ in range(pigs * 2):
        a, b = rng.randrange(pigs), rng.randrange(pigs)
        shift = rng.randint(0, 3)
        if a != b and base[a] - shift >= 5 and base[b] + shift <= 20:
            base[a] -= shift
            base[b] += shift
    return base


def exposure(width, height, grid):
    """For each color, the share of its blocks that some side of the belt sees first in a line."""
    seen = set()
    for x in range(width):
        for ys in (range(height), reversed(range(height))):
            first = next(((x, y) for y in ys if (x, y) in grid), None)
            if first:
                seen.add(first)
    for y in range(height):
        for xs in (range(width), reversed(range(width))):
            first = next(((x, y) for x in xs if (x, y) in grid), None)
            if first:
                seen.add(first)
    totals, shown = {}, {}
    for cell, code in grid.items():
        totals[code] = totals.get(code, 0) + 1
        shown[code] = shown.get(code, 0) + (cell in seen)
    return {code: shown[code] / totals[code] for code in totals}


def build_level(design):
    rows = parse_picture(design["picture"])
    height, width = len(rows), len(rows[0])
    legend = design["legend"]
    rng = random.Random(design["seed"])
    blocks = []
    counts = {}
    for text_row, line in enumerate(rows):
        y = height - 1 - text_row
        for x, char in enumerate(line):
            if char == ".":
                continue
            code = legend[char][0]
            blocks.append((x, y, code))
            counts[code] = counts.get(code, 0) + 1
    blocks.sort(key=lambda b: (b[1], b[0]))

    pigs = []
    for code in sorted(counts):
        for ammo in split_ammo(counts[code], rng, design.get("ammo", 12)):
            pigs.append((code, ammo))
    rng.shuffle(pigs)
    bury = design.get("bury", 0.0)
    if bury > 0.0:
        # Pigs whose blocks hide behind other colors tend to the front of the deck: launched
        # early, they find little to shoot and wait in a holding slot. bury 1 sorts them strictly.
        shown = exposure(width, height, {(x, y): code for x, y, code in blocks})
        keys = {id(pig): bury * (1.0 - shown[pig[0]]) + (1.0 - bury) * rng.random() for pig in pigs}
        pigs.sort(key=lambda pig: -keys[id(pig)])
    columns = design["columns"]
    deck = [[] for _ in range(columns)]
    for i, pig in enumerate(pigs):
        deck[i % columns].append(pig)

    palette = []
    if design.get("palette", True):
        by_code = {code: color for code, color in legend.values()}
        palette = [by_code[code] for code in sorted(by_code)]
    return dict(width=width, height=height, blocks=blocks, deck=deck, palette=palette, counts=counts)


def level_text(design, level):
    def line(key, value):
        return '        "%s": %s' % (key, json.dumps(value))

    out = ["{", '    "level": {']
    out.append(line("levelName", design["name"]) + ",")
    out.append(line("gridWidth", level["width"]) + ",")
    out.append(line("gridHeight", level["height"]) + ",")
    out.append(line("palette", level["palette"]) + ",")
    out.append('        "blocks": [')
    block_lines = ['            {"x": %d, "y": %d, "color": "%d"}' % b for b in level["blocks"]]
    out.append(",\n".join(block_lines))
    out.append("        ],")
    out.append('        "pigs": [')
    pig_lines = []
    for slot, column in enumerate(level["deck"]):
        for code, ammo in column:
            pig_lines.append('            {"slot": %d, "color": "%d", "ammo": %d}' % (slot, code, ammo))
    out.append(",\n".join(pig_lines))
    out.append("        ],")
    settings = [
        ("maxTraces", design["traces"]), ("gridSize", 0.6), ("blockScale", 1.0), ("slotSpacing", 1.4),
        ("beltCornerRadius", 1.5), ("trayStackSpacing", 0.15), ("deckColSpacing", 1.4),
        ("deckRowSpacing", 1.1), ("holdingCount", design.get("holding", 5)), ("holdingSpacing", 1.4), ("canColorize", False),
        ("maxColors", 5), ("overlayOffset", {"x": 0.0, "y": 0.0}), ("overlayScale", {"x": 1.0, "y": 1.0}),
    ]
    for i, (key, value) in enumerate(settings):
        out.append(line(key, value) + ("," if i + 1 < len(settings) else ""))
    out.append("    }")
    out.append("}")
    return design.get("comment", "") + "\n".join(out) + "\n"


def greedy_clear(level, holding_count=5):
    """Whether a greedy player clears the level in a simplified model of the match: a pig rides
    once round the picture (bottom, right, top, left side) and shoots the first block of every
    line of fire that has its color; a pig with ammo left parks in a holding slot. Always
    launching the pig that hits most is not the best play, so a False here is only a warning."""
    width, height = level["width"], level["height"]
    grid = {(x, y): code for x, y, code in level["blocks"]}
    lines = [[(x, y) for y in range(height)] for x in range(width)]
    lines += [[(x, y) for x in reversed(range(width))] for y in range(height)]
    lines += [[(x, y) for y in reversed(range(height))] for x in reversed(range(width))]
    lines += [[(x, y) for x in range(width)] for y in reversed(range(height))]

    def lap(cells, code, ammo):
        hits = 0
        for line in lines:
            if ammo == 0:
                break
            first = next((cell for cell in line if cell in cells), None)
            if first is not None and cells[first] == code:
                del cells[first]
                ammo -= 1
                hits += 1
        return ammo, hits

    deck = [list(column) for column in level["deck"]]
    holding = []
    while grid:
        choices = [("deck", i) for i, column in enumerate(deck) if column]
        choices += [("holding", i) for i in range(len(holding))]
        if not choices:
            return False

        def pig_of(choice):
            return deck[choice[1]][0] if choice[0] == "deck" else holding[choice[1]]

        def score(choice):
            left, hits = lap(dict(grid), *pig_of(choice))
            return hits, -left  # most hits, then the fewest shots left over

        choice = max(choices, key=score)
        hits = score(choice)[0]
        if hits == 0:
            # Nothing hits: park a deck pig to reach the one behind it, if there is one.
            parked = [c for c in choices if c[0] == "deck"]
            if not parked:
                return False
            choice = parked[0]
        pig = deck[choice[1]].pop(0) if choice[0] == "deck" else holding.pop(choice[1])
        left, _ = lap(grid, *pig)
        if left > 0 and grid:
            if len(holding) >= holding_count:
                return False
            holding.append((pig[0], left))
    return True


def write_png(path, level, scale=16):
    colors = {}
    for code in level["counts"]:
        hex_color = level["palette"][code - 1] if level["palette"] else BUILT_IN[code]
        colors[code] = tuple(int(hex_color[i:i + 2], 16) for i in (1, 3, 5))
    grid = {(x, y): code for x, y, code in level["blocks"]}
    width, height = level["width"] * scale, level["height"] * scale
    raw = bytearray()
    for py in range(height):
        raw.append(0)
        y = level["height"] - 1 - py // scale
        for px in range(width):
            code = grid.get((px // scale, y))
            raw.extend(colors[code] if code else (40, 40, 48))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def picture_pixels(level, scale):
    """The picture as rows of RGB bytes, scale pixels per cell, on the game's board color."""
    colors = {}
    for code in level["counts"]:
        hex_color = level["palette"][code - 1] if level["palette"] else BUILT_IN[code]
        colors[code] = tuple(int(hex_color[i:i + 2], 16) for i in (1, 3, 5))
    grid = {(x, y): code for x, y, code in level["blocks"]}
    rows = []
    for py in range(level["height"] * scale):
        y = level["height"] - 1 - py // scale
        row = bytearray()
        for px in range(level["width"] * scale):
            inset = px % scale in (0, scale - 1) or py % scale in (0, scale - 1)
            code = grid.get((px // scale, y))
            row.extend(BOARD if not code else (tuple(c * 3 // 4 for c in colors[code]) if inset else colors[code]))
        rows.append(bytes(row))
    return rows


def png_bytes(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def write_sheet(path, levels, scale=10, columns=5, gap=12):
    """Every picture in one PNG, in level order, left to right and top to bottom."""
    cell = 16 * scale + gap
    lines = (len(levels) + columns - 1) // columns
    width, height = columns * cell + gap, lines * cell + gap
    canvas = [bytearray(BACKGROUND * width) for _ in range(height)]
    for i, level in enumerate(levels):
        rows = picture_pixels(level, scale)
        x0 = gap + (i % columns) * cell + (16 - level["width"]) * scale // 2
        y0 = gap + (i // columns) * cell + (16 - level["height"]) * scale // 2
        for dy, row in enumerate(rows):
            canvas[y0 + dy][x0 * 3:x0 * 3 + len(row)] = row
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, [bytes(r) for r in canvas]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="also write a PNG of each picture into DIR")
    parser.add_argument("--sheet", metavar="FILE", help="also write every picture into one PNG")
    args = parser.parse_args()
    built = []
    os.makedirs(LEVELS_DIR, exist_ok=True)
    for number, design in enumerate(LEVELS, start=1):
        level = build_level(design)
        path = os.path.join(LEVELS_DIR, "Level%d.json" % number)
        with open(path, "w", encoding="utf-8") as f:
            f.write(level_text(design, level))
        ammo = {}
        for column in level["deck"]:
            for code, shots in column:
                ammo[code] = ammo.get(code, 0) + shots
        assert ammo == level["counts"], design["name"]
        print("Level%-2d %-10s %2dx%-2d colors %d blocks %3d pigs %2d greedy clear: %s" % (
            number, design["name"], level["width"], level["height"], len(level["counts"]),
            len(level["blocks"]), sum(len(c) for c in level["deck"]),
            "yes" if greedy_clear(level) else "NO"))
        if args.preview:
            os.makedirs(args.preview, exist_ok=True)
            write_png(os.path.join(args.preview, "Level%d.png" % number), level)
        built.append(level)
    if args.sheet:
        write_sheet(args.sheet, built)


if __name__ == "__main__":
    main()
