#!/usr/bin/env python3
"""Builds the board scenes and the level list from the tables below.

    tools/make_levels.py           write assets/resources/Scenes/*.json and
                                   assets/resources/LevelData_Ordered.json
    tools/make_levels.py --check   only validate the tables (exit 1 on a problem)
    tools/make_levels.py --solve BUILD_DIR
                                   first set every level's move budget: the
                                   built parklane-solve gives the fewest moves
                                   per seed, the built parklane's bot must win
                                   (tools/level_moves.json keeps the result)

Edit SCENES and LEVELS, rerun, commit the output (CI never runs this). The
templates the scenes use (Templates/*.json) are written by hand.

Layouts are drawn the way the board looks on screen: one string per line, the
top line first (the highest line index), groups separated by "|", the top
group first as well (so the last block drawn is group 0). One character per lot:
    V  a lot that may start with a vehicle
    .  an empty lot (IsEmpty)
    #  an obstacle (IsObstacle; also IsEmpty, it never holds a vehicle)
    x  an invisible lot (IsInvisible; also IsEmpty)
Vehicles go to random "V" lots, so a level with as many "V" as board vehicles
always starts with the same lots taken.

Besides the structure, --check (and every write) estimates how many attempts
the board filling needs: it refuses an assignment where a vehicle starts full
of one colour or shares a colour with a neighbouring board vehicle, and it
retries from scratch when it paints itself into a corner.
"""

import json
import math
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESOURCES = os.path.join(ROOT, "assets", "resources")

# ------------------------------------------------------------------ geometry
LOT_DX = 1.5        # lot centres along a line
LOT_DZ = 2.6        # line centres within a group
ROAD_OFFSET = 1.65  # edge line's lot centre to its road (the logic drives this far)
ROAD_WIDTH = 1.5
ROAD_HALF_LENGTH = 11.0  # vehicles leave at x = +-10
GARAGE_GAP = 1.7    # garage centre to its neighbour lot's centre, along x
GROUND_BEFORE = 12.0  # ground in front of the first line
GROUND_BEYOND = 40.0  # and past the last, up to the horizon the camera sees
LOT_HALF = (0.675, 1.2)  # the lot pad's half size (x, z)

# The camera looks down at a fixed pitch; its distance is solved per board so
# the whole board fits a portrait phone with room for the HUD above it.
SCREEN_W, SCREEN_H = 540, 960
CAMERA_FOV = 40.0
CAMERA_PITCH = 60.0
MARGIN_SIDE = 24      # pixels kept clear left and right
MARGIN_BOTTOM = 110   # pixels kept clear under the board
MARGIN_TOP = 230      # the HUD (level, moves) sits here

COLOURS = {
    "ground": "#8DBF6A",
    "road": "#41464E",
    "kerb": "#D9D4C7",
    "garage": "#C9743F",
    "garage_roof": "#8A4B2A",
    "count": "#1F2430",
    "count_outline": "#FFFFFF",
}

# ------------------------------------------------------------------ scenes
# groups: list of (lines, lots per line, lower road, upper road), lowest first.
# garages: (group, line, "left" | "right"): beside that line's end lot.
# tutorial: first lot and the two target lots as (group, line, index).
SCENES = {
    "Board_Tutorial": {
        "groups": [(1, 4, True, True)],
        "garages": [],
        "tutorial": {"first": (0, 0, 0), "targets": [(0, 0, 1), (0, 0, 3)]},
    },
    # One block of three lines, road below.
    "Board_A": {"groups": [(3, 4, True, False)], "garages": []},
    # One block between a road below and a road above.
    "Board_B": {"groups": [(4, 5, True, True)], "garages": []},
    # Two blocks with a road between them, and roads outside both.
    "Board_C": {"groups": [(2, 5, True, True), (2, 5, True, True)], "garages": []},
    # A block with two garages at the far line's ends.
    "Board_D": {
        "groups": [(3, 5, True, False)],
        "garages": [(0, 2, "left"), (0, 2, "right")],
    },
    # The big one: two blocks, three garages.
    "Board_E": {
        "groups": [(3, 6, True, True), (2, 6, True, True)],
        "garages": [(0, 1, "left"), (0, 1, "right"), (1, 1, "left")],
    },
    # A deep block with one garage, roads on both sides.
    "Board_F": {
        "groups": [(5, 5, True, True)],
        "garages": [(0, 2, "right")],
    },
    # Three blocks, a road between each two.
    "Board_G": {"groups": [(2, 5, True, True), (2, 5, True, True), (2, 5, True, True)],
                "garages": []},
    # Wide: seven lots a line.
    "Board_H": {"groups": [(3, 7, True, True)], "garages": []},
    # Wide, in two blocks.
    "Board_I": {"groups": [(2, 7, True, True), (2, 7, True, True)], "garages": []},
    # A big field for obstacles and holes.
    "Board_J": {"groups": [(4, 6, True, True)], "garages": []},
    # Two garages at opposite ends of different lines.
    "Board_K": {"groups": [(3, 5, True, False)], "garages": [(0, 0, "left"), (0, 2, "right")]},
    # Three garages over two blocks, on both sides.
    "Board_L": {
        "groups": [(2, 6, True, True), (2, 6, True, True)],
        "garages": [(0, 0, "left"), (0, 1, "right"), (1, 1, "left")],
    },
    # Long garage queues beside a deep block.
    "Board_M": {"groups": [(4, 5, True, True)], "garages": [(0, 1, "left"), (0, 2, "right")]},
    # Three blocks, the middle one served by two garages and the top by one.
    "Board_N": {
        "groups": [(1, 6, True, True), (2, 6, True, True), (1, 6, True, True)],
        "garages": [(1, 0, "left"), (1, 1, "right"), (2, 0, "right")],
    },
}

