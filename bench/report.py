"""Formats the measurements of bench/run.sh as Markdown (printed on stdout) and writes the calls
per tick by name to OUTDIR/calls.md.

python3 bench/report.py OUTDIR ELAPSED_SECONDS FLOOR_COPY
"""

import collections
import csv
import datetime
import glob
import json
import os
import re
import statistics
import sys

FLOORS = ["floor", "invalidate", "redraw", "getdc", "owndc", "scroll", "move"]
COPIES = ["invalidate", "redraw", "getdc", "owndc", "scroll"]
BANNER = ["default", "1000", "100000"]
LABELS = FLOORS + BANNER
NAMES = {
    "floor": "bare floor: timer only",
    "invalidate": "copy: InvalidateRect, BitBlt in WM_PAINT",
    "redraw": "copy: RedrawWindow(RDW_UPDATENOW), BitBlt in WM_PAINT",
    "getdc": "copy: GetDC, BitBlt, ReleaseDC",
    "owndc": "copy: BitBlt into the window's own DC (CS_OWNDC)",
    "scroll": "copy: ScrollWindowEx 4 px, UpdateWindow paints 4x72",
    "move": "**floor**: {copy} copy + SetWindowPos of a child",
    "default": "banner, default text \"Quorlin原创\"",
    "1000": "banner, 1000 bytes",
    "100000": "banner, 100 000 bytes",
}
# The marks that bench/run.sh posts around each counted window: 10*i+1 for the i-th program of
# its list (the floors in the order above), 81, 83, 85 for the banner's three texts.
START_MARKS = {10 * (i + 1) + 1: label for i, label in enumerate(FLOORS)}
START_MARKS.update({81: "default", 83: "1000", 85: "100000"})
MARK_MESSAGE = 0x83A0  # WM_APP + 0x3A0
WM_TIMER = 0x113
# A mingw-w64 x86-64 .exe is loaded at 0x140000000 (its preferred base; no relocation under
# Wine): a call whose return address lies there is the program's own.
EXE_LOW, EXE_HIGH = 0x140000000, 0x150000000
WINDOW_DLLS = ("user32", "gdi32")
SRCCOPY = 0x00CC0020
ALLOCATORS = ("msvcrt.malloc", "msvcrt.calloc", "msvcrt.realloc", "msvcrt._aligned_malloc")


def cpu_model():
    with open("/proc/cpuinfo", encoding="utf-8") as info:
        for line in info:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


