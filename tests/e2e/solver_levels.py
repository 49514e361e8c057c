"""Hand-made levels with a known answer, for the solver's tests: each is written as NAME.json."""
import json
import os
import sys


def level(name, width, height, blocks, pigs, holding, traces):
    return {"level": {"levelName": name, "gridWidth": width, "gridHeight": height, "palette": [],
            "blocks": [{"x": x, "y": y, "color": str(c)} for (x, y, c) in blocks],
            "pigs": [{"slot": s, "color": str(c), "ammo": a} for (s, c, a) in pigs],
            "maxTraces": traces, "holdingCount": holding, "gridSize": 0.6, "blockScale": 1.0,
            "slotSpacing": 1.4, "beltCornerRadius": 1.5, "trayStackSpacing": 0.15,
            "deckColSpacing": 1.4, "deckRowSpacing": 1.1, "holdingSpacing": 1.4}}


def rings(size, colors):
    """A square of rings, outermost first: colors[k] for the cells k steps in from the edge."""
    cells = []
    for y in range(size):
        for x in range(size):
            k = min(x, y, size - 1 - x, size - 1 - y)
            cells.append((x, y, colors[k]))
    return cells


PINK, BLUE, GREEN, YELLOW = 1, 2, 3, 4

LEVELS = {
    # Three layers, one pig each and one trace: the outer ring's pig must go first, then the
    # middle one's, then the core's; any other first pig comes back with its ammo.
    "Onion": level("Onion", 5, 5, rings(5, [PINK, BLUE, GREEN]),
                   [(0, BLUE, 8), (1, GREEN, 1), (2, PINK, 16)], 1, 1),
    # Three blue pigs stand before the only pink pig; none of them finds a blue block before the
    # pink rings fall, and there is one holding slot for four pigs that come back.
    "Overflow": level("Overflow", 5, 5, rings(5, [PINK, PINK, BLUE]),
                      [(0, BLUE, 1), (0, BLUE, 1), (0, BLUE, 1), (0, PINK, 24)], 1, 5),
    # Nine green blocks and only five green shots.
    "ShortAmmo": level("ShortAmmo", 3, 3, rings(3, [GREEN, GREEN]), [(0, GREEN, 3), (1, GREEN, 2)], 5, 5),
    # Eighteen green pigs (no green block anywhere) stand before the pink one; one slot.
    "Crowd": level("Crowd", 3, 3, rings(3, [PINK, BLUE]),
                   [(0, GREEN, 1)] * 18 + [(0, PINK, 8), (1, BLUE, 1)], 1, 20),
    # Nothing to play with, or nothing to play for.
    "NoPigs": level("NoPigs", 3, 3, rings(3, [PINK, BLUE]), [], 1, 5),
    "NoBlocks": level("NoBlocks", 3, 3, [], [(0, PINK, 3)], 1, 5),
    "NoTrays": level("NoTrays", 3, 3, rings(3, [PINK, PINK]), [(0, PINK, 9)], 1, 0),
    # 4,000 pigs before a 20 x 20 picture.
    "Many": level("Many", 20, 20, [(x, y, 1 + (x + y) % 4) for x in range(20) for y in range(20)],
                  [(i % 5, 1 + i % 4, 1) for i in range(4000)], 5, 5),
    # Twenty green blocks and no green pig: only the super shot's pig can take them.
    "SuperOnly": level("SuperOnly", 5, 5, [(x, y, GREEN) for x in range(5) for y in range(4)] + [(2, 4, PINK)],
                       [(0, PINK, 1)], 5, 5),
    # Four columns of the same pigs: every order of the same taps reaches the same match.
    "Twins": level("Twins", 4, 2, [(x, y, PINK) for x in range(4) for y in range(2)],
                   [(c, PINK, 2) for c in range(4)], 5, 5),
}


def write_all(folder):
    for name, record in LEVELS.items():
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump(record, f)


if __name__ == "__main__":
    write_all(sys.argv[1])
