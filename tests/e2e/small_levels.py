"""Small 4 x 4 levels for the screen tests' catalogues."""
import json
import os


def level(name, blocks, pigs, holding):
    return {"level": {"levelName": name, "gridWidth": 4, "gridHeight": 4, "palette": [],
            "blocks": [{"x": x, "y": y, "color": c} for (x, y, c) in blocks],
            "pigs": [{"slot": s, "color": c, "ammo": a} for (s, c, a) in pigs],
            "maxTraces": 5, "holdingCount": holding, "gridSize": 0.6, "blockScale": 1.0,
            "slotSpacing": 1.4, "beltCornerRadius": 1.5, "trayStackSpacing": 0.15,
            "deckColSpacing": 1.4, "deckRowSpacing": 1.1, "holdingSpacing": 1.4}}


# Won by its one pig: one shot at the one block.
WIN = level("Win", [(1, 1, "pink")], [(0, "pink", 1)], 5)
# Lost: two blue pigs meet no blue block and one holding slot cannot take both.
LOSE = level("Lose", [(1, 1, "pink"), (2, 2, "pink")], [(0, "blue", 3), (1, "blue", 3)], 1)


def write(folder, file, record):
    with open(os.path.join(folder, file), "w") as f:
        json.dump(record, f)
