#!/usr/bin/env python3
"""Writes the classic pack "Levels" into assets/levels/: one JSON file per level and packs.json.

Each level is drawn as ASCII layers on a grid of tile cells (one cell = one tile = 0.5 field
units). A layer is a picture ('X' = tile) plus an offset in half cells; a layer shifted by half a
cell sits on the four tiles below it, as in a classic pyramid. Layers are listed bottom first, and
tiles are written bottom to top, so a later tile lies above an earlier one.

Bonus tiles (BONUS_TILES) stand in free cells inside the picture's outline, nearest its centre
first: they cover no tile and no tile covers them, so the player meets them at once and a level
can still be cleared without them. They carry no colour and do not count among the regular tiles.

Rules every level keeps (the game's level validation checks them too):
  * the regular-tile count is a multiple of 3 (the script trims the top layer symmetrically);
  * the outline spans 5..7 cells across and 5..8 cells down;
  * a difficulty curve of two keys, so the modern mixer is used.

Run from the repository root:  python3 levels/tools/make_levels.py
"""
import json
import os
import sys

TUTORIAL_LEVELS = 11

# Level number -> the bonus tiles on top of it, by feature class, in the order they are laid.
# The tutorial levels have none; a player meets the hint and the reshuffle alone first.
BONUS_TILES = {
    14: ["HintFeature"],
    18: ["ReshuffleFeature"],
    21: ["HintFeature"],
    24: ["ReshuffleFeature"],
    29: ["HintFeature", "ReshuffleFeature"],
    33: ["HintFeature"],
    36: ["ReshuffleFeature", "HintFeature"],
    # The special tiles: the boom gathers a block, stones take a slot or refuse a tap until the
    # pickaxe breaks them, the shelf box waits for a triple beside it in the tray.
    15: ["Boom9Feature"],
    16: ["RockFeature", "PickaxFeature"],
    19: ["ShelfBoxFeature"],
    20: ["RockLockedFeature", "PickaxFeature"],
    25: ["Boom9Feature", "ShelfBoxFeature"],
    30: ["RockFeature", "RockLockedFeature", "PickaxFeature"],
    35: ["ShelfBoxFeature", "Boom9Feature", "PickaxFeature", "RockLockedFeature"],
    # The generator and the glued pair stand apart and do nothing when tapped.
    32: ["GeneratorFeature", "GluedFeature"],
}
# Level number -> how many tiles of the top layer hide their colour under a flipper (a question
# tile) until they turn over in the tray.
FLIPPERS = {22: 6, 27: 9, 34: 12}
# Level number -> obstacles over coloured tiles: (feature class, how many, memento, where). "top"
# takes the last tiles laid (the player meets them free), "bottom" the first (covered at the start).
# Boxes and ice refuse taps until their counter runs out, so a level keeps enough plain tiles free.
OBSTACLES = {
    13: [("IceFeature", 6, {"counter": 3}, "top")],
    17: [("BoxFeature", 3, {"counter": 4}, "top")],
    23: [("GiftFeature", 9, None, "bottom")],
    26: [("FlycatcherFeature", 4, {"opened": True}, "top"), ("FlycatcherFeature", 2, {"opened": False}, "top")],
    28: [("IceFeature", 3, {"counter": 4}, "top"), ("GiftFeature", 6, None, "bottom")],
    31: [("CurtainFeature", 4, {"opened": True}, "top"), ("BoxFeature", 2, {"counter": 3}, "top")],
    32: [("RopeFeature", 4, {"counter": 2}, "top")],
    37: [("SpiderFeature", 2, {"counter": 6}, "top")],
}
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "levels")
TILE_SCALE = 0.2048
CELL = 0.5


def mask(picture):
    """Tile cells of an ASCII picture as (column, row) pairs in half-cell units."""
    rows = [r for r in picture.strip("\n").split("\n")]
    cells = []
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "X":
                cells.append((2 * x, 2 * y))
    return cells


def shift(cells, dx, dy):
    return [(x + dx, y + dy) for x, y in cells]


def pyramid_step(cells):
    """The tiles that sit on four tiles of the given layer, half a cell in."""
    s = set(cells)
    return [(x + 1, y + 1) for x, y in cells if {(x + 2, y), (x, y + 2), (x + 2, y + 2)} <= s]


def inner(cells):
    """The tiles of the layer that have all four side neighbours (stacked straight on top)."""
    s = set(cells)
    return [(x, y) for x, y in cells if {(x + 2, y), (x - 2, y), (x, y + 2), (x, y - 2)} <= s]


