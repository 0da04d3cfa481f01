"""Every model through its file and back, the imports, and the operations the module passes on."""

import numpy as np
import pytest

import glyphtools as g

# A text that is not UTF-8 comes back byte for byte.
ODD_TEXT = b"caf\xe9 \xff".decode("utf-8", "surrogateescape")


def test_image_round_trip(tmp_path):
    image = g.RgbaImage(7, 5)
    image.pixels[:] = np.random.default_rng(1).integers(0, 256, (5, 7, 4), dtype=np.uint8)
    image.save(tmp_path / "a.png")
    assert g.RgbaImage.from_file(tmp_path / "a.png") == image
    other = g.RgbaImage(1, 1)
    other.blend_mode = g.BlendMode.REPLACE
    other.load(str(tmp_path / "a.png"))
    assert other == image and other.blend_mode == g.BlendMode.REPLACE  # load keeps the blend mode


def test_font_round_trip_and_sheet(tmp_path):
    font = g.Font(3, 2, 4)
    font[1].pixels[:] = 200
    font.save(tmp_path / "f.rfn")
    assert g.Font.from_file(tmp_path / "f.rfn") == font
    assert [c.size for c in font] == [(2, 4)] * 3

    sheet = g.RgbaImage(20 * 5 + 1, 5 * 4 + 1, (255, 255, 255, 255))
    sheet.save(tmp_path / "sheet.png")
    cut = g.Font.from_sheet(tmp_path / "sheet.png", 4, 3)
    assert len(cut) == 256 and cut[65].size == (5, 3)
    cut.apply_gradient((255, 0, 0, 255), (0, 0, 255, 255))
    assert cut[65].get_pixel(0, 0)[:3] == (255, 0, 0)


def test_tileset_round_trip(tmp_path):
    tileset = g.Tileset(3)
    tile = tileset[2]
    tile.name = ODD_TEXT
    tile.animated, tile.next_tile, tile.delay = True, 1, 12
    tile.segments.add_segment(0, 0, 15, 15)
    tile.image.pixels[3, 4] = (1, 2, 3, 4)
    tileset.save(tmp_path / "t.rts")
    again = g.Tileset.from_file(tmp_path / "t.rts")
    assert again == tileset and again[2].name == ODD_TEXT and list(again[2].segments) == [g.Segment(0, 0, 15, 15)]
    assert len(again) == 3 and repr(again) == "<Tileset of 3 tiles of 16x16>"


def test_tileset_from_image_keeps_distinct_cells():
    picture = g.RgbaImage(32, 16, (0, 0, 0, 255))
    picture.fill_rectangle(16, 0, 31, 15, (255, 0, 0, 255))
    assert len(g.Tileset.from_image(picture, 16, 16)) == 2
    assert len(g.Tileset.from_image(g.RgbaImage(32, 16), 16, 16)) == 1
    assert len(g.Tileset.from_image(g.RgbaImage(32, 16), 16, 16, keep_duplicates=True)) == 2


def test_spriteset_round_trip_and_sheets(tmp_path):
    sprites = g.Spriteset()
    sprites.create(4, 4, 2, 2, 3)
    sprites.set_direction_name(1, "north")
    sprites.set_frame(1, 2, g.SpriteFrame(1, 20))
    sprites.box = (0, 1, 3, 2)
    sprites.images[1].pixels[:] = 77
    sprites.save(tmp_path / "s.rss")
    again = g.Spriteset.from_file(tmp_path / "s.rss")
    assert again == sprites and again.directions[1].frames[2] == g.SpriteFrame(1, 20)
    assert again.find_direction("NORTH") == 1 and g.Spriteset.direction_number("West") == 6

    sprites.export_directions_sheet(tmp_path / "sheet.png")
    assert g.RgbaImage.from_file(tmp_path / "sheet.png").size == (12, 8)
    cut = g.Spriteset.from_sheet(tmp_path / "sheet.png", 4, 4)
    assert (cut.image_count, cut.direction_count, cut.frame_count(0)) == (6, 2, 3)


def test_map_round_trip(tmp_path):
    world = g.Map(5, 4, 2)
    world.tileset.create(3)
    world.layers[0].cells[:] = np.arange(20).reshape(4, 5) % 3
    world.layers[1].name = ODD_TEXT
    world.first_text = "first"
    world.indexed_texts = ("a", "b", "c", ODD_TEXT)
    world.start_x, world.start_y, world.start_layer = 8, 9, 0
    two = g.KindTwoEntity(16, 32, 1)
    two.extra_texts = ("1", "2", "3", "4", ODD_TEXT)
    world.add_entity(two)
    three = g.KindThreeEntity(1, 2)
    three.text = "script"
    world.add_entity(three)
    world.add_area(g.MapArea(10, 10, 0, 0, layer=1, number=4))
    world.save(tmp_path / "m.rmp")
    again = g.Map.from_file(tmp_path / "m.rmp")
    assert again == world
    assert [type(e).__name__ for e in again.entities] == ["KindTwoEntity", "KindThreeEntity"]
    assert again.entities[0].extra_texts[4] == ODD_TEXT and again.areas[0].x2 == 10  # corners ordered
    counts = np.bincount(again.layers[0].cells.ravel(), minlength=3)
    assert counts.tolist() == [7, 7, 6]


