#!/usr/bin/env python3
"""Builds the board scenes and the level list from the tables below.

    tools/make_levels.py           write assets/resources/Scenes/*.json and
                                   assets/resources/LevelData_Ordered.json
    tools/make_levels.py --check   only validate the tables (exit 1 on a problem)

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
}

# ------------------------------------------------------------------ levels
# (scene, colours, matching groups, vehicles, moves, garage counts, layout)
# Index 0 is never played; the first play is index 1, the tutorial.
#
# Difficulty comes from colours, crowding and the move budget. The budgets
# were set from `parklane --check-levels` runs: early levels allow about twice
# the moves the bot needs, the last ones only a move or two over its worst
# game. Crowded boards keep a few seats spare (fewer matching groups than
# vehicles): with every seat taken the filling can hardly keep neighbouring
# vehicles' colours apart and retries for long.
LEVELS = [
    ("Board_A", 2, 3, 3, 6, [], ["V...", "...V", ".V.."]),
    # --- first steps: two or three colours, vehicles apart, plenty of room
    ("Board_Tutorial", 2, 2, 2, 5, [], ["V.V."]),
    ("Board_A", 2, 3, 3, 6, [], ["V...", "...V", ".V.."]),
    ("Board_A", 3, 4, 4, 7, [], ["V..V", "....", "V..V"]),
    ("Board_A", 3, 5, 5, 8, [], ["V.V.", "...V", "V.V."]),
    # --- roads on both sides, four colours
    ("Board_B", 4, 5, 6, 9, [], ["V.V.V", "..V..", ".V.V.", "....."]),
    ("Board_B", 4, 7, 7, 10, [], ["V.V.V", ".V.V.", "V...V", "....."]),
    # --- two blocks
    ("Board_C", 4, 6, 7, 10, [], ["V.V.V", ".V...", "|", "..V..", "V.V.."]),
    ("Board_C", 5, 8, 8, 11, [], ["V.V.V", ".V.V.", "|", "V.V..", ".V..."]),
    # --- garages
    ("Board_D", 5, 8, 8, 10, [1, 1], ["V.V.V", ".V.V.", "V.V.."]),
    # --- obstacles in the way
    ("Board_B", 5, 8, 9, 11, [], ["V.V.V", ".V#V.", "V#.V.", ".V.V."]),
    # --- holes in the board (invisible lots)
    ("Board_C", 5, 9, 9, 11, [], ["V.V.V", "xV.Vx", "|", "xV.Vx", "V.V.V"]),
    # --- six colours, the boards fill up
    ("Board_A", 6, 6, 7, 9, [], ["VV.V", "V.V.", "VV.V"]),
    ("Board_D", 6, 9, 10, 13, [2, 1], ["V.V.V", "VV.VV", "V.V.V"]),
    ("Board_F", 6, 10, 12, 15, [2], ["VV.VV", "V.V.V", "VV.VV", "V.V.V", "VV.VV"]),
    ("Board_B", 6, 9, 12, 15, [], ["VV.VV", "V#.VV", "VV#.V", "VV.VV"]),
    # --- seven colours
    ("Board_C", 7, 10, 12, 13, [], ["VV.VV", ".VVV.", "|", "V.V.V", "VV.VV"]),
    ("Board_D", 7, 10, 11, 13, [2, 2], ["V.V.V", "VV.VV", "V.V.V"]),
    ("Board_F", 7, 12, 14, 16, [2], ["VV.VV", "V.#.V", "VV.VV", "V.V.V", "VV.VV"]),
    # --- eight colours and up: the big boards
    ("Board_E", 8, 14, 16, 18, [2, 1, 1],
     ["VV.V.V", "V.V.VV", "|", "V.VV.V", "VV..VV", "V.VV.V"]),
    ("Board_B", 8, 11, 13, 13, [], ["VV.VV", "V.V#V", "VV.VV", "V.VV."]),
    ("Board_E", 8, 16, 18, 19, [2, 2, 1],
     ["VVV.VV", "V.VV.V", "|", "VV.VVV", "V.#..V", "VVV.VV"]),
    ("Board_F", 9, 14, 16, 17, [2], ["VVV.V", "V.V.V", "VV.VV", "V.V.V", "VV.VV"]),
    ("Board_C", 9, 12, 14, 14, [], ["VVV.V", "V.VVV", "|", "xVVVx", "VV.VV"]),
    ("Board_E", 10, 18, 20, 23, [2, 2, 2],
     ["VVVV.V", "V.VVVV", "|", "VV.VVV", "VV#.VV", "VVV.VV"]),
]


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


def level_record(index, row):
    scene, colours, mpc, vehicles, moves, garages, layout = row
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


def write(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = dumps(value) + "\n"
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print(f"wrote {os.path.relpath(path, ROOT)}")


SCENES_BY_NAME = {name: Scene(name, table) for name, table in SCENES.items()}


def main(argv):
    check_only = "--check" in argv
    records = [level_record(i, row) for i, row in enumerate(LEVELS)]
    problems = []
    if len(records) < 5:
        problems.append("the list needs at least 5 levels (index 0 is never played)")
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
    for name, sc in SCENES_BY_NAME.items():
        write(os.path.join(RESOURCES, "Scenes", name + ".json"), scene_json(sc))
    write(os.path.join(RESOURCES, "LevelData_Ordered.json"), {"levelData": records})
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
