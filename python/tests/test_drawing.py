"""The drawing: maps through a viewport with animation and overlay, sheets, tile animation and text."""

import numpy as np
import pytest

import glyphtools as g


def two_tile_map():
    world = g.Map(3, 2, 2)
    world.tileset.create(2)
    world.tileset[0].image.pixels[:] = (255, 0, 0, 255)
    world.tileset[1].image.pixels[:] = (0, 0, 255, 255)
    tile = world.tileset[0]
    tile.animated, tile.next_tile, tile.delay = True, 1, 2
    del tile
    world.layers[1].cells[:] = -1  # names no tile: draws nothing
    world.layers[1].cells[0, 0] = 1
    return world


def test_a_map_drawn_whole_and_through_a_viewport():
    world = two_tile_map()
    picture = g.draw_map(world)
    assert picture.size == (48, 32) and g.map_pixel_size(world) == (48, 32)
    assert picture.get_pixel(0, 0) == (0, 0, 255, 255)  # layer 1 over layer 0
    assert picture.get_pixel(20, 20) == (255, 0, 0, 255)
    view = g.draw_map(world, x=40, y=-8, width=16, height=16, layers=[0])
    assert view.size == (16, 16)
    assert view.get_pixel(0, 0) == (0, 0, 0, 0)  # above the map
    assert view.get_pixel(0, 8) == (255, 0, 0, 255) and view.get_pixel(8, 8) == (0, 0, 0, 0)


def test_animation_time_and_tile_animation():
    world = two_tile_map()
    assert g.draw_map(world, layers=[0], time=1).get_pixel(20, 20) == (255, 0, 0, 255)
    assert g.draw_map(world, layers=[0], time=2).get_pixel(20, 20) == (0, 0, 255, 255)
    animation = g.TileAnimation(world.tileset)
    assert len(animation) == 2 and animation.animated
    assert animation.frames_at(5).tolist() == [1, 1] and animation.frame_at(0, 1) == 0
    walk = g.SpriteDirection  # directions come from a spriteset
    sprites = g.Spriteset()
    sprites.create(2, 2, 2, 1, 2)
    sprites.set_frame(0, 1, g.SpriteFrame(1, 3))
    direction = sprites.directions[0]
    assert isinstance(direction, walk)
    assert [g.direction_frame_at(direction, t) for t in (0, 7, 8, 11)] == [0, 0, 1, 0]


def test_overlay_and_failures():
    world = two_tile_map()
    world.layers[0].segments.add_segment(0, 31, 47, 31)
    colours = g.OverlayColours()
    colours.layer_segments = (0, 255, 0, 255)
    picture = g.draw_map(world, layers=[0], overlay=True, colours=colours)
    assert picture.get_pixel(10, 31) == (0, 255, 0, 255)
    with pytest.raises(ValueError):
        g.draw_map(world, layers=[2])
    with pytest.raises(ValueError):
        g.draw_map(g.Map())


def test_sheets():
    tileset = g.Tileset(5)
    assert g.draw_tileset_sheet(tileset, columns=2).size == (32, 48)
    font = g.Font(3, 4, 6)
    font[2].resize(7, 2)
    assert g.draw_font_sheet(font, columns=8).size == (21, 6)
    sprites = g.Spriteset()
    sprites.create(4, 3, 1, 2, 3)
    assert g.draw_spriteset_sheet(sprites).size == (12, 6)
    assert g.sheet_size(5, 2, 16, 16) == (32, 48)
    assert g.fitting_columns(100, 1, 16, 16, 160) == 10
    with pytest.raises(ValueError):
        g.draw_tileset_sheet(g.Tileset())


def test_text():
    font = g.Font(128, 0, 0)
    for code in range(128):
        font[code].resize(1, 1)
    font[ord("A")].resize(3, 5)
    font[ord("A")].pixels[:] = (255, 255, 255, 255)
    font[ord("b")].resize(2, 4)
    assert font.height == 5
    assert font.text_width("Ab") == 5 and font.text_extent("Ab\nA") == (5, 10)
    canvas = g.RgbaImage(10, 12, (0, 0, 0, 0))
    font.draw_text(canvas, 1, 1, b"A\nA")
    drawn = np.argwhere(canvas.pixels[:, :, 3] == 255)
    assert drawn.min(axis=0).tolist() == [1, 1] and drawn.max(axis=0).tolist() == [10, 3]
