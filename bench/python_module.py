#!/usr/bin/python3
"""The Python module's overhead, beside the C++ library it binds.

Usage: bench/python_module.py <build folder> [repetitions]   (with the interpreter the module is built for,
Debian's /usr/bin/python3 by default)

- 1,000 small .rfn fonts (16 characters of 8x8) loaded through the module, one Font.from_file each, beside
  glyph_bench's BM_SmallFontLoads, the same loop over the same files in C++;
- image.pixels of a 4096x4096 image: a view, no copy, so microseconds whatever the size;
- 64 pictures converted to maps (load, cut into tiles, save) by one thread and by a pool of four.
Every figure is the best of the repetitions, the one least disturbed by other work on the machine; the two
sides of the font loads run in turns, three rounds each.
"""

import concurrent.futures
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import time

build = pathlib.Path(sys.argv[1]).resolve()
repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 9
sys.path.insert(0, str(build / "python"))
import glyphtools as g  # noqa: E402
import numpy as np  # noqa: E402


def best(action, runs=repetitions):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return min(times)


def small_fonts(folder):
    font = g.Font(16, 8, 8)
    for code, character in enumerate(font):
        character.fill_rectangle(0, 0, 7, 7, (code * 16, 128, 64, 255))
    paths = [folder / str(i // 10) / f"font{i % 10}.rfn" for i in range(1000)]  # as BM_SmallFontLoads
    for path in paths:
        path.parent.mkdir(exist_ok=True)
        font.save(path)
    return [str(path) for path in paths]


def cpp_small_font_loads(runs):
    run = subprocess.run([str(build / "bench" / "glyph_bench"), "--benchmark_filter=BM_SmallFontLoads$",
                          f"--benchmark_repetitions={runs}", "--benchmark_format=json"],
                         capture_output=True, text=True, check=True)
    times = [b["real_time"] for b in json.loads(run.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    return min(times) / 1000  # milliseconds to seconds


def convert(path):
    world = g.Map.from_image(g.RgbaImage.from_file(path), 16, 16)
    world.save(path.with_suffix(".rmp"))


with tempfile.TemporaryDirectory() as name:
    folder = pathlib.Path(name)
    paths = small_fonts(folder)
    def load_all():
        for path in paths:  # each font dropped before the next is loaded, as in the C++ loop
            g.Font.from_file(path)

    # In turns, so that both sides meet the same load of the machine.
    python = cpp = float("inf")
    for _ in range(3):
        python = min(python, best(load_all))
        cpp = min(cpp, cpp_small_font_loads(repetitions))
    print(f"1,000 small .rfn loads: module {python * 1e3:.2f} ms, C++ loop {cpp * 1e3:.2f} ms, "
          f"{python / cpp:.2f}x")

    image = g.RgbaImage(4096, 4096)
    view = best(lambda: image.pixels, runs=1000)
    print(f"image.pixels of 4096x4096: {view * 1e6:.2f} us (a copy of its 64 MiB: "
          f"{best(lambda: image.pixels.copy(), runs=5) * 1e3:.1f} ms)")

    random = np.random.default_rng(3)
    pictures = []
    for i in range(64):
        tiles = random.integers(0, 256, (16, 16, 16, 16, 4), dtype=np.uint8)  # 16x16 tiles of noise
        picture = g.RgbaImage.from_array(tiles.transpose(0, 2, 1, 3, 4).reshape(256, 256, 4))
        pictures.append(folder / f"picture{i}.png")
        picture.save(pictures[-1])
    one = best(lambda: [convert(path) for path in pictures], runs=3)
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        four = best(lambda: list(pool.map(convert, pictures)), runs=3)
    print(f"64 pictures to maps: one thread {one * 1e3:.0f} ms, four threads {four * 1e3:.0f} ms "
          f"({one / four:.2f}x faster on {os.cpu_count()} processors)")
