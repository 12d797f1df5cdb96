#!/usr/bin/env python3
"""The whole-job figures of bench/README.md ("Targets, side by side"), measured side by side.

usage: bench/job_figures.py [--rounds R] [--runs N] [--cpu C] [--zarnekto PATH] [--reader PATH]
                            [--workers [--rotate]] IMAGES

IMAGES is a folder of images (bench/mark_images.py 200 imgs). Each round runs every command under
`hyperfine -N` in turn, the order reversed every other round, and the figures are the means of the
rounds' means, so a machine that changes its speed during the run slows every command alike.
Prints each command's time and the ratios beside their targets; `start` is `measure` of a file
that does not exist, the program's start and set-up with no image read. With --workers, the
figures of worker processes instead: the default -j against -j 1 on the first 10, 30, 100 and
200 images (not pinned), and -j N on N processors against N plain readers on as many, N = 2,
4, 8, over 2,000 images (processors counted down from --cpu): the folder's first 2,000, or all
of them repeated when it holds fewer. Give it 2,000 distinct images (bench/mark_images.py 2000 imgs2000):
N readers each read every N-th file, so with 200 images ten times over each reader reads only
200 / N of them, ten times, from the processors' caches (eight readers then read 8.2 times as
fast as one here, 3.6 to 4.1 times over 2,000 distinct images), while the workers claim the next
input whoever is free and gain nothing from the repetition. With --rotate each repetition starts
one image later.

Both programs are timed as installed copies (install(1) into a folder of the run's own): a
binary as the linker wrote it started here 0.08 ms slower than the same bytes copied (one
image 1.17 against 1.09 ms), as the page cache holds it otherwise."""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WORKER_IMAGES = 2000  # the batch of the -j N rows
# Commands that end with status 1 by design: `measure` of a missing file, the program's own start
# and set-up with no image read (timed in a hyperfine run of their own, which ignores the status).
FAILING = {"start"}


def parse():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--rounds", type=int, default=4)
    p.add_argument("--runs", type=int, default=15)
    p.add_argument("--cpu", default="12", help="the processor hyperfine and every command run on")
    p.add_argument("--zarnekto", default=os.path.join(HERE, "..", "build", "zarnekto"))
    p.add_argument("--reader", default=os.path.join(HERE, "..", "build-bench", "bench", "zarnekto-read-files"))
    p.add_argument("--workers", action="store_true", help="the figures of worker processes")
    p.add_argument("--rotate", action="store_true",
                   help="--workers: each repetition of the images starts one image later")
    p.add_argument("images")
    return p.parse_args()


def image_files(a):
    return sorted(os.path.join(a.images, f) for f in os.listdir(a.images))


def commands(a):
    files = image_files(a)
    one, every = files[:1], files
    z, r = [a.zarnekto, "measure", "-j", "1"], [a.reader]
    return len(every), {
        "read 1": r + one,
        "read all": r + every,
        "measure 1": [a.zarnekto, "measure"] + one,
        "start": [a.zarnekto, "measure", os.path.join(a.images, "no-such-image.pgm")],
        "measure all": z + every,
        "json all": z + ["--format", "json"] + every,
        "csv all": z + ["--format", "csv"] + every,
        "fine all": z + ["--precision", "fine"] + every,
    }


def rounds(cmds, a, pin=None):
    means = {name: [] for name in cmds}
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "round.json")
        for k in range(a.rounds):
            order = list(cmds.items())
            if k % 2:
                order.reverse()
            for failing in (False, True):
                group = [(name, cmd) for name, cmd in order if (name in FAILING) == failing]
                if not group:
                    continue
                # Pinned, hyperfine starts every command on that processor itself: a command
                # started by taskset would carry taskset's own start (some 0.8 ms) in its time.
                args = (["taskset", "-c", pin] if pin else []) + [
                    "hyperfine", "-N", "-w", "2", "-r", str(a.runs), "--export-json", out]
                args += ["-i"] if failing else []
                for name, cmd in group:
                    # hyperfine -N splits its command at spaces; the names hold none.
                    args += ["-n", name, " ".join(cmd)]
                subprocess.run(args, stdout=subprocess.DEVNULL, check=True)
                for res in json.load(open(out))["results"]:
                    means[res["command"]].append(res["mean"] * 1e3)
    return {name: statistics.mean(m) for name, m in means.items()}


def worker_figures(a):
    files = image_files(a)
    cmds = {}
    for n in (10, 30, 100, 200):
        cmds[f"default {n}"] = [a.zarnekto, "measure"] + files[:n]
        cmds[f"one {n}"] = [a.zarnekto, "measure", "-j", "1"] + files[:n]
    many = []
    while len(many) < WORKER_IMAGES:
        k = len(many) // len(files) if a.rotate else 0
        many += files[k:] + files[:k]
    many = many[:WORKER_IMAGES]
    top = int(a.cpu)
    for n in (1, 2, 4, 8):
        cpus = f"{top - n + 1}-{top}"
        cmds[f"measure -j {n}"] = ["taskset", "-c", cpus, a.zarnekto, "measure", "-j", str(n)] + many
        cmds[f"read -j {n}"] = ["taskset", "-c", cpus, a.reader, "-j", str(n)] + many
    ms = rounds(cmds, a)
    for name, t in ms.items():
        print(f"{name:14s} {t:9.3f} ms")
    print()
    for n in (10, 30, 100, 200):
        ratio = ms[f"default {n}"] / ms[f"one {n}"]
        print(f"default -j / -j 1, {n:3d} images          {ratio:5.2f}  <= 1    {'met' if ratio <= 1 else 'not met'}")
    for n in (2, 4, 8):
        workers = ms["measure -j 1"] / ms[f"measure -j {n}"]
        readers = ms["read -j 1"] / ms[f"read -j {n}"]
        ratio = workers / readers
        print(f"-j {n} speed-up / {n} readers' ({workers:.2f} / {readers:.2f})  {ratio:5.2f}  >= 0.9  "
              f"{'met' if ratio >= 0.9 else 'not met'}")


def installed(a, folder):
    """Points --zarnekto and --reader at copies of them in `folder`, as an install makes them."""
    for key in ("zarnekto", "reader"):
        copy = os.path.join(folder, os.path.basename(getattr(a, key)))
        subprocess.run(["install", "-m", "755", getattr(a, key), copy], check=True)
        setattr(a, key, copy)


def main():
    a = parse()
    with tempfile.TemporaryDirectory() as folder:
        installed(a, folder)
        figures(a)


def figures(a):
    if a.workers:
        return worker_figures(a)
    count, cmds = commands(a)
    if count < 2:
        sys.exit("job_figures: IMAGES needs at least two images")
    ms = rounds(cmds, a, a.cpu)
    for name, t in ms.items():
        print(f"{name:12s} {t:9.3f} ms")

    def per_image(kind):  # the cost of each image beyond the first
        return (ms[kind + " all"] - ms[kind + " 1"]) / (count - 1)

    read, image = per_image("read"), per_image("measure")
    rows = [
        ("batch image / reading its file", f"{image:.4f} / {read:.4f} ms", image / read, 2.5),
        ("one image as a process / a reader process", f"{ms['measure 1']:.2f} / {ms['read 1']:.2f} ms",
         ms["measure 1"] / ms["read 1"], 1.6),
        ("one image as a process / the program's start", f"{ms['measure 1']:.2f} / {ms['start']:.2f} ms",
         ms["measure 1"] / ms["start"], 1.6),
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
