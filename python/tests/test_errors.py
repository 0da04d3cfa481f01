"""Every failure as its exception: LoadError and SaveError with the path and the reason, the object unchanged."""

import errno

import pytest

import glyphtools as g

JUNK = b"junk that is no file of any kind" * 4


def factories(corpus):
    """(factory, arguments with the file to read last-but-not-given, reason) for every format read."""
    return [
        (g.RgbaImage.from_file, "not a picture the codec reads"),
        (g.Font.from_file, "not a readable font: damaged, truncated or of an unknown version"),
        (g.Tileset.from_file, "not a readable tileset: damaged, truncated or of an unknown version"),
        (g.Tileset.from_vsp, "not a readable .vsp tileset: damaged or truncated"),
        (g.Tileset.from_column_tile_file, "not a readable column tile file"),
        (g.Tileset.from_image_file, "not a picture whose sides are multiples of 16"),
        (g.Spriteset.from_file, "not a readable spriteset: damaged, truncated or of an unknown version"),
        (g.Map.from_file, "not a readable map: damaged, truncated or of an unknown version"),
        (lambda path: g.Font.from_sheet(path, 8, 8), "not a character sheet of 8x8 cells"),
        (lambda path: g.Spriteset.from_sheet(path, 8, 8), "not a picture whose sides are multiples of a frame"),
    ]


@pytest.mark.parametrize("index", range(10))
def test_a_file_that_cannot_be_read(tmp_path, corpus, index):
    factory, reason = factories(corpus)[index]
    junk = tmp_path / "junk.bin"
    junk.write_bytes(JUNK)
    with pytest.raises(g.LoadError) as caught:
        factory(junk)
    error = caught.value
    assert isinstance(error, OSError)
    assert error.filename == junk and error.strerror.startswith(reason)
    assert str(error) == f"{junk}: {error.strerror}"

    with pytest.raises(g.LoadError) as caught:
        factory(tmp_path / "missing")
    assert caught.value.strerror == "cannot be opened" and caught.value.filename == tmp_path / "missing"


def test_hostile_headers_fail_cleanly(corpus):
    for factory, name in [
        (g.Font.from_file, "rfn_load_fuzz/hostile_count.rfn"),
        (g.Tileset.from_file, "rts_load_fuzz/hostile_count.rts"),
        (g.Tileset.from_vsp, "vsp_import_fuzz/hostile_count.vsp"),
        (g.Spriteset.from_file, "rss_load_fuzz/hostile_v3.rss"),
        (g.Map.from_file, "rmp_load_fuzz/cut.rmp"),
    ]:
        with pytest.raises(g.LoadError):
            factory(corpus / name)


def test_a_failed_load_leaves_the_object_as_it_was(tmp_path):
    junk = tmp_path / "junk"
    junk.write_bytes(JUNK)
    for model in (g.RgbaImage(3, 2, (1, 2, 3, 4)), g.Font(2, 3, 3), g.Tileset(4), g.Map(3, 3, 2)):
        before = model.copy()
        with pytest.raises(g.LoadError):
            model.load(junk)
        assert model == before


def test_companion_files_are_named(tmp_path, corpus):
    with pytest.raises(g.LoadError) as caught:
        g.Map.from_foreign_map(corpus / "foreign_map_import_fuzz" / "layout4.map", tmp_path / "none.rts")
    assert caught.value.filename == tmp_path / "none.rts"
    (tmp_path / "bad.vsp").write_bytes(b"\x02")
    with pytest.raises(g.LoadError) as caught:
        g.Map.from_foreign_map(corpus / "foreign_map_import_fuzz" / "layout4.map", tmp_path / "bad.vsp")
    assert caught.value.strerror == "not a readable .vsp tileset: damaged or truncated"
    with pytest.raises(g.LoadError) as caught:
        g.Spriteset.from_character(corpus / "character_import_fuzz" / "paletted.chr", tmp_path / "no.pal")
    assert caught.value.filename == tmp_path / "no.pal" and caught.value.strerror == "cannot be opened"


def test_saves_that_fail(tmp_path):
    target = tmp_path / "missing" / "out"
    sprites = g.Spriteset()
    sprites.create(2, 2, 1, 1, 1)
    for model in (g.RgbaImage(2, 2), g.Font(1, 1, 1), g.Tileset(1), sprites, g.Map(1, 1, 1)):
        with pytest.raises(g.SaveError) as caught:
            model.save(target)
        assert isinstance(caught.value, OSError) and caught.value.filename == target
        assert caught.value.strerror == "could not be written: its folder does not exist"
        assert caught.value.errno == errno.ENOENT

    with pytest.raises(g.SaveError) as caught:
        g.Spriteset().save(tmp_path / "empty.rss")  # frames of 0x0
    assert caught.value.strerror.startswith("could not be written: a .rss file cannot hold this spriteset")
    with pytest.raises(g.SaveError) as caught:
        g.RgbaImage().save(tmp_path / "empty.png")  # no pixels: refused before the file is opened
    assert caught.value.strerror.startswith("could not be written: the picture has no pixels")
    assert caught.value.errno is None and not (tmp_path / "empty.png").exists()

    tileset = g.Tileset(1)
    tileset[0].name = "x" * 65536
    (tmp_path / "kept.rts").write_bytes(b"old")
    with pytest.raises(g.SaveError) as caught:
        tileset.save(tmp_path / "kept.rts")
    assert caught.value.strerror.startswith("a .rts file cannot hold this tileset")
    assert (tmp_path / "kept.rts").read_bytes() == b"old"


def test_arguments_out_of_range():
    with pytest.raises(IndexError):
        g.Font(2, 1, 1)[2]
    assert g.Font(2, 1, 1)[-1].size == (1, 1)
    with pytest.raises(IndexError):
        g.Tileset(1).delete_tiles(0, 2)
    with pytest.raises(ValueError):
        g.Tileset().build_from_image(g.RgbaImage(4, 4), 0, 4)
    with pytest.raises(TypeError):
        g.RgbaImage().load(42)