def test_map_operations():
    picture = g.RgbaImage(48, 16)
    picture.fill_rectangle(16, 0, 31, 15, (255, 255, 255, 255))
    world = g.Map.from_image(picture, 16, 16)
    assert len(world.tileset) == 2 and world.layers[0].cells.tolist() == [[0, 1, 0]]
    world.import_layer(1, world, 0)
    world.swap_layers(0, 1)
    world.layers[0].cells[:] = 0
    world.delete_layer(0, prune=False)
    world.layers[0].cells[0, 1] = 0
    world.prune_tiles()
    assert len(world.tileset) == 1
    with pytest.raises(IndexError):
        world.layers[0].get_tile(3, 0)
    with pytest.raises(IndexError):
        world.delete_layer(5)


def test_foreign_imports(tmp_path, corpus):
    assert len(g.Tileset.from_vsp(corpus / "vsp_import_fuzz" / "raw_two_tiles.vsp")) == 2
    column = g.Tileset.from_column_tile_file(corpus / "column_tile_import_fuzz" / "format2.dat")
    assert (column.tile_width, column.tile_height) == (16, 16) and len(column) > 0

    g.Tileset(256).save(tmp_path / "tiles.rts")
    for name in ("layout4.map", "layout5.map"):
        world = g.Map.from_foreign_map(corpus / "foreign_map_import_fuzz" / name, tmp_path / "tiles.rts")
        assert len(world.layers) > 0 and len(world.tileset) >= 256

    (tmp_path / "p.pal").write_bytes(bytes(range(256)) * 3)
    sprites = g.Spriteset.from_character(corpus / "character_import_fuzz" / "paletted.chr", tmp_path / "p.pal")
    assert sprites.direction_count == 8 and sprites.image_count > 0


def test_image_operations():
    image = g.RgbaImage(4, 2, (0, 0, 0, 255))
    image.blend_mode = g.BlendMode.BLEND
    image.fill_rectangle(0, 0, 3, 1, (255, 255, 255, 128))
    assert image.get_pixel(0, 0) == (128, 128, 128, 255)
    image.rotate_clockwise()
    assert image.size == (2, 4)
    image.rescale(6, 8)
    image.draw_line(0, 0, 5, 7, (255, 0, 0, 255))
    image.draw_ellipse(3, 3, 2, 2, (0, 255, 0, 255), filled=True)
    image.blur(3, 3)
    image.apply_lookup(0, 0, 6, 8, [255 - v for v in range(256)], list(range(256)), list(range(256)),
                       list(range(256)))
    image.replace_color(image.get_pixel(0, 0), (1, 2, 3, 4))
    assert image.get_pixel(0, 0) == (1, 2, 3, 4)
    assert g.mix_colors((0, 0, 0, 0), (100, 100, 100, 100), 1, 1) == (50, 50, 50, 50)
    copy = image.copy()
    copy.flip_horizontally()
    copy.flip_horizontally()
    assert copy == image and copy is not image
    with pytest.raises(TypeError):
        image.set_pixel(0, 0, (300, 0, 0))


def test_segments():
    segments = g.SegmentSet()
    segments.add_segment(0, 0, 10, 0)
    segments.add_segment(0, 5, 10, 5)
    assert len(segments) == 2 and segments.test_segment(5, -1, 5, 1)
    assert segments.find_nearest_segment(3, 4) == 1
    segments.remove_nearest_segment(3, 4)
    assert list(segments) == [g.Segment(0, 0, 10, 0)]
    assert g.segments_intersect(g.Segment(5, -1, 5, 1), g.Segment(0, 0, 10, 0))


def test_the_readme_tour_runs(tmp_path, corpus, monkeypatch):
    readme = (corpus.parents[1] / "README.md").read_text(encoding="utf-8")
    tour = readme.split("## From Python", 1)[1].split("```python\n", 1)[1].split("```", 1)[0]
    (tmp_path / "level.rmp").write_bytes((corpus / "rmp_load_fuzz" / "furnished.rmp").read_bytes())
    monkeypatch.chdir(tmp_path)
    exec(compile(tour, "README.md", "exec"), {})
    edited = g.Map.from_file("level-edited.rmp")
    assert not (edited.layers[0].cells == 0).any()
    assert g.RgbaImage.from_file("level.png").size == g.map_pixel_size(edited)
