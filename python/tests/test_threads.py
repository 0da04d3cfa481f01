"""Loads, saves and long operations run without the GIL, so that threads work at once."""

import concurrent.futures
import subprocess
import sys
import textwrap

import numpy as np

import glyphtools as g

# The thread started first blocks inside the library on a named pipe until the main thread opens the other
# end. Were the GIL held there, the main thread could never run, and the script would hang.
THROUGH_A_PIPE = textwrap.dedent(
    """
    import os, sys, threading
    import glyphtools as g

    folder, picture = sys.argv[1], sys.argv[2]
    pipe = os.path.join(folder, "pipe")
    os.mkfifo(pipe)
    done = {}

    def load():
        done["loaded"] = g.RgbaImage.from_file(pipe)

    reader = threading.Thread(target=load)
    reader.start()
    with open(picture, "rb") as source, open(pipe, "wb") as sink:
        sink.write(source.read())
    reader.join()

    def save():
        done["loaded"].save(pipe)

    writer = threading.Thread(target=save)
    writer.start()
    with open(pipe, "rb") as source:
        data = source.read()
    writer.join()
    with open(os.path.join(folder, "copy.png"), "wb") as sink:
        sink.write(data)
    print(g.RgbaImage.from_file(os.path.join(folder, "copy.png")) == g.RgbaImage.from_file(picture))

    # A failed load from a pipe reports without opening the pipe a second time (which would wait for ever).
    def junk():
        try:
            with open(pipe, "wb") as sink:
                sink.write(b"not a picture")
        except BrokenPipeError:
            pass

    writer = threading.Thread(target=junk)
    writer.start()
    try:
        g.RgbaImage.from_file(pipe)
    except g.LoadError as error:
        print(error.strerror.startswith("not a picture"))
    writer.join()
    """
)


def test_a_load_and_a_save_let_other_threads_run(tmp_path):
    picture = g.RgbaImage(9, 7, (1, 2, 3, 4))
    picture.save(tmp_path / "picture.png")
    run = subprocess.run([sys.executable, "-c", THROUGH_A_PIPE, str(tmp_path), str(tmp_path / "picture.png")],
                         capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    assert run.stdout.split() == ["True", "True"]


def convert(path):
    """One step of a pipeline: a picture becomes a map of its distinct tiles, saved beside it."""
    world = g.Map.from_image(g.RgbaImage.from_file(path), 8, 8)
    world.save(path.with_suffix(".rmp"))
    return g.Map.from_file(path.with_suffix(".rmp")).layers[0].cells.copy()


def test_four_threads_convert_as_one_does(tmp_path):
    random = np.random.default_rng(5)
    paths = []
    for i in range(64):
        picture = g.RgbaImage.from_array(random.integers(0, 4, (64, 64, 4), dtype=np.uint8) * 60)
        paths.append(tmp_path / f"p{i}.png")
        picture.save(paths[-1])
    alone = [convert(path) for path in paths]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        together = list(pool.map(convert, paths))
    assert all((a == b).all() for a, b in zip(alone, together))
