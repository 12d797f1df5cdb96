#!/usr/bin/env python3
"""Turns a zarnekto-bench JSON run (--benchmark_format=json with --benchmark_repetitions) into
the table of medians and the target ratios of bench/README.md."""
import json
import sys

runs = json.load(open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin)["benchmarks"]
to_us = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
nan = float("nan")
median = {r["run_name"]: r["real_time"] * to_us[r.get("time_unit", "ns")]  # microseconds
          for r in runs if r.get("aggregate_name") == "median"}


def fastest(prefix, suffix=""):
    rows = [(t, n) for n, t in median.items() if n.startswith(prefix) and n.endswith(suffix)]
    return min(rows) if rows else (nan, "-")


def med(name):
    """The median of a row, or nan when the run left the row out (--benchmark_filter)."""
    return median.get(name, nan)


print("| row | median (us) |")
print("|---|---:|")
for name, t in sorted(median.items()):
    print(f"| `{name}` | {t:.3f} |" if t < 1 else f"| `{name}` | {t:.2f} |")

checks = []
for window in ("full", "300"):
    best, name = fastest("BM_ProjectWindow/", "/" + window)
    opencv = med(f"BM_OpenCV_ReduceRows/{window}") + med(f"BM_OpenCV_ReduceCols/{window}")
    checks.append((f"`{name}` / (ReduceRows + ReduceCols)/{window}", best / opencv,
                   "<= 0.2" if window == "full" else ""))
    checks.append((f"`{name}` / ReadLimit", best / med("BM_ReadLimit"),
                   "<= 2.5" if window == "full" else ""))
    scalar = median.get(f"BM_ProjectWindow/scalar/{window}")
    mmx = median.get(f"BM_ProjectWindow/mmx/{window}")
    if scalar and mmx:
        checks.append((f"ProjectWindow scalar / mmx, {window}", scalar / mmx, ">= 2"))
for op, peer, suffix in (("BM_CopyFrameMasked/", "BM_OpenCV_BitwiseAnd", "/240"),
                         ("BM_AddFramesSaturated/", "BM_OpenCV_Add", ""),
                         ("BM_SubtractFramesSaturated/", "BM_OpenCV_Subtract", "")):
    best, name = fastest(op, suffix)
    checks.append((f"`{name}` / `{peer}`", best / med(peer), "<= 1"))
best, name = fastest("BM_CopyFrameMasked/", "/255")
checks.append((f"`{name}` / `BM_Memcpy`", best / med("BM_Memcpy"), "<= 1.2"))
# The AVX2 kernel's fixed cost: the small windows against the plain AVX2 sums of the same window;
# at 32 x 32 also against what every call must spend besides: its three board commands (frame
# address, width, height) and its statistics (by a plain AVX2 loop).
for window in ("32", "128"):
    checks.append((f"`BM_ProjectWindow/avx2/{window}` / `BM_PlainSumsAvx2/{window}`",
                   med(f"BM_ProjectWindow/avx2/{window}") / med(f"BM_PlainSumsAvx2/{window}"), ""))
checks.append(("`BM_ProjectWindow/avx2/32` / (`BM_PlainSumsAvx2/32` + 3 `BM_BoardCommand` + "
               "`BM_PlainStatisticsAvx2/32`)",
               med("BM_ProjectWindow/avx2/32") / (med("BM_PlainSumsAvx2/32") + 3 * med("BM_BoardCommand")
                                                  + med("BM_PlainStatisticsAvx2/32")), "<= 1.3"))
# The board's averaging against OpenCV's 3 x 3 box filter and against a copy of the frame.
for peer in ("BM_OpenCV_Box3x3", "BM_Memcpy"):
    checks.append((f"`BM_AverageFilter/avx2` / `{peer}`", med("BM_AverageFilter/avx2") / med(peer), ""))
# The whole job against its floor over the same 64 images.
checks.append(("`BM_MeasureBatch` / `BM_MeasureFloor`", med("BM_MeasureBatch") / med("BM_MeasureFloor"),
               ""))

for row in ("BM_MeasureBatch", "BM_MeasureFloor"):
    t = median.get(row)
    if t:
        print()
        print(f"`{row}`: {t / 1000:.2f} ms for 64 images, {t / 64:.1f} us per image")
for row in ("BM_LocatePreciseEdges", "BM_FindBar"):
    t = median.get(row)
    if t:
        print()
        print(f"`{row}`: {t:.1f} us for 16 profiles, {t / 16:.2f} us per profile")

print()
print("| ratio of medians | value | target |")
print("|---|---:|---|")
for what, value, target in checks:
    if value != value:  # a row of the ratio was not run
        continue
    print(f"| {what} | {value:.2f} | {target} |")