def read_tsv(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as file:
        return list(csv.DictReader(file, delimiter="\t"))


def cpu_figures(out):
    """Per label: CPU (clock ticks per second of scrolling) summed over the rounds, and per
    round."""
    rows = read_tsv(os.path.join(out, "raw.tsv"))
    per = {}
    for label in LABELS:
        runs = [r for r in rows if r["label"] == label]
        if not runs:
            continue
        wall = sum(float(r["wall"]) for r in runs)
        prog = sum(int(r["prog"]) for r in runs)
        server = sum(int(r["server"]) for r in runs)
        per[label] = {
            "prog": prog / wall,
            "server": server / wall,
            "rest": sum(int(r["rest"]) for r in runs) / wall,
            "xserver": sum(int(r["xserver"]) for r in runs) / wall,
            "total": (prog + server) / wall,
            "rate": sum(int(r["ticks"]) for r in runs) / wall,
            "screen": statistics.mean(float(r["screen"] or 0) for r in runs),
            "rounds": {r["round"]: (int(r["prog"]) + int(r["server"])) / float(r["wall"])
                       for r in runs},
            "runs": runs,
        }
    return per


def ratio_text(per, label, base):
    """The ratio of the sums, and the spread of the ratios round by round."""
    if label not in per or base not in per:
        return ""
    ratio = per[label]["total"] / per[base]["total"]
    rounds = [per[label]["rounds"][r] / per[base]["rounds"][r]
              for r in per[label]["rounds"] if r in per[base]["rounds"]
              and per[base]["rounds"][r] > 0]
    if len(rounds) > 1:
        return f"{ratio:.2f} ({min(rounds):.2f}-{max(rounds):.2f})"
    return f"{ratio:.2f}"


def server_requests(out):
    """Wineserver requests per tick of the program's thread between its marks, by request."""
    path = os.path.join(out, "server-trace.log")
    result = {}
    if not os.path.exists(path):
        return result
    reply = re.compile(r"^([0-9a-f]{4}): get_message\(\) = 0 \{ win=[0-9a-f]+, "
                       r"msg=([0-9a-f]+), wparam=([0-9a-f]+),")
    request = re.compile(r"^([0-9a-f]{4}): ([a-z_0-9]+)\( ")
    open_label, thread, counts, ticks = None, None, None, 0
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            if open_label is not None and line.startswith(thread):
                found = request.match(line)
                if found:
                    counts[found.group(2)] += 1
            found = reply.match(line)
            if not found:
                continue
            message, wparam = int(found.group(2), 16), int(found.group(3), 16)
            if open_label is not None and found.group(1) == thread and message == WM_TIMER:
                ticks += 1
            elif message == MARK_MESSAGE:
                if wparam in START_MARKS:
                    open_label, thread = START_MARKS[wparam], found.group(1)
                    counts, ticks = collections.Counter(), 0
                elif open_label is not None and found.group(1) == thread:
                    if ticks > 0:
                        result[open_label] = {k: v / ticks for k, v in counts.items()}
                        result[open_label]["(ticks)"] = ticks
                    open_label = None
    return result


def relay_calls(out):
    """Calls of the program per tick between its marks, by DLL.function, from the relay logs."""
    result = {}
    window_proc = re.compile(r"^[0-9a-f]+:Call window proc \S+ \(hwnd=[0-9A-Fa-f]+,"
                             r"msg=([^,]+),wp=([0-9a-f]+),")
    call = re.compile(r"^[0-9a-f]+:Call ([A-Za-z0-9_]+)\.([A-Za-z0-9_@]+)\(.*\) ret=([0-9a-f]+)$")
    for path in sorted(glob.glob(os.path.join(out, "relay-*.log"))):
        open_label, counts, ticks, seen = None, None, 0, set()
        with open(path, encoding="utf-8", errors="replace") as log:
            for line in log:
                found = window_proc.match(line)
                if found:
                    message, wparam = found.group(1), int(found.group(2), 16)
                    if message == "WM_TIMER" and open_label is not None:
                        ticks += 1
                    elif message.lower() == f"{MARK_MESSAGE:04x}" and wparam not in seen:
                        seen.add(wparam)  # one mark may reach more than one procedure
                        if wparam in START_MARKS:
                            open_label, counts, ticks = START_MARKS[wparam], collections.Counter(), 0
                        elif open_label is not None:
                            if ticks > 0:
                                result[open_label] = {k: v / ticks for k, v in counts.items()}
                                result[open_label]["(ticks)"] = ticks
                            open_label = None
                    continue
                found = call.match(line)
                if found and open_label is not None and \
                        EXE_LOW <= int(found.group(3), 16) < EXE_HIGH:
                    name = f"{found.group(1).lower()}.{found.group(2)}"
                    counts[name] += 1
                    if name == "gdi32.BitBlt":
                        # (dest, x, y, width, height, source, sx, sy, rop); a 32-bit argument
                        # shows with whatever the register's upper half held.
                        args = [int(a, 16) & 0xFFFFFFFF for a in
                                line[line.index("(") + 1:line.rindex(") ret=")].split(",")]
                        kind = "(pixels copied)" if args[8] == SRCCOPY else "(pixels blended)"
                        counts[kind] += args[3] * args[4]
    return result


def counting_banner(out):
    """The counting build's own figures per tick between its marks: calls by name, allocations."""
    path = os.path.join(out, "counting-banner.txt")
    marks = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as file:
            for line in file:
                fields = dict(re.findall(r"(\w+)=(\d+)", line))
                if "mark" in fields:
                    marks[int(fields.pop("mark"))] = {k: int(v) for k, v in fields.items()}
    result = {}
    for start, label in START_MARKS.items():
        if start in marks and start + 1 in marks:
            a, b = marks[start], marks[start + 1]
            ticks = b["ticks"] - a["ticks"]
            if ticks > 0:
                # The totals go in brackets, apart from the calls by name.
                result[label] = {(f"({k})" if k in ("calls", "allocations") else k):
                                 (b[k] - a.get(k, 0)) / ticks for k in b if k != "ticks"}
                result[label]["(ticks)"] = ticks
    return result


def window_calls(calls):
    return sum(v for k, v in calls.items() if k.split(".")[0] in WINDOW_DLLS)


def allocations(calls):
    return sum(calls.get(name, 0) for name in ALLOCATORS)


def read_steps(out):
    """Each step's CPU time a call in microseconds: the median over the runs of bench_steps."""
    path = os.path.join(out, "steps.txt")
    if not os.path.exists(path):
        return {}
    runs = collections.defaultdict(list)
    with open(path, encoding="utf-8") as file:
        for found in re.finditer(r"step=(\w+) calls=\d+ wall_us=[0-9.]+ cpu_us=([0-9.]+)",
                                 file.read()):
            runs[found.group(1)].append(float(found.group(2)))
    return {step: statistics.median(values) for step, values in runs.items()}


def step_counts(relay):
    """How often a tick of the banner (default text) and of the floor makes each step of
    bench_steps, from the relay counts: (step, banner, floor)."""
    banner, floor = relay["default"], relay["move"]
    copies = 1.0  # each program copies its frame to the screen once a tick

    def calls(data, name):
        return data.get(name, 0.0)

    dot_layers = calls(banner, "gdi32.SetBkColor") / 2

    return [
        ("read_place", calls(banner, "user32.GetWindowRect"), calls(floor, "user32.GetWindowRect")),
        ("child_walk", calls(banner, "user32.GetWindow") / 4, calls(floor, "user32.GetWindow") / 4),
        ("small_reads", calls(banner, "user32.IsWindowVisible"),
         calls(floor, "user32.IsWindowVisible")),
        ("move_child", calls(banner, "user32.SetWindowPos"), 0.0),
        ("move_plain", 0.0, calls(floor, "user32.SetWindowPos")),
        ("getdc", calls(banner, "user32.GetDC"), calls(floor, "user32.GetDC")),
        ("fill", calls(banner, "user32.FillRect"), calls(floor, "user32.FillRect")),
        ("text", calls(banner, "gdi32.ExtTextOutW"), calls(floor, "gdi32.ExtTextOutW")),
        # The banner copies its text from a line drawn once and lays the dots on with an AND and
        # an OR of their 1-bpp mask, setting both colours for each of the two.
        ("text_slice", max(calls(banner, "gdi32.BitBlt") - copies - 2 * dot_layers, 0.0), 0.0),
        ("dots_mask_and_or", dot_layers, 0.0),
        ("copy", copies, copies),
    ]


def fmt(value, digits=2):
    return "" if value is None else f"{value:.{digits}f}"


def breakdown_table(add, columns, data, key_filter=None, digits=2):
    """One row per name, one column per program."""
    names = sorted({k for label in columns if label in data for k in data[label]
                    if not k.startswith("(") and (key_filter is None or key_filter(k))})
    names.sort(key=lambda k: -max(data.get(label, {}).get(k, 0) for label in columns))
    add("| call | " + " | ".join(columns) + " |")
    add("|---|" + "---:|" * len(columns))
    for name in names:
        cells = [fmt(data[label].get(name, 0), digits) if label in data else ""
                 for label in columns]
        add(f"| {name} | " + " | ".join(cells) + " |")
    cells = [fmt(sum(v for k, v in data[label].items() if not k.startswith("(") and
                     (key_filter is None or key_filter(k))), digits) if label in data else ""
             for label in columns]
    add("| **total** | " + " | ".join(cells) + " |")
    cells = [str(data[label].get("(ticks)", "")) if label in data else "" for label in columns]
    add("| (ticks counted) | " + " | ".join(cells) + " |")


def main():
    out, elapsed, floor_copy = sys.argv[1], sys.argv[2], sys.argv[3]
    clk = os.sysconf("SC_CLK_TCK")
    per = cpu_figures(out)
    requests = server_requests(out)
    relay = relay_calls(out)
    counting = counting_banner(out)

    lines = []
    add = lines.append
    add("# LED Banner: cost of scrolling")
    add("")
    add(f"{datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC, "
        f"nproc {os.cpu_count()}, {cpu_model()}; bench/run.sh took {elapsed} s.")
    add("")
    rounds = len(per.get("floor", {}).get("runs", []))
    add(f"## CPU of scrolling under Wine (clock ticks of {1000 // clk} ms per second of "
        "scrolling; program + wineserver, utime+stime)")
    add("")
    add(f"The floor programs and the banner ran one after the other in the same prefix, {rounds} "
        "rounds; the figures are the sums over the rounds divided by the measured wall time, the "
        "ratios in brackets the lowest and highest of the rounds on their own. 'rest' is every "
        "other process of the prefix (services, explorer), 'X server' the Xvfb's, neither part of "
        "the figure. 'screen' is how often row 40 of the strip changed on the X screen, a "
        "second, read in the warm-up.")
    add("")
    add("| run | program | wineserver | CPU | x bare floor | x floor | rest | X server "
        "| timer ticks/s | screen changes/s | x default text |")
    add("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for label in LABELS:
        if label not in per:
            continue
        p = per[label]
        name = NAMES[label].format(copy=floor_copy)
        xbare = ratio_text(per, label, "floor") if label != "floor" else ""
        xfloor = ratio_text(per, label, "move") if label in BANNER or label in COPIES else ""
        xdefault = ratio_text(per, label, "default") if label in ("1000", "100000") else ""
        add(f"| {name} | {p['prog']:.2f} | {p['server']:.2f} | {p['total']:.2f} | {xbare} "
            f"| {xfloor} | {p['rest']:.2f} | {p['xserver']:.2f} | {p['rate']:.1f} "
            f"| {p['screen']:.1f} | {xdefault} |")
    add("")
    copies = [label for label in COPIES if label in per]
    if copies:
        cheapest = min(copies, key=lambda label: per[label]["total"])
        others = ", ".join(f"{label} {ratio_text(per, label, cheapest)}" for label in copies
                           if label != cheapest)
        add(f"Cheapest copy in this run: **{cheapest}**; the others cost, as a multiple of it: "
            f"{others}.")
        if cheapest != floor_copy:
            add(f"**Note:** the floor copies with {floor_copy}, but {cheapest} measured cheaper "
                "in this run.")
        add("")

    add("## What a tick asks of the system")
    add("")
    add("Per timer tick, counted between two marks a few seconds apart (the ticks counted are "
        "in build/bench/calls.md): calls from the program's .exe into user32 and gdi32 (Wine's relay trace), requests of its "
        "thread to the wineserver (a wineserver tracing every request), and heap allocations "
        "(the program's calls of msvcrt's malloc, calloc and realloc, in the relay trace; for "
        "the banner also the operator new calls that its counting build counts).")
    add("")
    add("| run | user32+gdi32 calls | kernel32 calls | wineserver requests "
        "| allocations (malloc) | allocations (operator new, counting build) "
        "| pixels copied (SRCCOPY) | pixels blended (other raster operations) |")
    add("|---|---:|---:|---:|---:|---:|---:|---:|")
    for label in LABELS:
        if label not in relay and label not in requests:
            continue
        calls = relay.get(label)
        req = requests.get(label)
        kernel = sum(v for k, v in calls.items() if k.startswith("kernel32.")) if calls else None
        total_requests = sum(v for k, v in req.items() if not k.startswith("(")) if req else None
        new = counting.get(label, {}).get("(allocations)") if label in BANNER else None
        add(f"| {NAMES[label].format(copy=floor_copy)} | {fmt(window_calls(calls) if calls else None)} "
            f"| {fmt(kernel)} | {fmt(total_requests)} | {fmt(allocations(calls) if calls else None)} "
            f"| {fmt(new)} | {fmt(calls.get('(pixels copied)', 0) if calls else None, 0)} "
            f"| {fmt(calls.get('(pixels blended)', 0) if calls else None, 0)} |")
    add("")
    if "default" in relay and "move" in relay:
        gap = window_calls(relay["default"]) - window_calls(relay["move"])
        add(f"The banner makes {gap:.1f} more window-manager and GDI calls a tick than the floor; "
            "by name (banner, default text / floor; the full breakdown is in "
            "build/bench/calls.md):")
        add("")
        breakdown_table(add, ["default", "move"], relay,
                        key_filter=lambda k: k.split(".")[0] in WINDOW_DLLS + ("kernel32",))
        add("")
    if "default" in requests and "move" in requests:
        add("Wineserver requests a tick by request (banner, default text / floor):")
        add("")
        breakdown_table(add, ["default", "move"], requests)
        add("")

    steps = read_steps(out)
    if steps and "default" in relay and "move" in relay:
        add("## The steps of a tick, each on its own")
        add("")
        add("bench_steps runs each step of a banner tick on its own, on windows shaped as the "
            "banner's, and measures the CPU time a call of the program and the wineserver "
            "(microseconds, median of 3 runs); how often a tick makes each step comes from the "
            "relay counts above. The sum is what the steps cost in a tight loop, with warm "
            "caches; the measured gap is the banner's CPU less the floor's, a tick.")
        add("")
        add("| step | us a call | banner: a tick | banner: us a tick | floor: a tick "
            "| floor: us a tick |")
        add("|---|---:|---:|---:|---:|---:|")
        totals = {"default": 0.0, "move": 0.0}
        for step, banner_count, floor_count in step_counts(relay):
            if step not in steps:
                continue
            us = steps[step]
            totals["default"] += us * banner_count
            totals["move"] += us * floor_count
            add(f"| {step} | {us:.2f} | {banner_count:.2f} | {us * banner_count:.1f} "
                f"| {floor_count:.2f} | {us * floor_count:.1f} |")
        add(f"| **sum** | | | {totals['default']:.1f} | | {totals['move']:.1f} |")
        if "default" in per and "move" in per:
            gap = (per["default"]["total"] - per["move"]["total"]) * 1e6 / clk / \
                per["default"]["rate"]
            add(f"| **measured gap, banner less floor** | | | {gap:.1f} | | |")
        add("")
        add("The steps whose cost depends on the area, for the default text's 357x72 and a long "
            "text's 440x72: the text drawn (text) or copied from a line drawn once (text_slice), "
            "and the dots put on in one raster operation with a brush (dots), with SRCAND and "
            "SRCPAINT of the 1-bpp mask (dots_mask_and_or, what the banner does) or of two "
            "pictures in the screen's format (dots_and_or):")
        add("")
        add("| step | us a call, 357x72 | us a call, 440x72 |")
        add("|---|---:|---:|")
        for step in ("fill", "text", "text_slice", "dots", "dots_mask_and_or", "dots_and_or",
                     "copy"):
            if step in steps:
                add(f"| {step} | {steps[step]:.2f} | {fmt(steps.get(step + '_long'))} |")
        add("")

    add("## Start-up, memory and GDI objects")
    add("")
    startups = read_tsv(os.path.join(out, "startup.tsv"))
    if startups:
        add("Process start (the `wine` command) to the first whole frame of the strip on the X "
            "screen (all pixels of the 439x80 area reds of the strip, its dots or text), in "
            "seconds, each program started "
            f"{len([s for s in startups if s['label'] == 'banner'])} times, alternately:")
        add("")
        add("| program | median | lowest | highest | runs |")
        add("|---|---:|---:|---:|---|")
        for label, name in (("move", f"floor ({floor_copy} move)"), ("banner", "banner")):
            values = [float(s["seconds"]) for s in startups if s["label"] == label]
            if values:
                add(f"| {name} | {statistics.median(values):.3f} | {min(values):.3f} "
                    f"| {max(values):.3f} | {', '.join(f'{v:.3f}' for v in values)} |")
        add("")
    minute = read_tsv(os.path.join(out, "minute.tsv"))
    if minute:
        add("Resident memory (VmRSS of the program's process) and GDI objects (entries in use in "
            "the process's GDI handle table, stock objects included) after the window came up "
            "and a minute later, floor and banner running side by side (X server and prefix of "
            "their own):")
        add("")
        add("| program | seconds | resident memory (KiB) | GDI objects | by type |")
        add("|---|---:|---:|---:|---|")
        for row in minute:
            name = f"floor ({floor_copy} move)" if row["label"] == "move" else "banner"
            add(f"| {name} | {row['seconds']} | {row['rss_kib']} | {row['gdi']} | {row['types']} |")
        add("")
    self_check = os.path.join(out, "gdi-self.txt")
    if os.path.exists(self_check):
        add(f"The GDI count checked on the probe itself: `{open(self_check).read().strip()}`.")
        add("")

    add("## Frame integrity (captures of the 439x80 strip on the X screen)")
    add("")
    add("| text | frames | broken | missing dots | stray dots | other colour | dot pixels |")
    add("|---|---:|---:|---:|---:|---:|---:|")
    for label in ("default", "100000"):
        path = os.path.join(out, f"frames-{label}.txt")
        if not os.path.exists(path):
            continue
        text = open(path, encoding="utf-8").read()
        fields = dict(re.findall(r"(\w+)=(\S+)", text))
        add(f"| {label} | {fields.get('frames')} | {fields.get('broken')} "
            f"| {fields.get('missing_dots')} | {fields.get('stray_dots')} "
            f"| {fields.get('other_colour')} | {fields.get('dot_pixels')} |")
    add("")

    add("## Our own code per call (Google Benchmark, in-memory window manager, median of 5)")
    add("")
    add("allocs: operator new calls per iteration of the program alone (the in-memory window "
        "manager's own excluded) / with the in-memory window manager's; calls: calls into the "
        "window manager per iteration.")
    add("")
    add("| benchmark | 3 bytes | 1000 bytes | 100 000 bytes | allocs (3 / 100 000) "
        "| allocs with the model (3 / 100 000) | calls (3 / 100 000) |")
    add("|---|---:|---:|---:|---:|---:|---:|")
    data = json.load(open(os.path.join(out, "native.json"), encoding="utf-8"))
    medians = {}
    for bench in data["benchmarks"]:
        if bench.get("aggregate_name") != "median":
            continue
        name, arg = bench["run_name"].split("/")
        medians[(name, arg)] = bench
    for name in ("BM_ScrollStep", "BM_Tick", "BM_TimerTick", "BM_InputEdited", "BM_Edit"):
        cells = []
        for arg in ("3", "1000", "100000"):
            bench = medians.get((name, arg))
            cells.append(f"{bench['cpu_time']:.0f} ns" if bench else "")

        def pair(counter):
            values = [medians.get((name, a), {}).get(counter) for a in ("3", "100000")]
            return " / ".join(f"{v:.2f}" if v is not None else "?" for v in values)

        add(f"| {name[3:]} | " + " | ".join(cells) +
            f" | {pair('allocs/iter')} | {pair('allocs_with_model/iter')} | {pair('calls/iter')} |")
    add("")
    print("\n".join(lines))

    # ---- the full breakdown by name ----
    detail = []
    dadd = detail.append
    dadd("# Calls per tick by name")
    dadd("")
    dadd("Written by bench/report.py from one run of bench/run.sh; see bench/README.md.")
    dadd("")
    dadd("## Calls from the program's .exe (Wine's relay trace), per tick")
    dadd("")
    breakdown_table(dadd, [label for label in LABELS if label in relay], relay)
    dadd("")
    dadd("## Wineserver requests of the program's thread, per tick")
    dadd("")
    breakdown_table(dadd, [label for label in LABELS if label in requests], requests)
    dadd("")
    dadd("## The banner's calls into its window-manager interface (counting build), per tick")
    dadd("")
    breakdown_table(dadd, [label for label in BANNER if label in counting], counting)
    dadd("")
    native = {}
    for arg, label in (("3", "3 bytes"), ("1000", "1000 bytes"), ("100000", "100 000 bytes")):
        bench = medians.get(("BM_TimerTick", arg))
        if bench:
            native[label] = {k[5:]: v for k, v in bench.items() if k.startswith("call:")}
    dadd("## The same, natively against the in-memory window manager (TimerTick), per tick")
    dadd("")
    dadd("(The native loop takes messages with PeekMessageW: two a tick where the program makes "
         "one GetMessageW.)")
    dadd("")
    breakdown_table(dadd, list(native), native)
    dadd("")
    with open(os.path.join(out, "calls.md"), "w", encoding="utf-8") as file:
        file.write("\n".join(detail))


if __name__ == "__main__":
    main()
