"""The Python module zarnekto against the program: the same image gives the same fields."""
import json
import os
import subprocess

import cv2
import numpy as np
import pytest

import zarnekto

BINARY = os.environ["ZARNEKTO_BINARY"]


def ghostscript_mark(tmp_path, width, height, cx, cy):
    """A register mark drawn by Ghostscript (anti-aliased), bars 24 wide crossing at (cx, cy)."""
    ps = tmp_path / "mark.ps"
    ps.write_text(
        f"%!PS\n0.1 setgray 0 0 {width} {height} rectfill\n0.85 setgray\n"
        f"{cx - 12} 0 24 {height} rectfill\n0 {cy - 12} {width} 24 rectfill\nshowpage\n")
    raw = tmp_path / "mark.raw"
    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bit",
                    "-dGrayValues=256", "-dGraphicsAlphaBits=4", "-r72",
                    f"-g{width}x{height}", f"-sOutputFile={raw}", str(ps)], check=True)
    return np.fromfile(raw, np.uint8).reshape(height, width)


def measure_line(path, *options):
    out = subprocess.run([BINARY, "measure", "--format", "json", *options, str(path)],
                         capture_output=True, text=True).stdout
    return json.loads(out.splitlines()[0])


@pytest.fixture
def mark(tmp_path):
    return ghostscript_mark(tmp_path, 512, 480, 250.3, 240.7)


@pytest.mark.parametrize("settings,options", [
    ({}, []),
    ({"precision": "fine", "average": 2, "window": (100, 150, 400, 460)},
     ["--precision", "fine", "--average", "2", "--window", "100,150,400,460"]),
    ({"direction": "y", "slope": 30, "level": 70, "min_contrast": 250},
     ["--direction", "y", "--slope", "30", "--level", "70", "--min-contrast", "250"]),
])
def test_measure_gives_the_json_line_of_measure(tmp_path, mark, settings, options):
    png = tmp_path / "mark.png"
    assert cv2.imwrite(str(png), mark)
    result = zarnekto.measure(mark, **settings)
    expected = measure_line(png, *options)
    expected["file"] = ""
    assert result == expected


def test_a_settings_file_is_read_before_the_other_settings(tmp_path, mark):
    saved = tmp_path / "settings.json"
    saved.write_text('{"average": 2, "window": [100, 150, 400, 460], "level": 40}')
    assert (zarnekto.measure(mark, settings=str(saved), level=60)
            == zarnekto.measure(mark, average=2, window=(100, 150, 400, 460), level=60))


@pytest.mark.parametrize("view", [
    lambda a: a[::-1],                      # rows backwards
    lambda a: np.asfortranarray(a),         # columns contiguous
    lambda a: np.repeat(a, 2, axis=1)[:, ::2],  # every other column of a wider array
    lambda a: np.pad(a, 30)[30:-30, 30:-30],     # a window of a larger array
])
def test_any_strides_give_what_a_contiguous_copy_gives(mark, view):
    image = view(mark)
    assert zarnekto.measure(image) == zarnekto.measure(np.ascontiguousarray(image))


def test_larger_and_smaller_arrays_as_files_of_that_size(tmp_path):
    for width, height in [(700, 560), (300, 200)]:
        image = ghostscript_mark(tmp_path, width, height, width / 2 + 0.3, height / 2 - 0.4)
        png = tmp_path / "mark.png"
        assert cv2.imwrite(str(png), image)
        expected = measure_line(png)
        expected["file"] = ""
        assert zarnekto.measure(image) == expected


@pytest.mark.parametrize("shape", [(0, 0), (10, 20000)])
def test_sizes_no_file_may_have_are_load_errors(shape):
    result = zarnekto.measure(np.zeros(shape, np.uint8))
    assert result["status"] == "load-error" and result["reason"]


@pytest.mark.parametrize("image", [
    np.zeros((480, 512), np.float64), np.zeros((480, 512, 3), np.uint8), np.zeros(512, np.uint8)])
def test_only_2d_uint8_arrays(image):
    with pytest.raises(TypeError, match="2-D numpy array of uint8"):
        zarnekto.measure(image)


@pytest.mark.parametrize("settings,message", [
    ({"average": 7}, "average takes 0 to 3, not '7'"),
    ({"window": (0, 0, 512, 479)}, "window takes"),
    ({"precision": "coarse"}, "precision takes grid or fine"),
    ({"max_edge_ratio": 0.5}, "max_edge_ratio takes 1 to 100"),
    ({"average": True}, "not True or False"),
    ({"size": 3}, "unknown setting 'size'"),
])
def test_bad_settings_raise_value_error_naming_them(mark, settings, message):
    with pytest.raises(ValueError, match=message):
        zarnekto.measure(mark, **settings)


def test_measure_file_and_version():
    results = zarnekto.measure_file("mark:250.3,240.7", direction="x")
    assert [r["file"] for r in results] == ["mark:250.3,240.7"]
    assert results[0]["truth"] == {"x": 250.3, "y": 240.7}
    assert results[0]["y"] is None and results[0]["settings"]["direction"] == "x"
    assert zarnekto.measure_file("/nonexistent.png")[0]["status"] == "load-error"
    version = subprocess.run([BINARY, "--version"], capture_output=True, text=True).stdout
    assert version.splitlines()[0] == "zarnekto " + zarnekto.__version__


def test_selftest_gives_the_figures_of_selftest():
    figures = zarnekto.selftest(phases=2, j=1, precision="grid")
    out = subprocess.run([BINARY, "selftest", "--phases", "2", "-j", "1", "--precision", "grid",
                          "--format", "json"], capture_output=True, text=True).stdout
    assert figures == json.loads(out)
    assert figures["phases"] == [2, 2] and {r["precision"] for r in figures["rows"]} == {"grid"}
    with pytest.raises(ValueError, match="phases takes 2 to 64"):
        zarnekto.selftest(phases=1)
