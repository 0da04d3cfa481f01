"""The formats shared with other tools, each through its file and back, and one failure each: the map
editor's files, outline fonts and .fnt, the sprite sheet's JSON, animated pictures and drawn animations."""

import errno
import pathlib

import numpy as np
import pytest

import glyphtools as g

DEJAVU = pathlib.Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")


def small_map():
    world = g.Map(4, 3, 2)
    world.tileset.create(3)
    for index, tile in enumerate(world.tileset):
        tile.image.pixels[:] = (80 * index, 0, 255 - 80 * index, 255)
    first = world.tileset[0]
    first.animated, first.next_tile, first.delay = True, 1, 2
    first.name = "water"
    del first, tile
    world.layers[0].cells[:] = np.arange(12).reshape(3, 4) % 3
    world.layers[1].name = "top"
    world.layers[1].segments.add_segment(0, 0, 10, 10)
    world.add_entity(g.KindThreeEntity(16, 16, 1))
    world.add_area(g.MapArea(0, 0, 20, 20, layer=0, number=3))
    return world


def small_spriteset():
    sprites = g.Spriteset()
    sprites.create(4, 3, 3, 2, 2)
    for index, image in enumerate(sprites.images):
        image.pixels[:] = (60 * index, 255, 0, 255)
    sprites.set_direction_name(0, "north")
    sprites.set_direction_name(1, "south")
    sprites.set_frame(1, 0, g.SpriteFrame(2, 5))
    sprites.set_frame(1, 1, g.SpriteFrame(1, 7))
    return sprites


@pytest.mark.parametrize("embed", [False, True])
@pytest.mark.parametrize("form", ["tmx", "tmj"])
def test_editor_maps_round_trip(tmp_path, form, embed):
    world = small_map()
    path = tmp_path / f"level.{form}"
    getattr(world, f"save_{form}")(path, g.EditorOptions(embed_tileset=embed, csv=form == "tmx"))
    assert (tmp_path / "level.png").exists()
    assert (tmp_path / ("level.tsx" if form == "tmx" else "level.tsj")).exists() != embed
    assert getattr(g.Map, f"from_{form}")(path) == world
    other = g.Map(1, 1, 1)
    getattr(other, f"load_{form}")(str(path))
    assert other == world


@pytest.mark.parametrize("form", ["tsx", "tsj"])
def test_editor_tilesets_round_trip(tmp_path, form):
    tileset = small_map().tileset.copy()
    tileset[2].segments.add_segment(1, 2, 3, 4)
    getattr(tileset, f"save_{form}")(tmp_path / f"tiles.{form}")
    assert getattr(g.Tileset, f"from_{form}")(tmp_path / f"tiles.{form}") == tileset


def test_editor_files_that_fail(tmp_path):
    (tmp_path / "junk.tmx").write_text("<map")
    world = small_map()
    before = world.copy()
    with pytest.raises(g.LoadError) as caught:
        world.load_tmx(tmp_path / "junk.tmx")
    assert caught.value.filename == tmp_path / "junk.tmx" and world == before
    with pytest.raises(g.SaveError) as caught:
        world.save_tmj(tmp_path / "no" / "level.tmj")
    assert caught.value.filename == tmp_path / "no" / "level.tmj"


def test_outline_fonts():
    assert DEJAVU.exists(), "DejaVuSans.ttf is not installed (fonts-dejavu-core, which scripts/setup installs)"
    faces = g.read_outline_faces(DEJAVU)
    assert len(faces) == 1 and faces[0].family == "DejaVu Sans" and faces[0].outlines
    assert g.looks_like_outline_font(DEJAVU.read_bytes()[:12])
    font = g.Font.from_outline_font(DEJAVU, pixel_size=12, code_points=[ord(c) for c in "AB i"])
    assert len(font) == 4 and len({c.height for c in font}) == 1
    assert font[0].pixels[..., 3].any() and not font[2].pixels[..., 3].any()  # ink in A, none in the space
    assert g.Font.from_outline_font(DEJAVU, pixel_size=12, code_points="AB i") == font
    mono = g.Font.from_outline_font(DEJAVU, pixel_size=12, monochrome=True, colour=(255, 0, 0))
    assert len(mono) == 256 and set(np.unique(mono[65].pixels[..., 3])) <= {0, 255}
    shaded = g.Font.from_outline_font(DEJAVU, pixel_size=12, code_points="A", gradient=((255, 0, 0), (0, 0, 255)))
    ink = shaded[0].pixels[..., 3] > 0
    assert ink.any() and not shaded[0].pixels[~ink].any()  # the gradient colours the ink alone
    assert g.latin1_code_points()[200] == 200 and g.code_page_437_code_points()[1] == 0x263A
    with pytest.raises(ValueError):
        font.import_outline_font(DEJAVU, pixel_size=0)
    with pytest.raises(g.LoadError) as caught:
        font.import_outline_font(DEJAVU, face=3)
    assert "no face 3" in caught.value.strerror and len(font) == 4


