"""Pixels and cells as NumPy views of the library's memory, their lifetime, and Pillow interchange."""

import gc
import sys

import numpy as np
import pytest
from PIL import Image

import glyphtools as g


def address(array):
    return array.__array_interface__["data"][0]


def test_pixels_are_a_writable_view_without_a_copy():
    image = g.RgbaImage(5, 3, (10, 20, 30, 40))
    pixels = image.pixels
    assert pixels.shape == (3, 5, 4) and pixels.dtype == np.uint8 and pixels.flags.writeable
    assert address(pixels) == address(image.pixels)  # the same memory each time
    pixels[2, 4] = (1, 2, 3, 4)
    assert image.get_pixel(4, 2) == (1, 2, 3, 4)
    image.fill_rectangle(0, 0, 0, 0, (200, 0, 0, 255))
    assert tuple(pixels[0, 0]) == (200, 0, 0, 255)


def test_a_view_outlives_its_image():
    image = g.RgbaImage(64, 64, (7, 7, 7, 7))
    pixels = image.pixels
    del image
    gc.collect()
    pixels[:] = 9  # the image is kept alive by the view, so this writes its memory
    assert int(pixels.sum()) == 64 * 64 * 4 * 9


def test_a_view_of_a_part_outlives_the_whole():
    world = g.Map(4, 3, 2)
    cells = world.layers[1].cells
    del world
    gc.collect()
    cells[2, 3] = 17
    assert cells.shape == (3, 4) and cells.dtype == np.int32 and cells[2, 3] == 17


def test_cells_write_through_to_the_map():
    world = g.Map(4, 3, 1)
    cells = world.layers[0].cells
    cells[1, 2] = 5  # row 1, column 2: cell (2, 1)
    assert world.layers[0].get_tile(2, 1) == 5


@pytest.mark.parametrize(
    "make, change",
    [
        (lambda: g.RgbaImage(4, 4), lambda image: image.resize(8, 8)),
        (lambda: g.RgbaImage(4, 4), lambda image: image.rescale(2, 2)),
        (lambda: g.RgbaImage(4, 2), lambda image: image.rotate_clockwise()),
        (lambda: g.MapLayer(3, 3), lambda layer: layer.resize(9, 9)),
    ],
)
def test_what_would_move_viewed_memory_is_refused(make, change):
    model = make()
    view = model.pixels if isinstance(model, g.RgbaImage) else model.cells
    with pytest.raises(BufferError):
        change(model)
    del view
    change(model)  # allowed once the view is gone


def test_parts_hold_their_whole_and_keep_it_from_moving():
    font = g.Font(3, 2, 2)
    character = font[1]
    with pytest.raises(BufferError):
        font.resize(1, 2, 2)
    del character
    font.resize(1, 2, 2)
    assert len(font) == 1

    world = g.Map(2, 2, 2)
    layer = world.layers[0]
    with pytest.raises(BufferError):
        world.delete_layer(1)
    tile_view = world.tileset  # a part of a part still counts
    del layer
    with pytest.raises(BufferError):
        world.create(1, 1, 1)
    del tile_view
    world.delete_layer(1)
    assert len(world.layers) == 1


def test_view_of_a_large_image_costs_no_copy():
    image = g.RgbaImage(4096, 4096)
    before = sys.getallocatedblocks()
    views = [image.pixels for _ in range(100)]
    assert all(address(v) == address(views[0]) for v in views)
    # 100 copies of 64 MiB would not go unnoticed; a view is a few small objects.
    assert sys.getallocatedblocks() - before < 100 * 20


def test_to_pil_shares_the_pixels():
    image = g.RgbaImage(3, 2, (1, 2, 3, 255))
    picture = image.to_pil()
    assert picture.mode == "RGBA" and picture.size == (3, 2)
    image.pixels[1, 2] = (50, 60, 70, 80)
    assert picture.getpixel((2, 1)) == (50, 60, 70, 80)
    with pytest.raises(BufferError):
        image.resize(9, 9)  # Pillow still looks at the pixels


def test_from_pil_copies_and_converts():
    picture = Image.new("RGB", (4, 3), (9, 8, 7))
    image = g.RgbaImage.from_pil(picture)
    assert image.size == (4, 3) and image.get_pixel(3, 2) == (9, 8, 7, 255)
    picture.putpixel((0, 0), (1, 1, 1))
    assert image.get_pixel(0, 0) == (9, 8, 7, 255)
    back = g.RgbaImage.from_pil(image.to_pil())
    assert back == image


def test_from_array_copies():
    array = np.zeros((2, 3, 4), np.uint8)
    array[1, 2] = (1, 2, 3, 4)
    image = g.RgbaImage.from_array(array)
    array[:] = 0
    assert image.size == (3, 2) and image.get_pixel(2, 1) == (1, 2, 3, 4)
    with pytest.raises(ValueError):
        g.RgbaImage.from_array(np.zeros((2, 3), np.uint8))
    layer = g.MapLayer.from_array(np.arange(6).reshape(2, 3))
    assert (layer.width, layer.height, layer.get_tile(2, 1)) == (3, 2, 5)