def pyramid(base, levels):
    layers = [base]
    for _ in range(levels - 1):
        nxt = pyramid_step(layers[-1])
        if not nxt:
            break
        layers.append(nxt)
    return layers


def trim(layers):
    """Removes tiles from the top layers, symmetrically, until the count is a multiple of 3."""
    total = sum(len(l) for l in layers)
    need = total % 3
    if need == 0:
        return layers
    layers = [list(l) for l in layers]
    for li in range(len(layers) - 1, -1, -1):
        layer = layers[li]
        xs = [x for x, _ in layer]
        ys = [y for _, y in layer]
        cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
        # The centre tile removes one; a mirrored pair removes two.
        centre = [p for p in layer if p == (cx, cy)]
        pairs = []
        for p in sorted(layer, key=lambda p: (abs(p[0] - cx) + abs(p[1] - cy), p)):
            m = (2 * cx - p[0], p[1])
            if m != p and m in layer and (m, p) not in pairs:
                pairs.append((p, m))
        if need == 1 and centre:
            layer.remove(centre[0])
            need = 0
        elif need == 2 and pairs:
            layer.remove(pairs[0][0])
            layer.remove(pairs[0][1])
            need = 0
        elif need == 1 and len(pairs) >= 2:
            for a, b in pairs[:2]:
                layer.remove(a)
                layer.remove(b)
            need = 0
        if need == 0:
            layers[li] = layer
            return [l for l in layers if l]
    raise SystemExit("cannot trim to a multiple of 3")