# ------------------------------------------------------------------ levels
# (scene, colours, matching groups, vehicles, garage counts, layout)
# Index 0 is never played; the first play is index 1, the tutorial.
#
# The first levels are drawn by hand; the rest come from the tables below.
# No level's move budget is written here: it is the solver's fewest moves
# (at a high percentile over many seeds) plus a slack, kept in
# tools/level_moves.json by `tools/make_levels.py --solve`.
FIRST_LEVELS = [
    ("Board_A", 2, 3, 3, [], ["V...", "...V", ".V.."]),
    # --- first steps: two or three colours, vehicles apart, plenty of room
    ("Board_Tutorial", 2, 2, 2, [], ["V.V."]),
    ("Board_A", 2, 3, 3, [], ["V...", "...V", ".V.."]),
    ("Board_A", 3, 4, 4, [], ["V..V", "....", "V..V"]),
    ("Board_A", 3, 5, 5, [], ["V.V.", "...V", "V.V."]),
    # --- roads on both sides, four colours
    ("Board_B", 4, 5, 6, [], ["V.V.V", "..V..", ".V.V.", "....."]),
    ("Board_B", 4, 7, 7, [], ["V.V.V", ".V.V.", "V...V", "....."]),
    # --- two blocks
    ("Board_C", 4, 6, 7, [], ["V.V.V", ".V...", "|", "..V..", "V.V.."]),
    ("Board_C", 5, 8, 8, [], ["V.V.V", ".V.V.", "|", "V.V..", ".V..."]),
]

LEVEL_COUNT = 120  # after index 0

# The boards the generated levels cycle through, in the order they first
# appear; a board too small for a level's colours is passed over.
SCHEDULE = ["Board_D", "Board_B", "Board_C", "Board_K", "Board_F", "Board_H", "Board_A",
            "Board_G", "Board_J", "Board_I", "Board_L", "Board_M", "Board_E", "Board_N"]
# Boards whose levels get obstacles and holes (invisible lots).
ROUGH = {"Board_J": (4, 3), "Board_B": (2, 0), "Board_F": (2, 2), "Board_G": (0, 3),
         "Board_I": (2, 2), "Board_N": (1, 2)}
# Boards whose garages hold long queues.
LONG_QUEUES = {"Board_M"}
# How far down the schedule a level looks when a board is too small for
# it; shares no factor with the schedule's length, so every board is tried.
PASS_OVER_STEP = 9
# Draws of a level on its own board before it moves on to the next one.
SAME_BOARD_ATTEMPTS = 3


