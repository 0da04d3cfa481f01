"""Prints what Pillow reads from an animated PNG or GIF, as one JSON object on standard output:
{"format", "width", "height", "loop", "frames": [{"duration": ms, "rgba": hex of the RGBA pixels}]}.
The tests run it with the system's Python, as a reader of the files that the project did not write."""

import json
import sys

from PIL import Image

def write(path):
    """Writes an animation whose frames Pillow composes in every way its format has: frames smaller than
    the canvas (Pillow crops what did not change), transparency, and each disposal and blend."""
    frames = []
    for index in range(4):
        frame = Image.new("RGBA", (7, 6), (0, 0, 0, 0))
        for x in range(index, 7):
            for y in range(1, 5):
                frame.putpixel((x, y), (30 * index, 200, 40, 255))
        frame.putpixel((index, 0), (250, 10, 10, 255))
        frames.append(frame)
    if path.endswith(".png"):
        # Partial alpha only where a frame is copied: Pillow blends such a pixel over the canvas as a paste
        # through a mask, which halves the alpha of what lies below, where a viewer keeps it opaque.
        frames[3].putpixel((3, 3), (10, 20, 30, 128))
        frames[0].save(path, save_all=True, append_images=frames[1:], duration=[70, 0, 120, 30], loop=0,
                       disposal=[0, 2, 1, 0], blend=[0, 1, 1, 0])
    else:
        frames[0].save(path, save_all=True, append_images=frames[1:], duration=[70, 0, 120, 30], loop=0,
                       disposal=[1, 2, 3, 1], optimize=False)


if sys.argv[1] == "--write":
    write(sys.argv[2])
    sys.exit(0)

with Image.open(sys.argv[1]) as picture:
    frames = []
    for index in range(getattr(picture, "n_frames", 1)):
        picture.seek(index)
        frames.append({
            "duration": picture.info.get("duration", 0),
            "rgba": picture.convert("RGBA").tobytes().hex(),
        })
    print(json.dumps({
        "format": picture.format,
        "width": picture.width,
        "height": picture.height,
        "loop": picture.info.get("loop"),
        "frames": frames,
    }))