def outline(layers):
    xs = [x for l in layers for x, _ in l]
    ys = [y for l in layers for _, y in l]
    w = (max(xs) - min(xs)) / 2 + 1
    h = (max(ys) - min(ys)) / 2 + 1
    return w, h, (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2


def bonus_places(layers, count):
    """Free cells for the bonus tiles, in half cells: inside the outline, overlapping no tile
    (nor each other), nearest the outline's centre first."""
    taken = [p for layer in layers for p in layer]
    xs = [x for x, _ in taken]
    ys = [y for _, y in taken]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    cells = [(x, y) for x in range(min(xs), max(xs) + 1, 2) for y in range(min(ys), max(ys) + 1, 2)]
    cells.sort(key=lambda p: (abs(p[0] - cx) + abs(p[1] - cy), p))
    places = []
    for p in cells:
        if len(places) == count:
            break
        if all(abs(p[0] - x) >= 2 or abs(p[1] - y) >= 2 for x, y in taken + places):
            places.append(p)
    if len(places) < count:
        raise SystemExit("no free cell left for a bonus tile")
    return places


def level_json(number, title, layers, curve, types, bonus=(), flippers=0, obstacles=()):
    if number <= TUTORIAL_LEVELS and (bonus or flippers or obstacles):
        raise SystemExit(f"level {number} is a tutorial level and takes no bonus tiles")
    w, h, cx, cy = outline(layers)
    if not (5 <= w <= 7 and 5 <= h <= 8):
        raise SystemExit(f"level {number} '{title}' spans {w}x{h} cells")

    def place(x, y):
        return [round((x - cx) / 2 * CELL, 4), round(-(y - cy) / 2 * CELL, 4), 0.0]

    tiles = []
    for layer in layers:
        for x, y in layer:
            tiles.append({"position": place(x, y), "scale": [TILE_SCALE, TILE_SCALE, TILE_SCALE],
                          "features": [{"type": "RegularFeature", "data": {"color": "1"}}]})
    count = len(tiles)
    assert count % 3 == 0, (number, count)
    # The flippers go on the last tiles laid: the top layer, where the player meets them.
    for tile in tiles[count - flippers:] if flippers else []:
        tile["features"].append({"type": "FlipperFeature", "data": None})
    # Each obstacle takes tiles no other obstacle or flipper has taken, from its end of the list.
    free_top = list(range(count - flippers - 1, -1, -1))
    free_bottom = list(range(0, count - flippers))
    for kind, n, data, where in obstacles:
        order = free_top if where == "top" else free_bottom
        picked = [i for i in order if len(tiles[i]["features"]) == 1][:n]
        if len(picked) < n:
            raise SystemExit(f"level {number} has no room for {n} {kind}")
        for i in picked:
            tiles[i]["features"].append({"type": kind, "data": data})
    # Laid last and in free cells: the outline does not change.
    for kind, (x, y) in zip(bonus, bonus_places(layers, len(bonus))):
        tiles.append({"position": place(x, y), "scale": [TILE_SCALE, TILE_SCALE, TILE_SCALE],
                      "features": [{"type": kind, "data": None}]})
    lo, hi = curve
    described = f"{title}: {count} tiles in {len(layers)} layers"
    if bonus:
        described += " and " + ", ".join(b.replace("Feature", "").lower() for b in bonus)
    if flippers:
        described += f", {flippers} under flippers"
    for kind, n, _, _ in obstacles:
        described += f", {n} {kind.replace('Feature', '').lower()}"
    return count, {
        # The first levels carry a tutor; a level is a tutorial level when its name says "tutor".
        "name": f"Level {number:03d} Tutorial {title}" if number <= TUTORIAL_LEVELS else f"Level {number:03d} {title}",
        "_description": described,
        "_version": 5,
        "_mixerVersion": 3,
        "_tileTypesCount": types,
        "_minTTypes": 3,
        "_maxTTypes": 14,
        "_mixGroup": 0,
        "_numMix": 16,
        "_difficulty": [{"time": 0.0, "value": lo, "inTangent": 0.0, "outTangent": 0.0},
                        {"time": 1.0, "value": hi, "inTangent": 0.0, "outTangent": 0.0}],
        "_tileZoom": 1.0,
        "_mutateFlags": 0,
        "_cascadeCount": 1,
        "_cascadeAlterFeatures": 4,
        "tiles": tiles,
    }


# ---- pictures (7 wide, up to 8 tall) ----------------------------------------------------------

DOTS = """
X.X.X
.....
X.X.X
.....
X.X.X
"""
CROSS = """
..X..
..X..
XXXXX
..X..
..X..
"""
XMARK = """
X...X
.X.X.
..X..
.X.X.
X...X
"""
RING5 = """
XXXXX
X...X
X...X
X...X
XXXXX
"""
DIAMOND = """
...X...
..XXX..
.XXXXX.
XXXXXXX
.XXXXX.
..XXX..
...X...
"""
SQUARE5 = """
XXXXX
XXXXX
XXXXX
XXXXX
XXXXX
"""
SQUARE6 = """
XXXXXX
XXXXXX
XXXXXX
XXXXXX
XXXXXX
XXXXXX
"""
FULL7x8 = "\n".join(["XXXXXXX"] * 8)
FULL7x7 = "\n".join(["XXXXXXX"] * 7)
FULL6x8 = "\n".join(["XXXXXX"] * 8)
HEART = """
.XX.XX.
XXXXXXX
XXXXXXX
XXXXXXX
.XXXXX.
..XXX..
...X...
"""
CAT = """
X.....X
XX...XX
XXXXXXX
XX.X.XX
XXXXXXX
XXX.XXX
.XXXXX.
"""
FISH = """
.XXX..X
XXXXXXX
XX.XXX.
XXXXXXX
.XXX..X
"""
BIRD = """
..XX...
.XXXX..
XX.XXXX
.XXXXX.
..XXX..
..X.X..
"""
HOUSE = """
...X...
..XXX..
.XXXXX.
XXXXXXX
.X...X.
.X.X.X.
.XXXXX.
"""
TREE = """
...X...
..XXX..
.XXXXX.
..XXX..
.XXXXX.
XXXXXXX
...X...
...X...
"""
MUSHROOM = """
..XXX..
.XXXXX.
XXXXXXX
XX.X.XX
..XXX..
..XXX..
"""
BUTTERFLY = """
XX...XX
XXX.XXX
XXXXXXX
.XXXXX.
XXXXXXX
XXX.XXX
XX...XX
"""
STAR = """
...X...
...X...
XXXXXXX
.XXXXX.
..XXX..
.XX.XX.
X.....X
"""
LETTER_Q = """
.XXXXX.
XX...XX
XX...XX
XX...XX
XX.X.XX
XX..XX.
.XXXX.X
"""
LETTER_B = """
XXXXX.
XX..XX
XX..XX
XXXXX.
XX..XX
XX..XX
XXXXX.
"""
LETTER_H = """
XX...XX
XX...XX
XX...XX
XXXXXXX
XX...XX
XX...XX
XX...XX
"""
LETTER_T = """
XXXXXXX
XXXXXXX
..XXX..
..XXX..
..XXX..
..XXX..
..XXX..
"""
LETTER_L = """
XX.....
XX.....
XX.....
XX.....
XX.....
XXXXXXX
XXXXXXX
"""
STAIRS = """
XX.....
XXX....
XXXX...
XXXXX..
XXXXXX.
XXXXXXX
"""
RINGS = """
XXXXXXX
X.....X
X.XXX.X
X.X.X.X
X.XXX.X
X.....X
XXXXXXX
"""
ARCH = """
.XXXXX.
XXXXXXX
XX...XX
XX...XX
XX...XX
XX...XX
"""
FLOWER = """
..X.X..
.XXXXX.
XXX.XXX
.XXXXX.
..X.X..
...X...
..XXX..
"""
BRIDGE = """
XXXXXXX
XXXXXXX
X.....X
X.....X
X.....X
"""


def m(p):
    return mask(p)


def stacked(picture, heights):
    """Rings stacked straight on top of each other: layer k keeps the cells of inner(k-1)."""
    layers = [m(picture)]
    for _ in range(heights - 1):
        nxt = inner(layers[-1]) or layers[-1][:]
        layers.append(nxt)
    return layers


def stairs(picture, steps):
    """Each step repeats the picture one cell to the right, on top, cut to the outline."""
    base = m(picture)
    layers = [base]
    xs = [x for x, _ in base]
    for k in range(1, steps):
        layers.append([(x + 2 * k, y) for x, y in base if x + 2 * k <= max(xs)])
    return layers


def levels():
    """(title, layers, difficulty curve, tile types), in playing order."""
    L = []
    L.append(("Dots", [m(DOTS)], (0.0, 0.0), 3))
    L.append(("Cross", [m(CROSS)], (0.0, 0.1), 3))
    L.append(("X marks", [m(XMARK)], (0.0, 0.1), 3))
    L.append(("Frame", [m(RING5)], (0.0, 0.1), 4))
    L.append(("Two dots", [m(DOTS), shift(m(DOTS), 1, 1)], (0.0, 0.15), 4))
    L.append(("Little diamond", [m(DIAMOND)], (0.0, 0.15), 4))
    L.append(("Cross on frame", [m(RING5), m(CROSS)], (0.05, 0.2), 4))
    L.append(("Block", [m(SQUARE5)], (0.05, 0.2), 5))
    L.append(("Small pyramid", pyramid(m(SQUARE5), 2), (0.05, 0.2), 5))
    L.append(("Heart", [m(HEART)], (0.05, 0.25), 5))
    L.append(("Kitten", [m(CAT)], (0.1, 0.25), 5))
    L.append(("Fish", [m(FISH), pyramid_step(m(FISH))], (0.1, 0.25), 5))
    L.append(("Bird", pyramid(m(BIRD), 2), (0.1, 0.3), 6))
    L.append(("House", pyramid(m(HOUSE), 2), (0.1, 0.3), 6))
    L.append(("Pyramid", pyramid(m(SQUARE6), 3), (0.1, 0.3), 6))
    L.append(("Tree", pyramid(m(TREE), 3), (0.15, 0.3), 6))
    L.append(("Mushroom", pyramid(m(MUSHROOM), 3), (0.15, 0.35), 6))
    L.append(("Letter Q", [m(LETTER_Q), pyramid_step(m(LETTER_Q))], (0.15, 0.35), 7))
    L.append(("Stairs", stairs(STAIRS, 3), (0.15, 0.35), 7))
    L.append(("Butterfly", pyramid(m(BUTTERFLY), 3), (0.15, 0.35), 7))
    L.append(("Rings", stacked(RINGS, 2) + [pyramid_step(m(RINGS))], (0.2, 0.4), 7))
    L.append(("Star", pyramid(m(STAR), 3), (0.2, 0.4), 7))
    L.append(("Letter B", pyramid(m(LETTER_B), 3), (0.2, 0.4), 7))
    L.append(("Big diamond", pyramid(m(DIAMOND), 4), (0.2, 0.4), 8))
    L.append(("Arch", pyramid(m(ARCH), 3) + [m(BRIDGE)], (0.2, 0.45), 8))
    L.append(("Flower", pyramid(m(FLOWER), 3) + [m(FLOWER)], (0.2, 0.45), 8))
    L.append(("Letter H", [m(LETTER_H), pyramid_step(m(LETTER_H)), m(LETTER_H), pyramid_step(m(LETTER_H))],
              (0.25, 0.45), 8))
    L.append(("Letter T", pyramid(m(LETTER_T), 3) + [m(LETTER_T)], (0.25, 0.45), 8))
    L.append(("Letter L", stairs(LETTER_L, 2) + pyramid(m(LETTER_L), 2), (0.25, 0.5), 8))
    L.append(("Square tower", pyramid(m(FULL7x7), 4), (0.25, 0.5), 9))
    L.append(("Cat tower", pyramid(m(CAT), 3) + [m(CAT)], (0.25, 0.5), 9))
    L.append(("Heart stack", pyramid(m(HEART), 4) + [m(HEART)], (0.3, 0.5), 9))
    L.append(("Big stairs", stairs(STAIRS, 4) + [m(STAIRS)], (0.3, 0.55), 9))
    L.append(("Temple", pyramid(m(FULL7x8), 4), (0.3, 0.55), 10))
    L.append(("Twin pyramids", pyramid(m(FULL6x8), 4) + [m(FULL6x8)], (0.3, 0.55), 10))
    L.append(("Butterfly garden", pyramid(m(BUTTERFLY), 4) + pyramid(m(FLOWER), 2), (0.3, 0.6), 10))
    L.append(("Bird flock", pyramid(m(BIRD), 3) + pyramid(m(BIRD), 3), (0.35, 0.6), 10))
    L.append(("Fish school", pyramid(m(FISH), 2) + pyramid(m(FISH), 2) + [m(FISH)], (0.35, 0.6), 10))
    L.append(("Forest", pyramid(m(TREE), 3) + pyramid(m(TREE), 3), (0.35, 0.6), 11))
    L.append(("Citadel", pyramid(m(FULL7x8), 4) + [m(FULL7x8)], (0.35, 0.65), 11))
    L.append(("Big heart", pyramid(m(HEART), 4) + pyramid(m(HEART), 2), (0.4, 0.65), 11))
    L.append(("Ring fortress", pyramid(m(FULL7x7), 3) + stacked(RINGS, 2) + [pyramid_step(m(RINGS))], (0.4, 0.65), 11))
    L.append(("Star tower", pyramid(m(STAR), 3) + pyramid(m(FULL7x8), 3), (0.4, 0.7), 12))
    L.append(("Grand temple", pyramid(m(FULL7x8), 5) + [m(FULL7x8)], (0.45, 0.7), 12))
    L.append(("Quillbay", pyramid(m(FULL7x8), 4) + pyramid(m(LETTER_Q), 2), (0.45, 0.75), 12))
    return L


def main():
    os.makedirs(OUT, exist_ok=True)
    entries = []
    summary = []
    # Played from the smallest layout to the largest; the colours and the difficulty curve grow
    # with the place in the pack.
    shaped = [(title, trim([l for l in layers if l])) for title, layers, _, _ in levels()]
    shaped.sort(key=lambda t: sum(len(l) for l in t[1]))
    n = len(shaped)
    for number, (title, layers) in enumerate(shaped, 1):
        rank = (number - 1) / (n - 1)
        lo = round(0.45 * rank, 2)
        curve = (lo, round(min(1.0, lo + 0.1 + 0.2 * rank), 2))
        types = 3 + round(9 * rank)
        bonus = BONUS_TILES.get(number, [])
        flippers = FLIPPERS.get(number, 0)
        obstacles = OBSTACLES.get(number, [])
        count, doc = level_json(number, title, layers, curve, types, bonus, flippers, obstacles)
        ident = f"level_{number:03d}"
        with open(os.path.join(OUT, ident + ".json"), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
        entries.append(ident)
        extra = ("  + " + ", ".join(bonus)) if bonus else ""
        extra += f"  + {flippers} flippers" if flippers else ""
        extra += "".join(f"  + {n} {kind}" for kind, n, _, _ in obstacles)
        summary.append(f"{ident}: {count:3d} tiles, {len(layers)} layers  {title}{extra}")
    # Level number k takes entry k; the last number of the repeat range equals the entry count and
    # takes entry 0, so the pack's last level stands first in the list.
    last = len(entries)
    pack_levels = [entries[-1]] + entries[:-1]
    packs = {"packs": [{"name": "Levels", "_firstRepeatableLevel": 21, "_lastPlayableLevel": last,
                        "_levels": pack_levels}]}
    with open(os.path.join(OUT, "packs.json"), "w") as f:
        json.dump(packs, f, indent=1)
        f.write("\n")
    print("\n".join(summary), file=sys.stderr)


if __name__ == "__main__":
    main()
