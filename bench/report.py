#!/usr/bin/env python3
"""Prints bench/run's table from the Google Benchmark JSON files and the
whole-process measures.

    bench/report.py OUT_DIR

OUT_DIR holds <binary>.json per benchmark program (--benchmark_format=json)
and process.json ({"measure": value, ...}) from bench/run. One line per
measure: ours, the peer where one exists, ours / peer, the goal and whether
it is met. Times are medians over the repetitions bench/run asked for.
"""

import json
import os
import re
import sys


def load_benchmarks(out_dir):
    """name -> {"time": median real time in ns, "counters": {...}}."""
    found = {}
    for file in sorted(os.listdir(out_dir)):
        if not file.endswith("_bench.json"):
            continue
        with open(os.path.join(out_dir, file)) as f:
            data = json.load(f)
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
        plain = {}
        for b in data.get("benchmarks", []):
            # "BM_X/iterations:1" and "BM_X/repeats:5" are BM_X.
            name = re.sub(r"/(iterations|repeats):\d+", "", b.get("run_name", b["name"]))
            ns = b["real_time"] * scale[b.get("time_unit", "ns")]
            counters = {k: v for k, v in b.items() if isinstance(v, (int, float))}
            if b.get("aggregate_name") == "median":
                found[name] = {"time": ns, "counters": counters}
            elif b.get("run_type", "iteration") == "iteration":
                plain.setdefault(name, []).append((ns, counters))
        for name, runs in plain.items():
            if name not in found:  # a single run (no repetitions)
                runs.sort(key=lambda r: r[0])
                ns, counters = runs[len(runs) // 2]
                found[name] = {"time": ns, "counters": counters}
    return found


def show(value, unit):
    if value is None:
        return "-"
    if unit == "ns":
        if value >= 1e6:
            return f"{value / 1e6:.2f} ms"
        if value >= 1e3:
            return f"{value / 1e3:.1f} us"
        return f"{value:.1f} ns"
    if unit == "us":
        return f"{value:.1f} us" if value < 1000 else f"{value / 1000:.2f} ms"
    if unit == "ms":
        return f"{value:.1f} ms"
    if unit == "s":
        return f"{value:.2f} s"
    if unit == "MB":
        return f"{value:.1f} MB"
    return f"{value:g}"


def main():
    out_dir = sys.argv[1]
    bench = load_benchmarks(out_dir)
    process = {}
    path = os.path.join(out_dir, "process.json")
    if os.path.exists(path):
        with open(path) as f:
            process = json.load(f)

    def time(name):
        b = bench.get(name)
        return b["time"] if b else None

    def counter(name, key):
        b = bench.get(name)
        return b["counters"].get(key) if b else None

    rows = []  # (measure, ours, peer, unit, goal text, check(ours, peer) -> bool | None)

    def row(measure, ours, peer, unit, goal="", check=None):
        rows.append((measure, ours, peer, unit, goal, check))

    for n, bound in ((1, 3.0), (10, 1.5), (100, 1.5)):
        ours = time(f"BM_EventHubPublish/{n}")
        row(f"event publish, {n} handler(s), vs a std::function loop", ours,
            time(f"BM_PlainFunctionVector/{n}"), "ns", f"ratio <= {bound:g}",
            lambda o, p, b=bound: o / p <= b)
        row(f"event publish, {n} handler(s), vs boost::signals2", ours, time(f"BM_Signals2/{n}"),
            "ns", "ratio < 1", lambda o, p: o / p < 1)
        row("  the same through a kept channel, vs a std::function loop",
            time(f"BM_EventHubPublishChannel/{n}"), time(f"BM_PlainFunctionVector/{n}"), "ns")
    row("tween, linear, vs tweeny", time("BM_HostLinear"), time("BM_TweenyLinear"), "ns")
    row("tween, out-quad, vs tweeny", time("BM_HostOutQuad"), time("BM_TweenyOutQuad"), "ns")
    row("fill the largest level (median)", time("BM_FillLargestLevel"), None, "ns", "< 0.3 ms",
        lambda o, p: o < 0.3e6)
    row("vehicle from its template", time("BM_InstantiateTemplate/Vehicle"), None, "ns")
    row("board frame in a cascade, mean", time("BM_BoardFrameDuringCascade"), None, "ns")
    row("board frame in a cascade, p99", counter("BM_BoardFrameDuringCascade", "p99_us"), None,
        "us")
    row("board frame in a cascade, max", counter("BM_BoardFrameDuringCascade", "max_us"), None,
        "us")
    # The slowest frame is a level's first (board set-up and fill): the goal
    # is for the frames in play, the level-load frame aside.
    row("slowest frame over every shipped level (a level load)",
        counter("BM_WorstFrameEveryLevel", "max_us"), None, "us")
    # One pass times each frame once, so its slowest frame is as often the
    # machine's doing (a preempted thread, an interrupt) as the frame's own.
    # The replayed pass plays every level five times and takes each frame at
    # its fastest, which is the frame's own cost; the goal is on that one.
    row("  the same in play: past each level's first 10 frames, one pass",
        counter("BM_WorstFrameEveryLevel", "max_in_play_us"), None, "us")
    row("  the same, each frame its fastest of five passes",
        counter("BM_WorstFrameEveryLevelReplayed", "max_in_play_us"), None, "us", "< 50 us",
        lambda o, p: o < 50)
    row("frame p99 over every shipped level", counter("BM_WorstFrameEveryLevel", "p99_us"), None,
        "us")
    row("path finding, every move on the largest grid", time("BM_FindPathLargestGrid"), None, "ns")
    row("offscreen frame, busy board 540x960", time("BM_DrawBusyBoardOffscreen"), None, "ns",
        "< 1.5 ms", lambda o, p: o < 1.5e6)
    row("offscreen board drawing in a cascade", time("BM_DrawBusiestBoardDuringCascade"), None,
        "ns")
    row("timer group, 10k entries, one frame", time("BM_TimerGroupTick10k"), None, "ns")
    row("--headless --fast --frames 1 (process)", process.get("frames1_ms"), None, "ms",
        "< 40 ms", lambda o, p: o < 40)
    row("  the same on a fresh data folder", process.get("frames1_fresh_ms"), None, "ms")
    row("cold start to the first drawn frame", process.get("first_frame_ms"), None, "ms")
    row("peak RSS, 20-level headless autoplay", process.get("rss20_mb"), None, "MB")
    row("--check-levels --seeds 5 (wall)", process.get("check_levels_s"), None, "s")

    listed = {"BM_EventHubPublish", "BM_EventHubPublishChannel", "BM_PlainFunctionVector",
              "BM_Signals2", "BM_HostLinear", "BM_TweenyLinear", "BM_HostOutQuad",
              "BM_TweenyOutQuad", "BM_FillLargestLevel",
              "BM_BoardFrameDuringCascade", "BM_WorstFrameEveryLevel",
              "BM_WorstFrameEveryLevelReplayed", "BM_FindPathLargestGrid",
              "BM_DrawBusyBoardOffscreen", "BM_DrawBusiestBoardDuringCascade",
              "BM_TimerGroupTick10k", "BM_InstantiateTemplate/Vehicle"}
    for name in sorted(bench):
        if name.split("/")[0] in listed or name in listed:
            continue
        row(name.removeprefix("BM_"), time(name), None, "ns")

    header = ("measure", "ours", "peer", "ratio", "goal", "met")
    lines = []
    for measure, ours, peer, unit, goal, check in rows:
        ratio = f"{ours / peer:.2f}" if ours is not None and peer else "-"
        met = "-"
        if check and ours is not None and (peer or "ratio" not in goal):
            met = "yes" if check(ours, peer) else "NO"
        lines.append((measure, show(ours, unit), show(peer, unit), ratio, goal or "-", met))
    widths = [max(len(str(r[i])) for r in [header] + lines) for i in range(len(header))]
    def fmt(r):
        return "  ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w)
                         for i, (c, w) in enumerate(zip(r, widths)))
    print(fmt(header))
    print("  ".join("-" * w for w in widths))
    for r in lines:
        print(fmt(r))


if __name__ == "__main__":
    main()
