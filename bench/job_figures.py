#!/usr/bin/env python3
"""The whole-job figures of bench/README.md ("Targets, side by side"), measured side by side.

usage: bench/job_figures.py [--rounds R] [--runs N] [--cpu C] [--zarnekto PATH] [--reader PATH] IMAGES

IMAGES is a folder of images (bench/mark_images.py 200 imgs). Each round runs every command under
`hyperfine -N` in turn, the order reversed every other round, and the figures are the means of the
rounds' means, so a machine that changes its speed during the run slows every command alike.
Prints each command's time and the ratios beside their targets."""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def parse():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--rounds", type=int, default=4)
    p.add_argument("--runs", type=int, default=15)
    p.add_argument("--cpu", default="12", help="processor every command is pinned to")
    p.add_argument("--zarnekto", default=os.path.join(HERE, "..", "build", "zarnekto"))
    p.add_argument("--reader", default=os.path.join(HERE, "..", "build-bench", "bench", "zarnekto-read-files"))
    p.add_argument("images")
    return p.parse_args()


def commands(a):
    files = sorted(os.path.join(a.images, f) for f in os.listdir(a.images))
    one, every = files[:1], files
    pin = ["taskset", "-c", a.cpu]
    z, r = pin + [a.zarnekto, "measure", "-j", "1"], pin + [a.reader]
    return len(every), {
        "read 1": r + one,
        "read all": r + every,
        "measure 1": pin + [a.zarnekto, "measure"] + one,
        "measure all": z + every,
        "json all": z + ["--format", "json"] + every,
        "csv all": z + ["--format", "csv"] + every,
        "fine all": z + ["--precision", "fine"] + every,
    }


def rounds(cmds, a):
    means = {name: [] for name in cmds}
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "round.json")
        for k in range(a.rounds):
            order = list(cmds.items())
            if k % 2:
                order.reverse()
            args = ["hyperfine", "-N", "-w", "2", "-r", str(a.runs), "--export-json", out]
            for name, cmd in order:
                # hyperfine -N splits its command at spaces; the names hold none.
                args += ["-n", name, " ".join(cmd)]
            subprocess.run(args, stdout=subprocess.DEVNULL, check=True)
            for res in json.load(open(out))["results"]:
                means[res["command"]].append(res["mean"] * 1e3)
    return {name: statistics.mean(m) for name, m in means.items()}


def main():
    a = parse()
    count, cmds = commands(a)
    if count < 2:
        sys.exit("job_figures: IMAGES needs at least two images")
    ms = rounds(cmds, a)
    for name, t in ms.items():
        print(f"{name:12s} {t:9.3f} ms")

    def per_image(kind):  # the cost of each image beyond the first
        return (ms[kind + " all"] - ms[kind + " 1"]) / (count - 1)

    read, image = per_image("read"), per_image("measure")
    rows = [
        ("batch image / reading its file", f"{image:.4f} / {read:.4f} ms", image / read, 2.5),
        ("one image as a process / a reader process", f"{ms['measure 1']:.2f} / {ms['read 1']:.2f} ms",
         ms["measure 1"] / ms["read 1"], 1.6),
        ("--format json / text", "", ms["json all"] / ms["measure all"], 1.15),
        ("--format csv / text", "", ms["csv all"] / ms["measure all"], 1.15),
        ("--precision fine / grid", "", ms["fine all"] / ms["measure all"], 1.5),
    ]
    print()
    for what, detail, ratio, target in rows:
        verdict = "met" if ratio <= target else "not met"
        print(f"{what:44s} {detail:24s} {ratio:5.2f}  <= {target:<4}  {verdict}")


if __name__ == "__main__":
    main()
