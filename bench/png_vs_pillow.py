#!/usr/bin/env python3
"""PNG saving side by side with Pillow at its default settings.

Usage: bench/png_vs_pillow.py <build folder> [saves]

The build's png_pictures writes each benchmark picture as raw RGBA and as the project's PNG file and times
the project's save to memory; this script saves the same pixels with Pillow (Debian: python3-pil) to memory
as often, checks that Pillow reads the project's file back to the same pixels, and prints sizes and the
shortest times of both (the least disturbed by other work on the machine), with the ratios project / Pillow."""

import io
import os
import subprocess
import sys
import tempfile
import time

from PIL import Image


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = sys.argv[1]
    saves = int(sys.argv[2]) if len(sys.argv) == 3 else 9
    program = os.path.join(build, "bench", "png_pictures")
    with tempfile.TemporaryDirectory() as folder:
        lines = subprocess.run([program, folder, str(saves)], check=True, capture_output=True,
                               text=True).stdout.split("\n")
        print(f"{'picture':<22} {'project bytes':>13} {'Pillow bytes':>13} {'size':>6}"
              f" {'project ms':>11} {'Pillow ms':>10} {'time':>6}")
        for line in filter(None, lines):
            name, width, height, size, ms = line.split()
            width, height, size, ms = int(width), int(height), int(size), float(ms)
            with open(os.path.join(folder, name + ".rgba"), "rb") as raw:
                pixels = raw.read()
            picture = Image.frombytes("RGBA", (width, height), pixels)
            with Image.open(os.path.join(folder, name + ".png")) as saved:
                if saved.mode != "RGBA" or saved.size != (width, height) or saved.tobytes() != pixels:
                    sys.exit(f"{name}: the project's file does not read back to the same pixels")
            times = []
            for _ in range(saves):
                out = io.BytesIO()
                start = time.perf_counter()
                picture.save(out, "PNG")
                times.append((time.perf_counter() - start) * 1000)
            pillow_size = len(out.getvalue())
            pillow_ms = min(times)
            print(f"{name:<22} {size:>13} {pillow_size:>13} {size / pillow_size:>6.3f}"
                  f" {ms:>11.2f} {pillow_ms:>10.2f} {ms / pillow_ms:>6.3f}")


if __name__ == "__main__":
    main()