def colours_at(n):
    """From the hand-drawn levels' five up to twelve by level 109."""
    return min(12, 5 + (n - 9) * 7 // 100)


def slack_at(n):
    """Moves allowed over the fewest: shrinks slowly, never below one. Every
    tenth level is harder, the one after it easier. The first levels keep
    the room they always had."""
    if n < len(FIRST_LEVELS):
        return 4 + n // 3
    base = max(1, round(5 - n / 30))
    if n % 10 == 0:
        return max(1, base - 1)
    if n % 10 == 1:
        return base + 2
    return base


def generated_level(n, attempt):
    """The table row of level n (9 and up); `attempt` picks another draw when
    an earlier one could not be filled or solved. A level keeps its board
    for the first SAME_BOARD_ATTEMPTS draws, so a hard board (long garage
    queues) is drawn again rather than traded for an easier one."""
    rng = random.Random(n * 1009 + attempt * 7919)
    shift = attempt // SAME_BOARD_ATTEMPTS
    colours = colours_at(n)
    harder, easier = n % 10 == 0, n % 10 == 1
    for k in range(len(SCHEDULE)):
        # Passed over, a level tries the board nine places on, so the levels
        # a small board cannot take spread over the others.
        name = SCHEDULE[(n - 9 + shift + PASS_OVER_STEP * k) % len(SCHEDULE)]
        sc = SCENES_BY_NAME[name]
        lots = [(g, l, p) for g, grp in enumerate(sc.groups)
                for l in range(grp["lines"]) for p in range(grp["lots"])]
        garage_lots = [(gar["group"], gar["line"], gar["lot"]) for gar in sc.garages()]
        obstacles, holes = ROUGH.get(name, (0, 0))
        free_pool = [x for x in lots if x not in garage_lots]
        rng.shuffle(free_pool)
        rough = free_pool[:obstacles + holes]
        open_lots = len(lots) - len(rough)
        density = 0.42 + 0.2 * n / LEVEL_COUNT + (0.06 if harder else 0) - (0.1 if easier else 0)
        on_board = max(len(garage_lots), min(open_lots - 3, round(open_lots * density)))
        per_garage = 1 + n // 45
        if name in LONG_QUEUES:
            per_garage = 3 + n // 40
        garages = [per_garage] * len(garage_lots)
        vehicles = on_board + sum(garages)
        fullness = 0.8 + 0.1 * n / LEVEL_COUNT + (0.05 if harder else 0)
        groups = max(colours, min(vehicles, round(vehicles * fullness)))
        if groups > vehicles or vehicles > 4 * groups or vehicles < colours:
            continue
        marks = {}
        for x in rough[:obstacles]:
            marks[x] = "#"
        for x in rough[obstacles:]:
            marks[x] = "x"
        board = list(garage_lots)
        rest = [x for x in free_pool if x not in rough]
        board += rest[:on_board - len(board)]
        for x in board:
            marks[x] = "V"
        layout = []
        for g in reversed(range(len(sc.groups))):
            grp = sc.groups[g]
            for l in reversed(range(grp["lines"])):
                layout.append("".join(marks.get((g, l, p), ".") for p in range(grp["lots"])))
            if g > 0:
                layout.append("|")
        return (name, colours, groups, vehicles, garages, layout)
    raise SystemExit(f"level {n}: no board takes {colours} colours")


def moves_table():
    path = os.path.join(ROOT, "tools", "level_moves.json")
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def level_rows(attempts=None):
    """Every level's table row; `attempts` maps a level to its draw."""
    attempts = attempts or {}
    rows = list(FIRST_LEVELS)
    for n in range(len(FIRST_LEVELS), LEVEL_COUNT + 1):
        rows.append(generated_level(n, attempts.get(n, 0)))
    return rows


# ------------------------------------------------------------------ helpers
def r3(v):
    return round(v, 3)


class Scene:
    """Positions of everything on one board, shared by the scene writer and
    the checks."""

    def __init__(self, name, table):
        self.name = name
        self.table = table
        self.groups = []  # per group: dict(lines, lots, lower, upper, z[line])
        z = 0.0
        for g, (lines, lots, lower, upper) in enumerate(table["groups"]):
            if g > 0:
                prev = self.groups[-1]
                # A road between two blocks is one road seen from both sides.
                gap = 2 * ROAD_OFFSET if (prev["upper"] or lower) else LOT_DZ
                z = prev["z"][-1] + gap
            self.groups.append({
                "lines": lines, "lots": lots, "lower": lower, "upper": upper,
                "z": [z + l * LOT_DZ for l in range(lines)],
            })
        # Centre the board on the origin along z.
        zs = [z for grp in self.groups for z in grp["z"]]
        shift = (min(zs) + max(zs)) / 2
        for grp in self.groups:
            grp["z"] = [z - shift for z in grp["z"]]

    def lot_x(self, g, p):
        n = self.groups[g]["lots"]
        return (p - (n - 1) / 2) * LOT_DX

    def lot_pos(self, g, l, p):
        return (self.lot_x(g, p), 0.0, self.groups[g]["z"][l])

    def lot_path(self, g, l, p):
        return f"Board/G{g}/L{l}/P{p}"

    def roads(self):
        zs = []
        for grp in self.groups:
            if grp["lower"]:
                zs.append(grp["z"][0] - ROAD_OFFSET)
            if grp["upper"]:
                zs.append(grp["z"][-1] + ROAD_OFFSET)
        merged = []
        for z in sorted(zs):
            if not merged or abs(merged[-1] - z) > 0.01:
                merged.append(z)
        return merged

    def garages(self):
        out = []
        for i, (g, l, side) in enumerate(self.table["garages"]):
            p = 0 if side == "left" else self.groups[g]["lots"] - 1
            x, _, z = self.lot_pos(g, l, p)
            gx = x - GARAGE_GAP if side == "left" else x + GARAGE_GAP
            out.append({"index": i, "group": g, "line": l, "lot": p, "side": side,
                        "pos": (gx, 0.0, z)})
        return out

    def extent_points(self):
        """Points that must be on screen: lot corners (and a vehicle's height
        over them) and the garages."""
        pts = []
        for g, grp in enumerate(self.groups):
            for l in range(grp["lines"]):
                for p in range(grp["lots"]):
                    x, _, z = self.lot_pos(g, l, p)
                    for dx in (-LOT_HALF[0], LOT_HALF[0]):
                        for dz in (-LOT_HALF[1], LOT_HALF[1]):
                            for y in (0.0, 1.0):
                                pts.append((x + dx, y, z + dz))
        for gar in self.garages():
            x, _, z = gar["pos"]
            for dx in (-0.8, 0.8):
                for dz in (-1.25, 1.25):
                    for y in (0.0, 1.2):
                        pts.append((x + dx, y, z + dz))
        return pts

    def neighbours(self, g, l, p):
        grp = self.groups[g]
        out = []
        if p + 1 < grp["lots"]:
            out.append((g, l, p + 1))
        if p - 1 >= 0:
            out.append((g, l, p - 1))
        if l + 1 < grp["lines"]:
            out.append((g, l + 1, p))
        if l - 1 >= 0:
            out.append((g, l - 1, p))
        return out


# ------------------------------------------------------------------ camera
def camera_basis(pitch):
    a = math.radians(pitch)
    forward = (0.0, -math.sin(a), math.cos(a))
    up = (0.0, math.cos(a), math.sin(a))
    right = (1.0, 0.0, 0.0)
    return forward, up, right


def project(cam, point, pitch=CAMERA_PITCH, fov=CAMERA_FOV):
    forward, up, right = camera_basis(pitch)
    d = [point[i] - cam[i] for i in range(3)]
    depth = sum(d[i] * forward[i] for i in range(3))
    x = sum(d[i] * right[i] for i in range(3))
    y = sum(d[i] * up[i] for i in range(3))
    t = math.tan(math.radians(fov) / 2)
    aspect = SCREEN_W / SCREEN_H
    sx = (0.5 + 0.5 * x / (depth * t * aspect)) * SCREEN_W
    sy = (0.5 + 0.5 * y / (depth * t)) * SCREEN_H
    return sx, sy, depth


def solve_camera(scene):
    """The nearest camera (at the fixed pitch) that shows every extent point
    inside the margins, centred in the band left between them."""
    pts = scene.extent_points()
    # At one height and depth only the outermost points can leave the screen.
    rows = {}
    for x, y, z in pts:
        a, b = rows.get((y, z), (x, x))
        rows[(y, z)] = (min(a, x), max(b, x))
    corners = [(x, y, z) for (y, z), xs in rows.items() for x in xs]
    lo_pt = [min(q[i] for q in pts) for i in range(3)]
    hi_pt = [max(q[i] for q in pts) for i in range(3)]
    forward, _, _ = camera_basis(CAMERA_PITCH)
    lo, hi = MARGIN_BOTTOM, SCREEN_H - MARGIN_TOP

    def place(dist, zc):
        return tuple(-forward[i] * dist + (0, 0, zc)[i] for i in range(3))

    def centred(dist):
        # Moving the aim point up the board moves the board down the screen.
        a, b = lo_pt[2] - 20, hi_pt[2] + 20
        for _ in range(60):
            m = (a + b) / 2
            ys = [project(place(dist, m), q)[1] for q in corners]
            if (min(ys) + max(ys)) / 2 > (lo + hi) / 2:
                a = m
            else:
                b = m
        return place(dist, (a + b) / 2)

    def fits(dist):
        cam = centred(dist)
        sp = [project(cam, q) for q in corners]
        if any(s[2] <= 0.5 for s in sp):
            return False
        xs, ys = [s[0] for s in sp], [s[1] for s in sp]
        return (min(xs) >= MARGIN_SIDE and max(xs) <= SCREEN_W - MARGIN_SIDE
                and min(ys) >= lo and max(ys) <= hi)

    near, far = 5.0, 120.0
    if not fits(far):
        raise SystemExit(f"{scene.name}: no camera distance fits the board")
    for _ in range(50):
        mid = (near + far) / 2
        if fits(mid):
            far = mid
        else:
            near = mid
    return tuple(r3(c) for c in centred(far))


# ------------------------------------------------------------------ layouts
def parse_layout(scene, layout):
    """Layout strings to per-group, per-line flag lists (line 0 first)."""
    groups, current = [], []
    for row in layout:
        if row == "|":
            groups.append(current)
            current = []
        else:
            current.append(row)
    groups.append(current)
    # Drawn top group first on screen: the last drawn block is group 0.
    groups.reverse()
    out = []
    for g, rows in enumerate(groups):
        lines = []
        for row in reversed(rows):  # the bottom row is line 0
            lots = []
            for ch in row:
                if ch not in "V.#x":
                    raise ValueError(f"unknown layout character '{ch}'")
                lots.append({
                    "IsEmpty": ch != "V",
                    "IsInvisible": ch == "x",
                    "IsObstacle": ch == "#",
                })
            lines.append(lots)
        out.append(lines)
    return out


def level_record(index, row, moves=0):
    scene, colours, mpc, vehicles, garages, layout = row
    sc = SCENES_BY_NAME[scene]
    grid = parse_layout(sc, layout)
    return {
        "scene": scene,
        "colorVariety": colours,
        "matchingPassengerCount": mpc,
        "vehicleCount": vehicles,
        "moveCount": moves,
        "garageVehicleCounts": list(garages),
        "levelDataGridGroups": [
            {"lines": [{"ParkingLots": lots} for lots in lines]} for lines in grid
        ],
    }


# ------------------------------------------------------------------ checks
def check_level(index, rec):
    """Problems with one level, as text; empty when it is fine."""
    problems = []
    where = f"level {index} ({rec['scene']})"
    sc = SCENES_BY_NAME.get(rec["scene"])
    if sc is None:
        return [f"{where}: no such scene"]
    groups = rec["levelDataGridGroups"]
    if len(groups) != len(sc.groups):
        return [f"{where}: {len(groups)} groups, the scene has {len(sc.groups)}"]
    for g, (grp, sg) in enumerate(zip(groups, sc.groups)):
        if len(grp["lines"]) != sg["lines"]:
            problems.append(f"{where}: group {g} has {len(grp['lines'])} lines, "
                            f"the scene {sg['lines']}")
            continue
        for l, line in enumerate(grp["lines"]):
            if len(line["ParkingLots"]) != sg["lots"]:
                problems.append(f"{where}: group {g} line {l} has "
                                f"{len(line['ParkingLots'])} lots, the scene {sg['lots']}")
    if problems:
        return problems
    lot = lambda g, l, p: groups[g]["lines"][l]["ParkingLots"][p]
    garages = sc.garages()
    counts = rec["garageVehicleCounts"]
    if len(counts) != len(garages):
        problems.append(f"{where}: {len(counts)} garage counts for {len(garages)} garages")
        return problems
    for gar in garages:
        f = lot(gar["group"], gar["line"], gar["lot"])
        if f["IsEmpty"] or f["IsInvisible"] or f["IsObstacle"]:
            problems.append(f"{where}: garage {gar['index']}'s lot must start with a vehicle")
    playable = sum(1 for g, grp in enumerate(groups) for line in grp["lines"]
                   for f in line["ParkingLots"] if not f["IsEmpty"] and not f["IsInvisible"])
    total = sum(len(line["ParkingLots"]) for grp in groups for line in grp["lines"])
    blocked = sum(1 for grp in groups for line in grp["lines"] for f in line["ParkingLots"]
                  if f["IsObstacle"] or f["IsInvisible"])
    in_garages = sum(counts)
    on_board = max(len(garages), rec["vehicleCount"] - in_garages)
    holders = min(on_board, playable) + in_garages
    units = max(rec["colorVariety"], rec["matchingPassengerCount"])
    if rec["vehicleCount"] < rec["matchingPassengerCount"]:
        problems.append(f"{where}: fewer vehicles than matching groups")
    if on_board > playable:
        problems.append(f"{where}: {on_board} board vehicles for {playable} lots")
    if not units <= holders <= 4 * units:
        problems.append(f"{where}: {holders} vehicles for {units} colour groups "
                        f"(each vehicle needs a passenger, each passenger a seat)")
    if total - blocked - on_board < 1:
        problems.append(f"{where}: no free lot to move into")
    if not 1 <= rec["colorVariety"] <= 20:
        problems.append(f"{where}: colours must be 1..20")
    return problems


def fill_attempt(sc, rec, rng):
    """One attempt of the board filling; True when every seat got a colour."""
    groups = rec["levelDataGridGroups"]
    flags = lambda g, l, p: groups[g]["lines"][l]["ParkingLots"][p]
    playable = [(g, l, p) for g, grp in enumerate(sc.groups) for l in range(grp["lines"])
                for p in range(grp["lots"])
                if not flags(g, l, p)["IsEmpty"] and not flags(g, l, p)["IsInvisible"]]
    rng.shuffle(playable)
    board = []
    for gar in sc.garages():
        key = (gar["group"], gar["line"], gar["lot"])
        board.append(key)
        if key in playable:
            playable.remove(key)
    need = rec["vehicleCount"] - sum(rec["garageVehicleCounts"])
    while len(board) < need and playable:
        board.append(playable.pop(0))
    seats = {}
    holders = []
    for key in board:
        seats[key] = []
        holders.append(key)
    for i, n in enumerate(rec["garageVehicleCounts"]):
        for k in range(n):
            seats[("garage", i, k)] = []
            holders.append(("garage", i, k))
    cv, mpc = rec["colorVariety"], rec["matchingPassengerCount"]
    table = {c: 1 for c in range(1, cv + 1)}
    for _ in range(cv, mpc):
        c = rng.randint(1, max(1, cv - 1))
        table[c] += 1
    table = {c: n * 4 for c, n in table.items()}
    rng.shuffle(holders)

    def allowed(h, c):
        s = seats[h]
        if len(s) >= 4:
            return False
        if len(s) == 3 and all(x == c for x in s):
            return False
        if h[0] != "garage":
            for nb in sc.neighbours(*h):
                if nb in seats and c in seats[nb]:
                    return False
        return True

    def take(c):
        table[c] -= 1
        if table[c] == 0:
            del table[c]

    for h in holders:
        options = [c for c in table if allowed(h, c)]
        if not options:
            return False
        c = rng.choice(options)
        seats[h].append(c)
        take(c)
    while table:
        c = rng.choice(list(table))
        rng.shuffle(holders)
        for h in holders:
            if allowed(h, c):
                seats[h].append(c)
                take(c)
                break
        else:
            return False
    return True


def fill_success_rate(sc, rec, tries=400, seed=7):
    rng = random.Random(seed)
    ok = sum(1 for _ in range(tries) if fill_attempt(sc, rec, rng))
    return ok / tries


# ------------------------------------------------------------------ writing
def node(name, position=(0, 0, 0), components=None, children=None, **extra):
    n = {"name": name, "position": [r3(v) for v in position]}
    n.update(extra)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def box(size, colour, mesh="box"):
    return {"type": "MeshRenderer", "mesh": mesh, "size": [r3(v) for v in size],
            "materials": [{"_BaseColor": colour}]}


def scene_json(sc):
    cam = solve_camera(sc)
    nodes = [node("Main Camera", cam,
                  [{"type": "Camera", "fieldOfView": CAMERA_FOV, "main": True}],
                  rotation=[CAMERA_PITCH, 0, 0])]

    # Ground and roads: decoration only, nothing to tap. The camera looks
    # far up the board, so the ground runs on well beyond its top.
    zs = [z for grp in sc.groups for z in grp["z"]]
    near, far = min(zs) - GROUND_BEFORE, max(zs) + GROUND_BEYOND
    ground_children = []
    for i, z in enumerate(sc.roads()):
        ground_children.append(node(f"Road{i}", (0, 0.01, z),
                                    [box((2 * ROAD_HALF_LENGTH, 0.02, ROAD_WIDTH),
                                         COLOURS["road"])]))
    ground_children = [dict(c, position=[c["position"][0], c["position"][1],
                                         r3(c["position"][2] - (near + far) / 2)])
                       for c in ground_children]
    nodes.append(node("Ground", (0, -0.06, (near + far) / 2),
                      [box((2 * ROAD_HALF_LENGTH + 8, 0.1, far - near), COLOURS["ground"])],
                      ground_children))

    grid_groups, board_children = [], []
    for g, grp in enumerate(sc.groups):
        lines_json, line_nodes = [], []
        for l in range(grp["lines"]):
            lot_refs, lot_nodes = [], []
            for p in range(grp["lots"]):
                x, _, z = sc.lot_pos(g, l, p)
                lot_refs.append({"node": sc.lot_path(g, l, p)})
                lot_nodes.append({"template": "Templates/ParkingLot", "name": f"P{p}",
                                  "position": [r3(x), 0, 0]})
            lines_json.append({"parkingLots": lot_refs})
            line_nodes.append(node(f"L{l}", (0, 0, grp["z"][l]), children=lot_nodes))
        grid_groups.append({"hasUpperRoad": grp["upper"], "hasLowerRoad": grp["lower"],
                            "lines": lines_json})
        board_children.append(node(f"G{g}", children=line_nodes))

    garage_refs = []
    for gar in sc.garages():
        name = f"Garage{gar['index']}"
        garage_refs.append({"node": f"Board/{name}"})
        outward = -1 if gar["side"] == "left" else 1
        board_children.append(node(
            name, gar["pos"],
            [{"type": "GarageController",
              "neighborParkingLot": {"node": sc.lot_path(gar["group"], gar["line"], gar["lot"])},
              "vehicleCountTxt": {"node": f"Board/{name}/Count"}},
             box((1.5, 0.04, 2.5), COLOURS["garage"])],
            [node("Back", (outward * 0.72, 0.45, 0), [box((0.08, 0.9, 2.5), COLOURS["garage_roof"])]),
             # Dark digits on the white vehicle below, ringed in white for its
             # darker parts.
             node("Count", (outward * 0.2, 1.3, 0),
                  [{"type": "Text", "text": "0", "fontSize": 28, "color": COLOURS["count"]},
                   {"type": "UiOutline", "effectColor": COLOURS["count_outline"],
                    "effectDistance": [2, -2]}])]))

    nodes.append(node("Board", components=[
        {"type": "SortController",
         "gridData": {"gridGroups": grid_groups},
         "garages": garage_refs},
        {"type": "FillController",
         "vehiclePrefab": {"template": "Templates/Vehicle"},
         "passengerPrefab": {"template": "Templates/Passenger"}},
    ], children=board_children))

    tut = sc.table.get("tutorial")
    if tut:
        first = sc.lot_pos(*tut["first"])
        target = sc.lot_pos(*tut["targets"][0])
        # The hand's look (a pointing finger) is its template's.
        hand = lambda name, at, active: {
            "template": "Templates/TutorialHand", "name": name,
            "position": [r3(v) for v in (at[0] + 0.25, 1.6, at[2] - 0.5)], "active": active}
        nodes.append(node("Tutorial", components=[{
            "type": "TutorialManager",
            "firstParkingLot": {"node": sc.lot_path(*tut["first"])},
            "firstHand": {"node": "Tutorial/FirstHand"},
            "secondHand": {"node": "Tutorial/SecondHand"},
            "targetLots": [{"node": sc.lot_path(*t)} for t in tut["targets"]],
        }], children=[hand("FirstHand", first, True), hand("SecondHand", target, False)]))
    return {"nodes": nodes}


def dumps(value, indent=0):
    """JSON with short objects and lists kept on one line."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= 96 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {dumps(v, indent + 2)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(path, value, quiet=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = dumps(value) + "\n"
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        if not quiet:
            print(f"wrote {os.path.relpath(path, ROOT)}")


SCENES_BY_NAME = {name: Scene(name, table) for name, table in SCENES.items()}


def percentile(values, q):
    """Nearest rank: the smallest value at least q of the values reach."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(q * len(ordered)) - 1)]


def write_resources(root, records):
    for name, sc in SCENES_BY_NAME.items():
        write(os.path.join(root, "Scenes", name + ".json"), scene_json(sc), quiet=True)
    write(os.path.join(root, "LevelData_Ordered.json"), {"levelData": records}, quiet=True)


def run_solver(build, root, levels, seeds):
    """{level: [moves or None per seed]} from parklane-solve, several at once."""
    import subprocess
    procs = []
    chunks = [levels[i::SOLVE_JOBS] for i in range(SOLVE_JOBS)]
    for chunk in chunks:
        for n in chunk:
            procs.append((n, subprocess.Popen(
                [os.path.join(build, "parklane-solve"), "--resources", root, "--seeds",
                 str(seeds), "--from", str(n), "--to", str(n), "--states", str(SOLVE_STATES),
                 "--seconds", str(SOLVE_SECONDS)], stdout=subprocess.PIPE, text=True)))
            while sum(1 for _, q in procs if q.poll() is None) >= SOLVE_JOBS:
                procs[[i for i, (_, q) in enumerate(procs) if q.poll() is None][0]][1].wait()
    found = {}
    for n, q in procs:
        out, _ = q.communicate()
        for line in out.splitlines()[1:]:
            index, seed, status, moves = line.split(",")[:4]
            found.setdefault(int(index), []).append(int(moves) if moves else None)
    return found


def run_bot(build, root, seeds=5):
    """{level: (completed runs, median moves used, most moves used)} from
    `parklane --check-levels`."""
    import subprocess
    env = dict(os.environ, PARKLANE_RESOURCES_DIR=root)
    out = subprocess.run([os.path.join(build, "parklane"), "--check-levels", "--seeds",
                          str(seeds), "--data-dir", os.path.join(root, "..", "data")],
                         env=env, stdout=subprocess.PIPE, text=True).stdout
    done = {}
    for line in out.splitlines()[1:]:
        cols = line.split()
        if len(cols) >= 8 and cols[0].isdigit():
            used = [float(c) if c != "-" else None for c in cols[6:8]]
            done[int(cols[0])] = (int(cols[5].split("/")[0]), used[0], used[1])
    return done


def bot_needs(completed, median, most):
    """The budget that lets the bot win BOT_NEEDS of BOT_SEEDS runs, from a
    run with room to spare (the bot plays the same whatever its budget): the
    third fewest moves it used. Exact for three or five wins, an upper bound
    for four; None when it won too few."""
    if completed < BOT_NEEDS:
        return None
    if completed == BOT_NEEDS or completed % 2 == 0:
        return int(math.ceil(most))
    return int(math.ceil(median))


SOLVE_SEEDS = 10
SOLVE_JOBS = 4
# The solver's limits per board: the level check's (LevelChecker.h).
SOLVE_STATES = 20000
SOLVE_SECONDS = 3
# Part of the cache key: answers of an older solver are not reused.
SOLVER_VERSION = "compact keys, frontier beam, bounded widening"
BOT_SEEDS = 5
BOT_NEEDS = 3  # of BOT_SEEDS
BOT_EXTRA_MOST = 5  # moves the bot may get over the solver's budget
ROOMY_BUDGET = 99  # a budget the bot never runs out of


def record_key(rec):
    """What the solver's answer depends on: the level without its budget,
    and the solver."""
    key = {k: v for k, v in rec.items() if k != "moveCount"}
    key["solver"] = [SOLVER_VERSION, SOLVE_STATES, SOLVE_SECONDS]
    return json.dumps(key, sort_keys=True)


def solve(build):
    """Sets every level's move budget from the solver and checks the bot
    wins it; writes tools/level_moves.json. Solver answers are cached in the
    build folder, keyed by the level without its budget."""
    import shutil
    import tempfile
    cache_path = os.path.join(build, "level-solve-cache.json")
    cache = {}
    if os.path.exists(cache_path):
        with open(cache_path, encoding="utf-8") as f:
            cache = json.load(f)
    work = tempfile.mkdtemp(prefix="levels-")
    root = os.path.join(work, "resources")
    shutil.copytree(os.path.join(build, "resources"), root)
    attempts = {}
    table = {}

    def records_now():
        return [level_record(i, row, table.get(i, {}).get("moveCount", 60))
                for i, row in enumerate(level_rows(attempts))]

    def settle_budgets(levels):
        """Draws each level until the filling and the solver manage it."""
        pending = list(levels)
        for _ in range(8):
            for n in pending:
                for _ in range(10):
                    rec = records_now()[n]
                    if not check_level(n, rec) and \
                            fill_success_rate(SCENES_BY_NAME[rec["scene"]], rec) >= 0.2:
                        break
                    attempts[n] = attempts.get(n, 0) + 1
            records = records_now()
            write_resources(root, records)
            unsolved = [n for n in pending if record_key(records[n]) not in cache]
            found = run_solver(build, root, unsolved, SOLVE_SEEDS) if unsolved else {}
            for n in unsolved:
                cache[record_key(records[n])] = found.get(n, [])
            with open(cache_path, "w", encoding="utf-8") as f:
                json.dump(cache, f)
            retry = []
            for n in pending:
                moves = [m for m in cache[record_key(records[n])] if m is not None]
                if len(moves) * 2 < SOLVE_SEEDS:
                    attempts[n] = attempts.get(n, 0) + 1
                    retry.append(n)
                    print(f"level {n}: solved for {len(moves)} of {SOLVE_SEEDS} seeds, "
                          "drawing again", file=sys.stderr)
                    continue
                fewest = percentile(moves, 0.9)
                table[n] = {"attempt": attempts.get(n, 0), "fewest": fewest,
                            "slack": slack_at(n), "botExtra": 0, "solved": len(moves),
                            "moveCount": fewest + slack_at(n)}
            pending = retry
            if not pending:
                return
        raise SystemExit(f"levels {pending}: no draw the solver could clear")

    settle_budgets(range(1, LEVEL_COUNT + 1))

    def fit_to_bot(levels):
        """One bot run with room to spare sets each level's budget to what
        the bot needs, within BOT_EXTRA_MOST of the solver's; a level the
        bot needs more for is drawn again (and fitted in the next round)."""
        for _ in range(10):
            records = records_now()
            for n in levels:
                records[n]["moveCount"] = ROOMY_BUDGET
            write_resources(root, records)
            done = run_bot(build, root, BOT_SEEDS)
            redraw = []
            for n in levels:
                base = table[n]["fewest"] + table[n]["slack"]
                need = bot_needs(*done.get(n, (0, None, None)))
                if need is None or need > base + BOT_EXTRA_MOST:
                    attempts[n] = attempts.get(n, 0) + 1
                    redraw.append(n)
                else:
                    table[n]["botExtra"] = max(0, need - base)
                    table[n]["moveCount"] = base + table[n]["botExtra"]
            if not redraw:
                return
            print(f"bot needs more than the solver's budget allows on {redraw}; "
                  "drawing them again", file=sys.stderr)
            settle_budgets(redraw)
            levels = redraw
        raise SystemExit(f"levels {levels}: no draw the bot wins")

    fit_to_bot(list(range(1, LEVEL_COUNT + 1)))
    # Then the budgets as they ship: where the bot still falls short, the
    # budget grows a move at a time, and a level the bot still loses with
    # BOT_EXTRA_MOST more moves is drawn again.
    for _ in range(12):
        write_resources(root, records_now())
        done = run_bot(build, root, BOT_SEEDS)
        short = [n for n in range(1, LEVEL_COUNT + 1)
                 if done.get(n, (0, None, None))[0] < BOT_NEEDS]
        if not short:
            break
        redraw = []
        for n in short:
            if table[n]["botExtra"] >= BOT_EXTRA_MOST:
                attempts[n] = attempts.get(n, 0) + 1
                redraw.append(n)
            else:
                table[n]["botExtra"] += 1
                table[n]["moveCount"] += 1
        print(f"bot short on levels {short}; redrawing {redraw}", file=sys.stderr)
        if redraw:
            settle_budgets(redraw)
            fit_to_bot(redraw)
    else:
        raise SystemExit("the bot still loses some levels")
    table[0] = dict(table[2])
    write(os.path.join(ROOT, "tools", "level_moves.json"),
          {"levels": {str(k): table[k] for k in sorted(table)}})
    shutil.rmtree(work)


def main(argv):
    check_only = "--check" in argv
    if "--solve" in argv:
        solve(argv[argv.index("--solve") + 1])
    table = moves_table().get("levels", {})
    attempts = {int(k): v["attempt"] for k, v in table.items()}
    rows = level_rows(attempts)
    records = [level_record(i, row, table.get(str(i), {}).get("moveCount", 0))
               for i, row in enumerate(rows)]
    problems = []
    if len(records) < 5:
        problems.append("the list needs at least 5 levels (index 0 is never played)")
    if len(table) < len(records) and not check_only:
        problems.append("tools/level_moves.json lacks levels; run --solve BUILD_DIR")
    print(f"{'lv':>3} {'scene':<15} {'col':>3} {'grp':>3} {'veh':>3} {'gar':>5} "
          f"{'moves':>5} {'free':>4} {'fill ok':>7}")
    for i, rec in enumerate(records):
        found = check_level(i, rec)
        problems += found
        if found:
            continue
        sc = SCENES_BY_NAME[rec["scene"]]
        rate = fill_success_rate(sc, rec)
        lots = [f for grp in rec["levelDataGridGroups"] for line in grp["lines"]
                for f in line["ParkingLots"]]
        open_lots = sum(1 for f in lots if not f["IsObstacle"] and not f["IsInvisible"])
        on_board = max(len(rec["garageVehicleCounts"]),
                       rec["vehicleCount"] - sum(rec["garageVehicleCounts"]))
        print(f"{i:>3} {rec['scene']:<15} {rec['colorVariety']:>3} "
              f"{rec['matchingPassengerCount']:>3} {rec['vehicleCount']:>3} "
              f"{str(sum(rec['garageVehicleCounts'])):>5} {rec['moveCount']:>5} "
              f"{open_lots - on_board:>4} {rate:>7.0%}")
        # The filling retries without end; a level it rarely fills would stall
        # the board at load.
        if rate < 0.2:
            problems.append(f"level {i} ({rec['scene']}): the filling succeeds only "
                            f"{rate:.0%} of attempts; spread the vehicles or add colours")
    for p in problems:
        print("problem:", p, file=sys.stderr)
    if problems:
        return 1
    if check_only:
        return 0
    write_resources(RESOURCES, records)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
