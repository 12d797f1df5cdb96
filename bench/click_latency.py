#!/usr/bin/env python3
"""The time from a click to the changed screen, as a person meets it: under Xvfb, whose frame
buffer (-fbdir) is compared until it differs after xdotool's mousedown (xdotool's own start is
in the figure); the button is held about 100 ms. Clicks Execute and the two confirm buttons of
`zarnekto run --window` ROUNDS times and prints each time in milliseconds.

usage: bench/click_latency.py [--zarnekto PATH] [--rounds N] [--display :N]"""
import argparse
import os
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUTTONS = [(100, 10), (470, 10), (470, 10)]  # 実行, the waveforms' 確認, the result's 確認


def click(window, frame_buffer, x, y):
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y)], check=True)
    time.sleep(0.3)
    with open(frame_buffer, "rb") as f:
        before = f.read()
    start = time.perf_counter()
    subprocess.run(["xdotool", "mousedown", "1"], check=True)
    while time.perf_counter() - start < 2:
        with open(frame_buffer, "rb") as f:
            if f.read() != before:
                break
    elapsed = time.perf_counter() - start
    time.sleep(max(0.0, 0.1 - elapsed))
    subprocess.run(["xdotool", "mouseup", "1"], check=True)
    time.sleep(0.8)
    return elapsed * 1e3


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--zarnekto", default=os.path.join(HERE, "..", "build", "zarnekto"))
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--display", default=":71")
    a = p.parse_args()
    with tempfile.TemporaryDirectory() as fb:
        xvfb = subprocess.Popen(["Xvfb", a.display, "-screen", "0", "800x600x24", "-fbdir", fb],
                                stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = a.display  # for the program and xdotool
        time.sleep(1)
        program = subprocess.Popen([a.zarnekto, "run", "--window"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(1.5)
            window = subprocess.check_output(["xdotool", "search", "--name", "."]).split()[0].decode()
            times = [click(window, os.path.join(fb, "Xvfb_screen0"), x, y)
                     for _ in range(a.rounds) for x, y in BUTTONS]
            print(" ".join(f"{t:.1f}" for t in times))
        finally:
            program.kill()
            xvfb.kill()


if __name__ == "__main__":
    main()