def test_fnt_round_trip_and_warnings(tmp_path):
    font = g.Font(3, 4, 5)
    font[1].pixels[:] = (9, 8, 7, 255)
    font[2].pixels[1:3, 1:3] = (1, 2, 3, 4)
    font[2].pixels[4, :] = (5, 5, 5, 5)  # the bottom row, so that the height is kept
    font.export_fnt(tmp_path / "f.fnt")
    assert (tmp_path / "f_0.png").exists()
    assert g.Font.from_fnt(tmp_path / "f.fnt") == font
    facts = g.read_fnt_facts(tmp_path / "f.fnt")
    assert (facts.line_height, facts.char_count) == (5, 3)

    text = (tmp_path / "f.fnt").read_text() + "kernings count=1\nkerning first=0 second=1 amount=-1\n"
    (tmp_path / "k.fnt").write_text(text)
    with pytest.warns(g.ConversionWarning, match="k.fnt: .*kerning"):
        assert g.Font.from_fnt(tmp_path / "k.fnt") == font
    with pytest.raises(g.SaveError):
        g.Font().export_fnt(tmp_path / "empty.fnt")
    (tmp_path / "bad.fnt").write_text("common lineHeight=0\n")
    with pytest.raises(g.LoadError) as caught:
        font.import_fnt(tmp_path / "bad.fnt")
    assert caught.value.strerror and len(font) == 3


@pytest.mark.parametrize(
    "frames, packing", [(g.SheetFramesForm.HASH, g.SheetPacking.GRID), (g.SheetFramesForm.ARRAY, g.SheetPacking.ROWS)])
def test_sheet_json_round_trip(tmp_path, frames, packing):
    sprites = small_spriteset()
    sprites.export_sheet_json(tmp_path / "walk.json", frames=frames, packing=packing, padding=1)
    assert (tmp_path / g.sheet_path_for("walk.json")).exists()
    assert g.Spriteset.from_sheet_json(tmp_path / "walk.json") == sprites


def test_sheet_json_failures(tmp_path):
    (tmp_path / "junk.json").write_text("{]")
    sprites = small_spriteset()
    with pytest.raises(g.LoadError) as caught:
        sprites.import_sheet_json(tmp_path / "junk.json")
    assert caught.value.strerror and sprites == small_spriteset()
    with pytest.raises(g.SaveError):
        sprites.export_sheet_json(tmp_path / "walk.json", padding=-1)


@pytest.mark.parametrize("name", ["walk.png", "walk.gif"])
def test_spriteset_animations(tmp_path, name):
    sprites = small_spriteset()
    sprites.export_animation(tmp_path / name, direction=1, milliseconds_per_delay=10)
    again = g.Spriteset.from_animation(tmp_path / name, milliseconds_per_delay=10, name="south")
    assert again.directions[0].name == "south"
    assert [(f.image_index, f.delay) for f in again.directions[0].frames] == [(0, 5), (1, 7)]
    assert again.images[0] == sprites.images[2] and again.images[1] == sprites.images[1]
    animation = g.Animation.from_file(tmp_path / name)
    assert len(animation) == 2 and animation.milliseconds == [50, 70] and animation.loops == 0
    with pytest.raises(IndexError):
        sprites.export_animation(tmp_path / name, direction=2)


def test_animations_drawn_read_and_written(tmp_path):
    world = small_map()
    drawn = g.draw_map_animation(world, 0, 4, layers=[0], milliseconds_per_unit=5)
    assert len(drawn) == 2 and drawn.milliseconds == [10, 10]
    picture, milliseconds = drawn[1]
    assert picture == g.draw_map(world, layers=[0], time=2) and milliseconds == 10
    sheet = g.draw_tileset_animation(world.tileset, 0, 4, step=2, columns=3)
    assert len(sheet) == 2 and sheet[0][0].size == (48, 16)

    drawn.loops = 3
    drawn.save(tmp_path / "a.png")
    assert g.Animation.from_file(tmp_path / "a.png") == drawn
    made = g.Animation([(g.RgbaImage(2, 2), 30), (g.RgbaImage(2, 2, (255, 255, 255, 255)), 40)])
    made.save(tmp_path / "b.anim", format=g.AnimationFormat.GIF)
    assert g.Animation.from_file(tmp_path / "b.anim") == made

    with pytest.raises(ValueError):
        g.draw_map_animation(world, 3, 3)
    with pytest.raises(g.SaveError) as caught:
        g.Animation([(g.RgbaImage(2, 2), 30), (g.RgbaImage(3, 2), 30)]).save(tmp_path / "c.png")
    assert caught.value.strerror.startswith("could not be written: an animation needs frames of one size")
    assert not (tmp_path / "c.png").exists()


def test_an_animation_picture_outlives_its_animation():
    drawn = g.draw_map_animation(small_map(), 0, 4, layers=[0])
    picture = drawn.pictures[0]
    pixels = picture.pixels
    del drawn, picture
    assert pixels[0, 0].tolist() == [0, 0, 255, 255]


@pytest.mark.parametrize("read", [
    g.Map.from_tmx, g.Map.from_tmj, g.Tileset.from_tsx, g.Tileset.from_tsj, g.Font.from_fnt, g.read_fnt_facts,
    g.Font.from_outline_font, g.read_outline_faces, g.Spriteset.from_sheet_json, g.Spriteset.from_animation,
    g.Animation.from_file])
def test_every_new_reader_names_a_missing_file_and_a_junk_one(tmp_path, read):
    with pytest.raises(g.LoadError) as caught:
        read(tmp_path / "missing")
    assert caught.value.strerror.startswith("cannot be opened") and caught.value.errno == errno.ENOENT
    (tmp_path / "junk").write_bytes(b"junk that is no file of any kind" * 4)
    with pytest.raises(g.LoadError) as caught:
        read(tmp_path / "junk")
    assert caught.value.filename == tmp_path / "junk" and caught.value.errno is None
    assert str(caught.value) == f"{tmp_path / 'junk'}: {caught.value.strerror}"
