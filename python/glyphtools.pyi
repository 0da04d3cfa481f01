"""Type stubs of glyphtools, written by python/make_stubs.py from the built module."""

import os
from typing import Iterator, List, Optional, Tuple, Union, overload

import numpy
import PIL.Image

_Path = Union[str, bytes, os.PathLike]
_Text = Union[str, bytes]

__version__: str

class LoadError(OSError):
    """A file could not be read as what was asked: filename is the path as given, strerror the reason."""

class SaveError(OSError):
    """A file could not be written: filename is the path as given, strerror the reason."""

class ConversionWarning(UserWarning):
    """Something of a file that a load or save went through without: an object left out, a value changed."""

class BlendMode:
    """
    How pixel writes, fills, shapes and blits combine a colour s with the pixel d there.

    Members:

      REPLACE : all four channels become those of s

      BLEND : red, green and blue mixed by the alpha of s

      RGB_ONLY : red, green and blue become those of s; d keeps its alpha

      ALPHA_ONLY : alpha becomes that of s; d keeps its colour
    """
    REPLACE: BlendMode
    BLEND: BlendMode
    RGB_ONLY: BlendMode
    ALPHA_ONLY: BlendMode
    def __init__(self, value: int) -> None: ...
    @property
    def name(self) -> str: ...
    @property
    def value(self) -> int: ...
    def __int__(self) -> int: ...

class ColorMatrix:
    """Twelve weights and offsets that recolour red, green and blue from the old ones."""
    def __init__(self) -> None:
        ...
    @property
    def red_offset(self) -> int:
        ...
    @red_offset.setter
    def red_offset(self, value: int) -> None: ...
    @property
    def red_from_red(self) -> int:
        ...
    @red_from_red.setter
    def red_from_red(self, value: int) -> None: ...
    @property
    def red_from_green(self) -> int:
        ...
    @red_from_green.setter
    def red_from_green(self, value: int) -> None: ...
    @property
    def red_from_blue(self) -> int:
        ...
    @red_from_blue.setter
    def red_from_blue(self, value: int) -> None: ...
    @property
    def green_offset(self) -> int:
        ...
    @green_offset.setter
    def green_offset(self, value: int) -> None: ...
    @property
    def green_from_red(self) -> int:
        ...
    @green_from_red.setter
    def green_from_red(self, value: int) -> None: ...
    @property
    def green_from_green(self) -> int:
        ...
    @green_from_green.setter
    def green_from_green(self, value: int) -> None: ...
    @property
    def green_from_blue(self) -> int:
        ...
    @green_from_blue.setter
    def green_from_blue(self, value: int) -> None: ...
    @property
    def blue_offset(self) -> int:
        ...
    @blue_offset.setter
    def blue_offset(self, value: int) -> None: ...
    @property
    def blue_from_red(self) -> int:
        ...
    @blue_from_red.setter
    def blue_from_red(self, value: int) -> None: ...
    @property
    def blue_from_green(self) -> int:
        ...
    @blue_from_green.setter
    def blue_from_green(self, value: int) -> None: ...
    @property
    def blue_from_blue(self) -> int:
        ...
    @blue_from_blue.setter
    def blue_from_blue(self, value: int) -> None: ...

def mix_colors(a: Tuple[int, int, int, int], b: Tuple[int, int, int, int], weight_a: float, weight_b: float) -> Tuple[int, int, int, int]:
    """The weighted mean of two colours, each byte truncated; both weights 0 give opaque black."""

class RgbaImage:
    """
    A rectangle of RGBA pixels, row-major with the top row first, and the blend mode by which pixel writes, fills, shapes and blits combine a colour with the pixel already there.
    """
    @overload
    def __init__(self) -> None:
        """0x0, no pixels, BlendMode.BLEND."""
    @overload
    def __init__(self, width: int, height: int, colour: Tuple[int, int, int, int] = ...) -> None:
        """width x height pixels of colour (opaque black by default); negative sides count as 0."""
    @staticmethod
    def from_file(path: _Path) -> RgbaImage:
        """A new image of the picture file at path (any format the codec reads)."""
    @staticmethod
    def from_array(array: numpy.ndarray) -> RgbaImage:
        """A new image holding a copy of a (height, width, 4) array of uint8 RGBA."""
    @staticmethod
    def from_pil(picture: PIL.Image.Image) -> RgbaImage:
        """A new image of a copy of a Pillow image's pixels, converted to RGBA first."""
    def to_pil(self) -> PIL.Image.Image:
        """
        A Pillow image over this image's pixels, without a copy: it shows later changes of the pixels, and Pillow copies them before it changes them itself (Pillow marks such an image read-only).
        """
    @property
    def width(self) -> int:
        ...
    @property
    def height(self) -> int:
        ...
    @property
    def size(self) -> Tuple[int, int]:
        """(width, height)"""
    @property
    def blend_mode(self) -> BlendMode:
        """How writes combine with the pixels; any other value makes the image ignore every write."""
    @blend_mode.setter
    def blend_mode(self, value: BlendMode) -> None: ...
    @property
    def pixels(self) -> numpy.ndarray:
        """
        The pixels as a writable (height, width, 4) uint8 NumPy view of the image's own memory, no copy. The view keeps the image alive; while it exists, operations that change the size raise BufferError.
        """
    @overload
    def __eq__(self, other: RgbaImage) -> bool:
        """Same width, height and pixel bytes; the blend mode is not compared."""
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...
    def create(self, width: int, height: int) -> None:
        """Sets the size and makes every pixel opaque black."""
    def clear(self) -> None:
        """Makes every pixel opaque black."""
    def resize(self, width: int, height: int) -> None:
        """
        Changes the size keeping the top-left content; new area is opaque black. Nothing changes for an area of 0 or less.
        """
    def load(self, path: _Path) -> None:
        """
        Replaces size and pixels with the picture at path and keeps the blend mode. Raises LoadError, the image unchanged, when the file cannot be read as a picture.
        """
    def save(self, path: _Path) -> None:
        """
        Writes the image as PNG. Raises SaveError when it cannot be written (an image without pixels included); an existing file then stays as it was.
        """
    def get_pixel(self, x: int, y: int) -> Tuple[int, int, int, int]:
        """The colour of pixel (x, y); IndexError outside the image."""
    def set_pixel(self, x: int, y: int, colour: Tuple[int, int, int, int]) -> None:
        """Writes one pixel with the shape writer; positions outside the image are ignored."""
    def fill_rectangle(self, x1: int, y1: int, x2: int, y2: int, colour: Tuple[int, int, int, int], clip_left: int = ..., clip_top: int = ..., clip_right: int = ..., clip_bottom: int = ...) -> None:
        """
        Fills the rectangle between the corner pixels (x1, y1) and (x2, y2) with the shape writer, within the clip (left and top inclusive, right and bottom exclusive, -1 for the image's side).
        """
    def blit(self, source: RgbaImage, x: int, y: int) -> None:
        """Draws source unscaled with its top-left pixel at (x, y) with the blit writer, clipped."""
    def flip_horizontally(self) -> None:
        """Mirrors every row."""
    def flip_vertically(self) -> None:
        """Mirrors every column."""
    def translate(self, dx: int, dy: int) -> None:
        """Moves the content right and down with wrap-around."""
    def rotate_clockwise(self) -> None:
        """A quarter turn clockwise; width and height exchange."""
    def rotate_counter_clockwise(self) -> None:
        """A quarter turn counter-clockwise; width and height exchange."""
    def rotate(self, angle: float, expand: bool = ...) -> None:
        """
        Turns the picture by angle radians about its centre (nearest pixel); with expand the size grows to hold the turned picture.
        """
    def rescale(self, width: int, height: int) -> None:
        """Scales to width x height, nearest neighbour."""
    def rescale_filtered(self, width: int, height: int, use_spacing: bool = ...) -> None:
        """Scales to width x height with a 2 x 2 average."""
    def draw_line(self, x1: int, y1: int, x2: int, y2: int, colour: Tuple[int, int, int, int], clip: Optional[List[int]] = ...) -> None:
        """
        A line from (x1, y1) to (x2, y2), clipped to the image or to clip (left, top, right, bottom, inclusive).
        """
    def draw_circle(self, x: int, y: int, radius: int, colour: Tuple[int, int, int, int]) -> None:
        """A regular 20-sided polygon about (x, y)."""
    def draw_ellipse(self, cx: int, cy: int, rx: int, ry: int, colour: Tuple[int, int, int, int], filled: bool = ...) -> None:
        """The ellipse about (cx, cy) with radii rx and ry, outlined or filled."""
    def fill_triangle(self, x1: int, y1: int, x2: int, y2: int, x3: int, y3: int, colour: Tuple[int, int, int, int]) -> None:
        """Fills the triangle row by row with half-open rows."""
    def transform_blit(self, source: RgbaImage, x: List[int], y: List[int]) -> None:
        """
        Maps source onto the quadrilateral whose corners x[i], y[i] receive its top-left, top-right, bottom-right and bottom-left pixels.
        """
    def set_alpha(self, alpha: int) -> None:
        """Every pixel's alpha becomes alpha."""
    def set_alpha_where(self, colour: Tuple[int, int, int, int], alpha: int, rect: Optional[List[int]] = ...) -> None:
        """Every pixel of colour's red, green and blue gets alpha, within rect (x, y, w, h) when given."""
    def replace_color(self, old: Tuple[int, int, int, int], new: Tuple[int, int, int, int]) -> None:
        """Every pixel equal to old in all four bytes becomes new."""
    def apply_lookup(self, x: int, y: int, w: int, h: int, red: List[int], green: List[int], blue: List[int], alpha: List[int]) -> None:
        """In the rectangle, each channel value v becomes entry v of its table of 256."""
    def apply_color_matrix(self, x: int, y: int, w: int, h: int, matrix: ColorMatrix) -> None:
        """In the rectangle, recolours with the matrix (255 means x1), clamped to 0..255."""
    def apply_color_matrix_gradient(self, x: int, y: int, w: int, h: int, top_left: ColorMatrix, top_right: ColorMatrix, bottom_left: ColorMatrix, bottom_right: ColorMatrix) -> None:
        """As apply_color_matrix with a matrix interpolated over the rectangle (256 means x1)."""
    def blur(self, kernel_width: int, kernel_height: int) -> None:
        """Box blur with wrap-around."""
    def add_noise(self) -> None:
        """Moves red, green and blue by -16..16 drawn from the C library's rand."""
    def invert_channels(self, red: bool = ..., green: bool = ..., blue: bool = ..., alpha: bool = ...) -> None:
        """Every selected channel v becomes 255 - v."""
    def solarize(self, threshold: int) -> None:
        """Red, green and blue above threshold become 255 - v."""
    def blend_pixels(self, source: RgbaImage) -> None:
        """Draws source over the image, both anchored at the top left, mixing alpha too."""
    def adjust_channels(self, red: int, green: int, blue: int, alpha: int) -> None:
        """Every channel moves by its offset, clamped to 0..255."""
    def apply_gamma(self, red: float, green: float, blue: float, alpha: float) -> None:
        """Replaces each channel through the table of its gamma."""
    def copy(self) -> RgbaImage:
        """A deep copy."""
    def __copy__(self) -> RgbaImage:
        ...
    def __deepcopy__(self, memo: object) -> RgbaImage:
        ...

class Segment:
    """One line segment from (x1, y1) to (x2, y2); both ends may coincide."""
    def __init__(self, x1: int = ..., y1: int = ..., x2: int = ..., y2: int = ...) -> None:
        ...
    @property
    def x1(self) -> int:
        ...
    @x1.setter
    def x1(self, value: int) -> None: ...
    @property
    def y1(self) -> int:
        ...
    @y1.setter
    def y1(self, value: int) -> None: ...
    @property
    def x2(self) -> int:
        ...
    @x2.setter
    def x2(self, value: int) -> None: ...
    @property
    def y2(self) -> int:
        ...
    @y2.setter
    def y2(self, value: int) -> None: ...
    @overload
    def __eq__(self, arg0: Segment) -> bool:
        ...
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...
    def __iter__(self) -> Iterator[int]: ...
    def copy(self) -> Segment:
        """A deep copy."""
    def __copy__(self) -> Segment:
        ...
    def __deepcopy__(self, memo: object) -> Segment:
        ...

def segments_intersect(a: Segment, b: Segment) -> bool:
    """
    Whether the query segment a meets the stored segment b, end points included (not symmetric when both lie on one line: only b's ends are tested against a's extent).
    """

class SegmentSet:
    """
    Blocking segments in the order they were added, with intersection, rectangle and nearest-segment queries. len() and iteration give the segments.
    """
    def __init__(self) -> None:
        ...
    def add_segment(self, x1: int, y1: int, x2: int, y2: int) -> None:
        """Appends the segment at the end."""
    def remove_segment(self, index: int) -> None:
        """Removes the segment at index; later segments move down by one."""
    def __len__(self) -> int:
        ...
    def __getitem__(self, index: int) -> Segment:
        ...
    def __iter__(self) -> Iterator[Segment]: ...
    @overload
    def __eq__(self, arg0: SegmentSet) -> bool:
        ...
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...
    def test_segment(self, x1: int, y1: int, x2: int, y2: int) -> bool:
        """Whether the segment meets any stored one."""
    def test_rectangle(self, x1: int, y1: int, x2: int, y2: int) -> bool:
        """Whether an edge of the rectangle meets a stored segment (only the outline counts)."""
    def distance_to_segment(self, x: int, y: int, index: int) -> float:
        """Distance from (x, y) to the segment at index (the foot of the perpendicular truncated)."""
    def find_nearest_segment(self, x: int, y: int) -> int:
        """Index of the nearest segment, the lowest among equally near ones; -1 for an empty set."""
    def remove_nearest_segment(self, x: int, y: int) -> None:
        """Removes the segment find_nearest_segment names."""
    def copy(self) -> SegmentSet:
        """A deep copy."""
    def __copy__(self) -> SegmentSet:
        ...
    def __deepcopy__(self, memo: object) -> SegmentSet:
        ...

class Font:
    """
    A font: an ordered list of character images, the character code being the index (font[code], len(font), iteration). Every image has its own size.
    """
    @overload
    def __init__(self) -> None:
        """An empty font."""
    @overload
    def __init__(self, count: int, width: int, height: int) -> None:
        """count images of width x height, opaque black."""
    @staticmethod
    def from_file(path: _Path) -> Font:
        """A new font of the .rfn file at path."""
    @staticmethod
    def from_sheet(path: _Path, cell_width: int, cell_height: int) -> Font:
        """A new font of 256 characters cut from a character sheet (see import_sheet)."""
    def resize(self, count: int, width: int, height: int) -> None:
        """Makes the font hold exactly count images, each resized to width x height (top-left kept)."""
    @property
    def character_count(self) -> int:
        ...
    def __len__(self) -> int:
        ...
    def __getitem__(self, code: int) -> RgbaImage:
        """The image of character code, a part of the font (changes show in the font)."""
    def __iter__(self) -> Iterator[RgbaImage]: ...
    @overload
    def __eq__(self, arg0: Font) -> bool:
        """Same count and, code by code, equal images (blend modes not compared)."""
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...
    def load(self, path: _Path) -> None:
        """
        Reads an .rfn file (versions 1 and 2). Raises LoadError, the font unchanged, when it cannot. The library prints its own line on standard output for a file it cannot open or a wrong header.
        """
    def save(self, path: _Path) -> None:
        """Writes version 2 of the .rfn file. Raises SaveError when it cannot; an existing file then stays."""
    def import_sheet(self, path: _Path, cell_width: int, cell_height: int) -> None:
        """
        Cuts codes 32 to 126 out of a character sheet: five rows of twenty cells with one-pixel gaps; each character gets one transparent column of spacing, and the font becomes 256 long. Raises LoadError, the font unchanged, for a picture that cannot be read or is too small.
        """
    def apply_gradient(self, top: Tuple[int, int, int, int], bottom: Tuple[int, int, int, int]) -> None:
        """
        Recolours every character with a vertical gradient over the tallest character's height, keeping each pixel's coverage.
        """
    def copy(self) -> Font:
        """A deep copy."""
    def __copy__(self) -> Font:
        ...
    def __deepcopy__(self, memo: object) -> Font:
        ...
    @property
    def height(self) -> int:
        """The tallest character's height; 0 for an empty font."""
    def text_width(self, text: _Text) -> int:
        """The width of the widest line of text."""
    def text_extent(self, text: _Text) -> tuple:
        """(width, height) of text: its widest line, and its lines times the font height."""
    def draw_text(self, target: RgbaImage, x: int, y: int, text: _Text) -> None:
        """
        Draws text with its top-left corner at (x, y) of target, each character blitted through the target's blend mode. A text is bytes, one character code each (a str is taken as UTF-8), and a line break starts a new line one font height lower.
        """
    def import_outline_font(self, path: _Path, pixel_size: int = ..., code_points: Optional[Union[str, List[int]]] = ..., face: int = ..., monochrome: bool = ..., hinting: bool = ..., line_height: Optional[int] = ..., colour: Tuple[int, int, int, int] = ..., gradient: Optional[Tuple[Tuple[int, int, int, int], Tuple[int, int, int, int]]] = ...) -> None:
        """
        Draws one character per code point (a str's characters or integers; Latin-1's 256 when not given) from the outline font file at path at pixel_size: each (its advance) x (the line height: ascender to descender unless line_height), colour with the glyph's coverage as alpha, transparent black elsewhere; monochrome for pixel fonts (alpha 0 or 255); gradient, a (top, bottom) pair of colours, in place of colour recolours the ink as Font.apply_gradient does, leaving the rest transparent black. Raises LoadError, the font unchanged, for a file that cannot be read as such a font or a face it lacks, ValueError for options out of range.
        """
    @staticmethod
    def from_outline_font(path: _Path, pixel_size: int = ..., code_points: Optional[Union[str, List[int]]] = ..., face: int = ..., monochrome: bool = ..., hinting: bool = ..., line_height: Optional[int] = ..., colour: Tuple[int, int, int, int] = ..., gradient: Optional[Tuple[Tuple[int, int, int, int], Tuple[int, int, int, int]]] = ...) -> Font:
        """A new font drawn from an outline font file (see import_outline_font)."""
    def import_fnt(self, path: _Path) -> None:
        """
        Replaces the font with the .fnt text descriptor at path and its PNG pages: highest char id + 1 characters, each (its xadvance) x lineHeight. Raises LoadError, the font unchanged, when it cannot; kerning pairs and ids above 255, which a font cannot hold, come as ConversionWarning.
        """
    @staticmethod
    def from_fnt(path: _Path) -> Font:
        """A new font of a .fnt descriptor and its pages (see import_fnt)."""
    def export_fnt(self, path: _Path) -> None:
        """
        Writes the font as the .fnt descriptor at path and its pages beside it (<name>_0.png, ...), each character trimmed to its pixels that are not transparent black. Raises SaveError when it cannot (a font without characters or with one above 4096 a side before anything is written).
        """

class Tile:
    """
    One tile: its picture, its animation fields (stored, never interpreted), a free name and its blocking segments in the tile's pixel coordinates.
    """
    def __init__(self, width: int = ..., height: int = ...) -> None:
        """An opaque black picture, not animated, next tile 0, delay 0, no name, no segments."""
    @property
    def image(self) -> RgbaImage:
        """The tile's picture, a part of the tile."""
    @property
    def animated(self) -> bool:
        ...
    @animated.setter
    def animated(self, value: bool) -> None: ...
    @property
    def next_tile(self) -> int:
        """Index, in the same tileset, of the animation's next tile."""
    @next_tile.setter
    def next_tile(self, value: int) -> None: ...
    @property
    def delay(self) -> int:
        ...
    @delay.setter
    def delay(self, value: int) -> None: ...
    @property
    def name(self) -> str:
        """A byte string of any bytes: str with undecodable bytes as surrogates (bytes accepted)."""
    @name.setter
    def name(self, value: _Text) -> None: ...
    @property
    def segments(self) -> SegmentSet:
        """The tile's SegmentSet, a part of the tile."""
    @overload
    def __eq__(self, arg0: Tile) -> bool:
        ...
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...
    def copy(self) -> Tile:
        """A deep copy."""
    def __copy__(self) -> Tile:
        ...
    def __deepcopy__(self, memo: object) -> Tile:
        ...

class Tileset:
    """
    An ordered list of equally sized tiles (tileset[i], len(), iteration); a map's cells name them by index.
    """
    def __init__(self, count: int = ...) -> None:
        """16 x 16 with count new tiles."""
    @staticmethod
    def from_file(path: _Path) -> Tileset:
        """A new tileset of the .rts file at path."""
    @staticmethod
    def from_image(picture: RgbaImage, tile_width: int = ..., tile_height: int = ..., keep_duplicates: bool = ...) -> Tileset:
        """A new tileset of a picture's cells (see build_from_image)."""
    @staticmethod
    def from_image_file(path: _Path) -> Tileset:
        """A new tileset of the 16 x 16 cells of a picture file."""
    @staticmethod
    def from_vsp(path: _Path) -> Tileset:
        """A new tileset of a .vsp file."""
    @staticmethod
    def from_column_tile_file(path: _Path) -> Tileset:
        """A new tileset of a column-ordered tile file."""
    def create(self, count: int) -> None:
        """Sets the tile size to 16 x 16 and makes the list exactly count long."""
    def clear(self) -> None:
        """Destroys every tile; the tile size stays."""
    @property
    def tile_width(self) -> int:
        ...
    @property
    def tile_height(self) -> int:
        ...
    def set_tile_size(self, width: int, height: int, rescale: bool = ...) -> None:
        """Sets the tile size and rescales (or resizes) every tile's picture to it."""
    def __len__(self) -> int:
        ...
    def __getitem__(self, index: int) -> Tile:
        """Tile index, a part of the tileset."""
    def __iter__(self) -> Iterator[Tile]: ...
    def insert_tiles(self, index: int, count: int) -> None:
        """Inserts count new tiles before index."""
    def append_tiles(self, count: int) -> None:
        """Appends count new tiles."""
    def delete_tiles(self, index: int, count: int = ...) -> None:
        """Removes count tiles from index on."""
    @overload
    def __eq__(self, arg0: Tileset) -> bool:
        """Same tile size and equal tiles (blend modes not compared)."""
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...
    def load(self, path: _Path) -> None:
        """Reads an .rts file. Raises LoadError, the tileset unchanged, when it cannot."""
    def fits_file(self) -> bool:
        """
        Whether the .rts file can hold this tileset: at most 65535 tiles, sides of 1 to 65535, names shorter than 65536 bytes, at most 65535 segments per tile.
        """
    def save(self, path: _Path) -> None:
        """Writes the .rts file. Raises SaveError when it cannot; an existing file then stays."""
    def build_from_image(self, picture: RgbaImage, tile_width: int = ..., tile_height: int = ..., keep_duplicates: bool = ...) -> None:
        """
        Replaces the tiles with the picture's cells, row by row (padded with opaque black), one per distinct cell unless keep_duplicates. ValueError, the tileset unchanged, when it cannot.
        """
    def import_image_file(self, path: _Path) -> None:
        """Replaces the tiles with the 16 x 16 cells of a picture file whose sides are multiples of 16."""
    def insert_image_file_tiles(self, index: int, path: _Path) -> None:
        """Inserts the 16 x 16 cells of a picture file before index."""
    def append_image_file_tiles(self, path: _Path) -> None:
        """Appends the 16 x 16 cells of a picture file."""
    def import_vsp(self, path: _Path) -> None:
        """Replaces the tiles with those of a .vsp file."""
    def import_column_tile_file(self, path: _Path) -> None:
        """Replaces the tiles with those of a column-ordered tile file."""
    def copy(self) -> Tileset:
        """A deep copy."""
    def __copy__(self) -> Tileset:
        ...
    def __deepcopy__(self, memo: object) -> Tileset:
        ...
    def load_tsx(self, path: _Path, options: EditorOptions = ...) -> None:
        """
        Replaces this Tileset with the TSX tileset (XML) at path, its tileset and sheet files read from the folder of the file that names them. Raises LoadError, the object unchanged, when it cannot; what was left out or changed comes as ConversionWarning.
        """
    def save_tsx(self, path: _Path, options: EditorOptions = ...) -> None:
        """
        Writes the TSX tileset (XML) at path and, beside it, its PNG tile sheet (and, unless options.embed_tileset, for a map its tileset file), every file encoded before the first is written. Raises SaveError when it cannot.
        """
    @staticmethod
    def from_tsx(path: _Path, options: EditorOptions = ...) -> Tileset:
        """A new Tileset of the TSX tileset (XML) at path."""
    def load_tsj(self, path: _Path, options: EditorOptions = ...) -> None:
        """
        Replaces this Tileset with the TSJ tileset (JSON) at path, its tileset and sheet files read from the folder of the file that names them. Raises LoadError, the object unchanged, when it cannot; what was left out or changed comes as ConversionWarning.
        """
    def save_tsj(self, path: _Path, options: EditorOptions = ...) -> None:
        """
        Writes the TSJ tileset (JSON) at path and, beside it, its PNG tile sheet (and, unless options.embed_tileset, for a map its tileset file), every file encoded before the first is written. Raises SaveError when it cannot.
        """
    @staticmethod
    def from_tsj(path: _Path, options: EditorOptions = ...) -> Tileset:
        """A new Tileset of the TSJ tileset (JSON) at path."""

class SpriteFrame:
    """One step of an animation: the image it shows, and for how long."""
    def __init__(self, image_index: int = ..., delay: int = ...) -> None:
        ...
    @property
    def image_index(self) -> int:
        """Index into the spriteset's images, unchecked."""
    @image_index.setter
    def image_index(self, value: int) -> None: ...
    @property
    def delay(self) -> int:
        ...
    @delay.setter
    def delay(self, value: int) -> None: ...
    @overload
    def __eq__(self, arg0: SpriteFrame) -> bool:
        ...
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...
    def copy(self) -> SpriteFrame:
        """A deep copy."""
    def __copy__(self) -> SpriteFrame:
        ...
    def __deepcopy__(self, memo: object) -> SpriteFrame:
        ...

class SpriteDirection:
    """One animation as a value: a name and its frames (Spriteset.directions)."""
    @property
    def name(self) -> str:
        ...
    @property
    def frames(self) -> List[SpriteFrame]:
        ...
    @overload
    def __eq__(self, arg0: SpriteDirection) -> bool:
        ...
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...
    def copy(self) -> SpriteDirection:
        """A deep copy."""
    def __copy__(self) -> SpriteDirection:
        ...
    def __deepcopy__(self, memo: object) -> SpriteDirection:
        ...

class Spriteset:
    """
    A pool of frame images of one size, named directions whose frames name images of the pool by index, and a box in frame coordinates (stored only).
    """
    def __init__(self) -> None:
        """Frame size 0x0, nothing else."""
    @staticmethod
    def from_file(path: _Path) -> Spriteset:
        """A new spriteset of the .rss file at path."""
    @staticmethod
    def from_character(character_path: _Path, palette_path: _Path) -> Spriteset:
        """A new spriteset of a foreign character file and its 768-byte palette."""
    @staticmethod
    def from_sheet(path: _Path, frame_width: int, frame_height: int, transparent: Tuple[int, int, int, int] = ...) -> Spriteset:
        """A new spriteset of a sprite sheet (see import_from_image)."""
    def create(self, width: int, height: int, image_count: int, direction_count: int, frames_per_direction: int) -> None:
        """
        Rebuilds to frame size width x height with exactly image_count images and direction_count directions of frames_per_direction frames.
        """
    @property
    def frame_width(self) -> int:
        ...
    @property
    def frame_height(self) -> int:
        ...
    def resize_frames(self, width: int, height: int) -> None:
        """Resizes every image (top-left kept) and sets the frame size."""
    def rescale_frames(self, width: int, height: int) -> None:
        """Scales every image (nearest neighbour) and sets the frame size."""
    @property
    def image_count(self) -> int:
        ...
    @property
    def images(self) -> Tuple[RgbaImage, ...]:
        """The frame images, parts of the spriteset."""
    def insert_image(self, index: int) -> None:
        """Inserts a transparent frame-size image before index; no frame is renumbered."""
    def delete_image(self, index: int) -> None:
        """Removes image index; no frame is renumbered."""
    @property
    def direction_count(self) -> int:
        ...
    @property
    def directions(self) -> List[SpriteDirection]:
        """The directions as values (a copy): change them with the methods below."""
    def insert_direction(self, index: int) -> None:
        """Inserts before index a direction "unnamed" with one frame (0, 8)."""
    def delete_direction(self, index: int) -> None:
        ...
    def get_direction_name(self, direction: int) -> str:
        ...
    def set_direction_name(self, direction: int, name: _Text) -> None:
        ...
    def find_direction(self, name: _Text) -> int:
        """Index of the first direction of that name ignoring ASCII letter case; -1 when none."""
    def frame_count(self, direction: int) -> int:
        ...
    def insert_frame(self, direction: int, frame: int) -> None:
        """Inserts a frame (0, 8) before position frame."""
    def delete_frame(self, direction: int, frame: int) -> None:
        ...
    def get_frame(self, direction: int, frame: int) -> SpriteFrame:
        ...
    def set_frame(self, direction: int, frame: int, value: SpriteFrame) -> None:
        """Stores image index and delay unchecked."""
    @property
    def box(self) -> Tuple[int, int, int, int]:
        """(x1, y1, x2, y2), stored as given."""
    @box.setter
    def box(self, value: Tuple[int, int, int, int]) -> None: ...
    @staticmethod
    def direction_number(name: _Text) -> int:
        """The compass number of a direction name: north 0 ... northwest 7, 8 for another."""
    @overload
    def __eq__(self, arg0: Spriteset) -> bool:
        """Same frame size, box, images and directions (blend modes not compared)."""
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...
    def load(self, path: _Path) -> None:
        """Reads an .rss file (versions 1 to 3). Raises LoadError, the spriteset unchanged, when it cannot."""
    def save(self, path: _Path) -> None:
        """Writes version 3 of the .rss file. Raises SaveError when it cannot."""
    def import_character(self, character_path: _Path, palette_path: _Path) -> None:
        """Appends the pictures of a foreign character file and eight directions."""
    def import_from_image(self, path: _Path, frame_width: int, frame_height: int, transparent: Tuple[int, int, int, int] = ...) -> None:
        """
        Cuts a picture into frames, row r becoming direction r; pixels of transparent's colour turn transparent.
        """
    def export_images_column(self, path: _Path) -> None:
        """The images in one column on white, saved as PNG."""
    def export_images_row(self, path: _Path) -> None:
        """The images in one row on white, saved as PNG."""
    def export_directions_sheet(self, path: _Path) -> None:
        """One row per direction on transparent black, saved as PNG."""
    def copy(self) -> Spriteset:
        """A deep copy."""
    def __copy__(self) -> Spriteset:
        ...
    def __deepcopy__(self, memo: object) -> Spriteset:
        ...
    def export_sheet_json(self, path: _Path, frames: SheetFramesForm = ..., packing: SheetPacking = ..., padding: int = ..., milliseconds_per_delay: int = ...) -> None:
        """
        Writes the spriteset as a sprite sheet's JSON at path and its PNG sheet beside it (sheet_path_for), one frame tag per direction; what the JSON has no place for travels under meta.glyphtools, so that it reads back the same. Raises SaveError when it cannot (the sheet is written first and stays when the JSON then fails).
        """
    def import_sheet_json(self, path: _Path, milliseconds_per_delay: int = ..., pad_frames: bool = ...) -> None:
        """
        Replaces the spriteset with a sprite sheet's JSON and its sheet picture: each frame tag a direction, frames no tag covers a direction 'unnamed', equal frames one image, delays from the durations. Raises LoadError, the spriteset unchanged, when it cannot.
        """
    @staticmethod
    def from_sheet_json(path: _Path, milliseconds_per_delay: int = ..., pad_frames: bool = ...) -> Spriteset:
        """A new spriteset of a sprite sheet's JSON (see import_sheet_json)."""
    def export_animation(self, path: _Path, direction: int = ..., format: Optional[AnimationFormat] = ..., milliseconds_per_delay: int = ...) -> None:
        """
        Writes the frames of a direction as an animation that plays for ever, each shown for its delay times milliseconds_per_delay; a GIF for a name ending in .gif, else an animated PNG, unless format says. Raises SaveError when it cannot.
        """
    def import_animation(self, path: _Path, milliseconds_per_delay: int = ..., name: _Text = ...) -> None:
        """
        Replaces the spriteset with the frames of an animated PNG or GIF (a still picture is one frame) as one direction named name, equal frames showing one image. Raises LoadError, the spriteset unchanged, when it cannot.
        """
    @staticmethod
    def from_animation(path: _Path, milliseconds_per_delay: int = ..., name: _Text = ...) -> Spriteset:
        """A new spriteset of an animated picture (see import_animation)."""

class MapLayer:
    """
    One layer of a map: a named width x height grid of tile indices, display flags and factors (stored only), and blocking segments.
    """
    def __init__(self, width: int = ..., height: int = ...) -> None:
        """A width x height grid of zeros; flag_a true, flag_b and flag_c false, factors 1, rates 0."""
    @staticmethod
    def from_array(cells: numpy.ndarray) -> MapLayer:
        """A new layer holding a copy of a (height, width) array of cells."""
    @property
    def width(self) -> int:
        ...
    @property
    def height(self) -> int:
        ...
    @property
    def cells(self) -> numpy.ndarray:
        """
        The cells as a writable (height, width) int32 NumPy view of the layer's own memory, no copy; cells[y, x] is cell (x, y). The view keeps the layer alive; while it exists, resize raises BufferError.
        """
    def get_tile(self, x: int, y: int) -> int:
        ...
    def set_tile(self, x: int, y: int, tile: int) -> None:
        ...
    def resize(self, width: int, height: int) -> None:
        """Changes the grid keeping the top-left cells; new cells are 0."""
    def replace_tile(self, old_tile: int, new_tile: int) -> None:
        """Every cell equal to old_tile becomes new_tile."""
    def translate(self, dx: int, dy: int) -> None:
        """Moves the cells right and down with wrap-around."""
    @property
    def flag_a(self) -> bool:
        ...
    @flag_a.setter
    def flag_a(self, value: bool) -> None: ...
    @property
    def flag_b(self) -> bool:
        """Cleared on the map's start layer when the map is saved."""
    @flag_b.setter
    def flag_b(self, value: bool) -> None: ...
    @property
    def flag_c(self) -> bool:
        ...
    @flag_c.setter
    def flag_c(self, value: bool) -> None: ...
    @property
    def factor_x(self) -> float:
        ...
    @factor_x.setter
    def factor_x(self, value: float) -> None: ...
    @property
    def factor_y(self) -> float:
        ...
    @factor_y.setter
    def factor_y(self, value: float) -> None: ...
    @property
    def rate_x(self) -> float:
        ...
    @rate_x.setter
    def rate_x(self, value: float) -> None: ...
    @property
    def rate_y(self) -> float:
        ...
    @rate_y.setter
    def rate_y(self, value: float) -> None: ...
    @property
    def segments(self) -> SegmentSet:
        """The layer's SegmentSet, a part of the layer."""
    @overload
    def __eq__(self, arg0: MapLayer) -> bool:
        ...
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...
    def copy(self) -> MapLayer:
        """A deep copy."""
    def __copy__(self) -> MapLayer:
        ...
    def __deepcopy__(self, memo: object) -> MapLayer:
        ...
    @property
    def name(self) -> str:
        ...
    @name.setter
    def name(self, value: _Text) -> None: ...

class MapEntity:
    """Something placed on a map: a position in map pixels, its layer and its kind (2 or 3)."""
    @property
    def kind(self) -> int:
        ...
    @property
    def x(self) -> int:
        ...
    @x.setter
    def x(self, value: int) -> None: ...
    @property
    def y(self) -> int:
        ...
    @y.setter
    def y(self, value: int) -> None: ...
    @property
    def layer(self) -> int:
        """Index of the layer, unchecked."""
    @layer.setter
    def layer(self, value: int) -> None: ...
    def copy(self) -> MapEntity:
        """A copy of the same kind."""
    @overload
    def __eq__(self, arg0: MapEntity) -> bool:
        ...
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...

class KindTwoEntity(MapEntity):
    """An entity of kind 2 with seven free texts: a first, a second and five extra ones (extra_texts)."""
    def __init__(self, x: int = ..., y: int = ..., layer: int = ...) -> None:
        ...
    @property
    def extra_texts(self) -> Tuple[str, str, str, str, str]:
        """The five extra texts, as a tuple."""
    @extra_texts.setter
    def extra_texts(self, value: Tuple[str, str, str, str, str]) -> None: ...
    @property
    def first_text(self) -> str:
        ...
    @first_text.setter
    def first_text(self, value: _Text) -> None: ...
    @property
    def second_text(self) -> str:
        ...
    @second_text.setter
    def second_text(self, value: _Text) -> None: ...

class KindThreeEntity(MapEntity):
    """An entity of kind 3 with one free text."""
    def __init__(self, x: int = ..., y: int = ..., layer: int = ...) -> None:
        ...
    @property
    def text(self) -> str:
        ...
    @text.setter
    def text(self, value: _Text) -> None: ...

class MapArea:
    """
    A rectangle of a map in pixels, both ends inclusive, on one layer, with a number and a text (stored only).
    """
    def __init__(self, x1: int = ..., y1: int = ..., x2: int = ..., y2: int = ..., layer: int = ..., number: int = ...) -> None:
        ...
    @property
    def x1(self) -> int:
        ...
    @x1.setter
    def x1(self, value: int) -> None: ...
    @property
    def y1(self) -> int:
        ...
    @y1.setter
    def y1(self, value: int) -> None: ...
    @property
    def x2(self) -> int:
        ...
    @x2.setter
    def x2(self, value: int) -> None: ...
    @property
    def y2(self) -> int:
        ...
    @y2.setter
    def y2(self, value: int) -> None: ...
    @property
    def layer(self) -> int:
        ...
    @layer.setter
    def layer(self, value: int) -> None: ...
    @property
    def number(self) -> int:
        ...
    @number.setter
    def number(self, value: int) -> None: ...
    @property
    def text(self) -> str:
        ...
    @text.setter
    def text(self, value: _Text) -> None: ...
    @overload
    def __eq__(self, arg0: MapArea) -> bool:
        ...
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...
    def copy(self) -> MapArea:
        """A deep copy."""
    def __copy__(self) -> MapArea:
        ...
    def __deepcopy__(self, memo: object) -> MapArea:
        ...

class Map:
    """
    A tile map: a stack of layers whose cells name tiles of the map's own tileset, entities, areas, a start position and free texts. Positions are in map pixels.
    """
    def __init__(self, width: int = ..., height: int = ..., layer_count: int = ...) -> None:
        """layer_count layers of width x height zero cells, a 16 x 16 tileset, no tiles."""
    @staticmethod
    def from_file(path: _Path) -> Map:
        """A new map of the .rmp file at path."""
    @staticmethod
    def from_foreign_map(map_path: _Path, tileset_path: _Path) -> Map:
        """A new map of a foreign map file and its companion tileset (.vsp by its name, else .rts)."""
    @staticmethod
    def from_image(picture: RgbaImage, tile_width: int = ..., tile_height: int = ..., keep_duplicates: bool = ...) -> Map:
        """A new map of one layer over the distinct cells of a picture."""
    def create(self, width: int, height: int, layer_count: int) -> None:
        """Replaces the layers, destroys the entities and makes the tileset one 16 x 16 tile long."""
    def build_from_image(self, picture: RgbaImage, tile_width: int = ..., tile_height: int = ..., keep_duplicates: bool = ...) -> None:
        """
        Replaces tileset and layers with the cells of picture. ValueError, the map unchanged, when it cannot.
        """
    def prune_tiles(self, candidates: Optional[List[int]] = ...) -> None:
        """
        Removes the tiles no cell uses (among candidates when given), except animated ones that go on, and renumbers cells and next tiles.
        """
    def validate_tiles(self) -> None:
        """Every cell at or above the number of tiles becomes 0."""
    def set_tile_size(self, width: int, height: int, rescale: bool = ...) -> None:
        """Changes the tile size and scales the start, entity positions and area corners with it."""
    def translate(self, dx: int, dy: int, layer: int = ...) -> None:
        """Shifts one layer, or every layer for -1, with wrap-around, moving what lies on it."""
    def load(self, path: _Path) -> None:
        """Reads an .rmp file. Raises LoadError, the map unchanged, when it cannot."""
    def save(self, path: _Path) -> None:
        """
        Writes the .rmp file with the tileset inside (clearing flag_b of the start layer). Raises SaveError when it cannot; an existing file then stays.
        """
    def import_foreign_map(self, map_path: _Path, tileset_path: _Path) -> None:
        """Replaces the map with a foreign map file and its companion tileset."""
    @property
    def start_x(self) -> int:
        ...
    @start_x.setter
    def start_x(self, value: int) -> None: ...
    @property
    def start_y(self) -> int:
        ...
    @start_y.setter
    def start_y(self, value: int) -> None: ...
    @property
    def start_layer(self) -> int:
        ...
    @start_layer.setter
    def start_layer(self, value: int) -> None: ...
    @property
    def start_number(self) -> int:
        """A number stored with the start; no meaning in the library."""
    @start_number.setter
    def start_number(self, value: int) -> None: ...
    @property
    def map_flag(self) -> bool:
        ...
    @map_flag.setter
    def map_flag(self, value: bool) -> None: ...
    @property
    def indexed_texts(self) -> Tuple[str, str, str, str]:
        """The four indexed texts, as a tuple."""
    @indexed_texts.setter
    def indexed_texts(self, value: Tuple[str, str, str, str]) -> None: ...
    @property
    def tileset(self) -> Tileset:
        """The map's own Tileset, a part of the map."""
    @property
    def layers(self) -> Tuple[MapLayer, ...]:
        """The layers, bottom first, as parts of the map."""
    def insert_layer(self, index: int, layer: MapLayer) -> None:
        """Inserts a copy of layer before index."""
    def append_layer(self, layer: MapLayer) -> None:
        """Appends a copy of layer."""
    def duplicate_layer(self, index: int) -> None:
        """Inserts a copy of layer index before it."""
    def import_layer(self, index: int, other: Map, other_index: int) -> None:
        """Inserts a layer of another map before index, adding the tiles this map lacks."""
    def delete_layer(self, index: int, prune: bool = ...) -> None:
        """Removes layer index; with prune, also the tiles that only it used."""
    def swap_layers(self, a: int, b: int) -> None:
        """Exchanges two layers and renumbers the start and the entities on them."""
    @property
    def entities(self) -> Tuple[MapEntity, ...]:
        """The entities, as parts of the map (KindTwoEntity or KindThreeEntity)."""
    def add_entity(self, entity: MapEntity) -> None:
        """Appends a copy of entity."""
    def delete_entity(self, index: int) -> None:
        ...
    def find_entity(self, x: int, y: int, layer: int) -> int:
        """The first entity at exactly (x, y) on layer; -1 when none."""
    @property
    def areas(self) -> Tuple[MapArea, ...]:
        """The areas, as parts of the map."""
    def add_area(self, area: MapArea) -> None:
        """Appends a copy of area with its corners ordered."""
    def delete_area(self, index: int) -> None:
        ...
    def find_area(self, x: int, y: int, layer: int) -> int:
        """The first area on layer holding (x, y), edges included; -1 when none."""
    def set_area_rect(self, index: int, x1: int, y1: int, x2: int, y2: int) -> None:
        """Stores the rectangle with ordered corners."""
    @overload
    def __eq__(self, arg0: Map) -> bool:
        """Every field, layer, entity, area and the tileset equal."""
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...
    def copy(self) -> Map:
        """A deep copy."""
    def __copy__(self) -> Map:
        ...
    def __deepcopy__(self, memo: object) -> Map:
        ...
    @property
    def first_text(self) -> str:
        ...
    @first_text.setter
    def first_text(self, value: _Text) -> None: ...
    @property
    def second_text(self) -> str:
        ...
    @second_text.setter
    def second_text(self, value: _Text) -> None: ...
    @property
    def third_text(self) -> str:
        ...
    @third_text.setter
    def third_text(self, value: _Text) -> None: ...
    def load_tmx(self, path: _Path, options: EditorOptions = ...) -> None:
        """
        Replaces this Map with the TMX map (XML) at path, its tileset and sheet files read from the folder of the file that names them. Raises LoadError, the object unchanged, when it cannot; what was left out or changed comes as ConversionWarning.
        """
    def save_tmx(self, path: _Path, options: EditorOptions = ...) -> None:
        """
        Writes the TMX map (XML) at path and, beside it, its PNG tile sheet (and, unless options.embed_tileset, for a map its tileset file), every file encoded before the first is written. Raises SaveError when it cannot.
        """
    @staticmethod
    def from_tmx(path: _Path, options: EditorOptions = ...) -> Map:
        """A new Map of the TMX map (XML) at path."""
    def load_tmj(self, path: _Path, options: EditorOptions = ...) -> None:
        """
        Replaces this Map with the TMJ map (JSON) at path, its tileset and sheet files read from the folder of the file that names them. Raises LoadError, the object unchanged, when it cannot; what was left out or changed comes as ConversionWarning.
        """
    def save_tmj(self, path: _Path, options: EditorOptions = ...) -> None:
        """
        Writes the TMJ map (JSON) at path and, beside it, its PNG tile sheet (and, unless options.embed_tileset, for a map its tileset file), every file encoded before the first is written. Raises SaveError when it cannot.
        """
    @staticmethod
    def from_tmj(path: _Path, options: EditorOptions = ...) -> Map:
        """A new Map of the TMJ map (JSON) at path."""

class OverlayColours:
    """The outline colours of a map's overlay, drawn with the picture's blend mode."""
    def __init__(self) -> None:
        ...
    @property
    def layer_segments(self) -> Tuple[int, int, int, int]:
        """The layers' blocking segments."""
    @layer_segments.setter
    def layer_segments(self, value: Tuple[int, int, int, int]) -> None: ...
    @property
    def tile_segments(self) -> Tuple[int, int, int, int]:
        """The blocking segments of the tiles the cells show."""
    @tile_segments.setter
    def tile_segments(self, value: Tuple[int, int, int, int]) -> None: ...
    @property
    def areas(self) -> Tuple[int, int, int, int]:
        """Area rectangles."""
    @areas.setter
    def areas(self, value: Tuple[int, int, int, int]) -> None: ...
    @property
    def entities(self) -> Tuple[int, int, int, int]:
        """A cross of 7 x 7 pixels on each entity's position."""
    @entities.setter
    def entities(self, value: Tuple[int, int, int, int]) -> None: ...
    @property
    def start(self) -> Tuple[int, int, int, int]:
        """A square of 9 x 9 pixels round the start position."""
    @start.setter
    def start(self, value: Tuple[int, int, int, int]) -> None: ...

def draw_map(map: Map, x: int = ..., y: int = ..., width: Optional[int] = ..., height: Optional[int] = ..., layers: List[int] = ..., time: int = ..., overlay: bool = ..., colours: Optional[OverlayColours] = ...) -> RgbaImage:
    """
    A new picture of the map's pixels x .. x + width - 1 and y .. y + height - 1 (to the map's right and bottom edges when not given): the chosen layers (every layer when empty) composited bottom first by source-over, each cell showing its tile at the animation time, with the overlay of segments, areas, entities and start when asked. ValueError when there is nothing to draw or the picture would be too large.
    """

def map_pixel_size(map: Map, layers: List[int] = ...) -> tuple:
    """(width, height) in map pixels of the chosen layers (every layer when empty)."""

def draw_tileset_sheet(tileset: Tileset, columns: int = ...) -> RgbaImage:
    """A new picture of the tiles in rows of columns, index order."""

def draw_font_sheet(font: Font, columns: int = ...) -> RgbaImage:
    """A new picture of the characters in rows of columns, each in a cell of the widest by the tallest."""

def draw_spriteset_sheet(spriteset: Spriteset) -> RgbaImage:
    """A new picture of one row per direction, as export_directions_sheet saves it."""

def sheet_size(count: int, columns: int, cell_width: int, cell_height: int) -> tuple:
    """
    (width, height) of a sheet of count cells in rows of columns; (0, 0) when count or columns is below 1.
    """

def fitting_columns(count: int, wanted: int, cell_width: int, cell_height: int, max_side: int) -> int:
    """The columns nearest to wanted for which neither side of the sheet passes max_side; 0 when none."""

class TileAnimation:
    """
    Which tile (or sprite frame) shows at a time t, for every tile of a tileset at once: a tile that is animated, with a delay above 0 and a next tile in the tileset, shows itself for its delay and then hands over to its next tile.
    """
    @overload
    def __init__(self, tileset: Tileset) -> None:
        """The chains of a tileset's tiles."""
    @overload
    def __init__(self, direction: SpriteDirection) -> None:
        """The frames of a sprite direction."""
    def __len__(self) -> int:
        ...
    @property
    def animated(self) -> bool:
        """Whether any tile moves on."""
    def frame_at(self, tile: int, t: int) -> int:
        """The tile shown in place of tile at time t."""
    def frames_at(self, t: int) -> numpy.ndarray:
        """frame_at(i, t) for every tile i, as a new int32 array."""

def direction_frame_at(direction: SpriteDirection, t: int) -> int:
    """The position of the frame of a sprite direction shown at time t; -1 when it has no frames."""

class EditorOptions:
    """Choices for reading and writing the map editor's files."""
    def __init__(self, embed_tileset: bool = ..., delay_unit_ms: int = ..., sheet_columns: int = ..., csv: bool = ...) -> None:
        ...
    @property
    def embed_tileset(self) -> bool:
        """Write a map's tileset into the map file instead of a tileset file of its own."""
    @embed_tileset.setter
    def embed_tileset(self, value: bool) -> None: ...
    @property
    def delay_unit_ms(self) -> int:
        """
        Milliseconds of the editor's animations per delay unit of a tile. Written on the tilesets of animated tiles (property delay_unit); reading takes the unit a tileset names, and this one for the others.
        """
    @delay_unit_ms.setter
    def delay_unit_ms(self, value: int) -> None: ...
    @property
    def sheet_columns(self) -> int:
        """Columns of the written tile sheet (fewer when there are fewer tiles)."""
    @sheet_columns.setter
    def sheet_columns(self, value: int) -> None: ...
    @property
    def csv(self) -> bool:
        """Layer data as CSV (True) or base64 of zlib-compressed ids."""
    @csv.setter
    def csv(self, value: bool) -> None: ...

class OutlineFace:
    """What one face of an outline font file holds."""
    @property
    def family(self) -> str:
        ...
    @property
    def style(self) -> str:
        ...
    @property
    def glyph_count(self) -> int:
        ...
    @property
    def units_per_em(self) -> int:
        """0 for a face without outlines."""
    @property
    def outlines(self) -> bool:
        """Whether the glyphs are outlines, drawable at any size."""
    @property
    def strike_sizes(self) -> List[int]:
        """The pixel sizes of its bitmap strikes."""

def read_outline_faces(path: _Path) -> List[OutlineFace]:
    """The faces of an outline font file (TrueType, OpenType, a collection), at most 256."""

def looks_like_outline_font(data: bytes) -> bool:
    """Whether data starts like an outline font file or a collection of them."""

def latin1_code_points() -> List[int]:
    """The code points of Latin-1's 256 codes: 0 to 255."""

def code_page_437_code_points() -> List[int]:
    """The code points that code page 437 draws for its 256 codes."""

class FntFacts:
    """What a .fnt descriptor says of its font (read_fnt_facts)."""
    @property
    def face(self) -> str:
        ...
    @property
    def size(self) -> int:
        ...
    @property
    def line_height(self) -> int:
        ...
    @property
    def base(self) -> int:
        ...
    @property
    def page_count(self) -> int:
        ...
    @property
    def char_count(self) -> int:
        """Char lines with an id of 0 to 255."""
    @property
    def kerning_count(self) -> int:
        ...

def read_fnt_facts(path: _Path) -> FntFacts:
    """What the .fnt descriptor at path says, its pages not read."""

class SheetFramesForm:
    """
    How a sheet's JSON lists its frames.

    Members:

      HASH : an object keyed by frame name

      ARRAY : an array of objects carrying "filename"
    """
    HASH: SheetFramesForm
    ARRAY: SheetFramesForm
    def __init__(self, value: int) -> None: ...
    @property
    def name(self) -> str: ...
    @property
    def value(self) -> int: ...
    def __int__(self) -> int: ...

class SheetPacking:
    """
    How the cells lie in a written sheet.

    Members:

      GRID : every image once in a near-square grid

      ROWS : one row per direction, a cell per frame
    """
    GRID: SheetPacking
    ROWS: SheetPacking
    def __init__(self, value: int) -> None: ...
    @property
    def name(self) -> str: ...
    @property
    def value(self) -> int: ...
    def __int__(self) -> int: ...

class AnimationFormat:
    """
    The format an animation is written in.

    Members:

      PNG : an animated PNG: every frame exact, RGBA

      GIF : a GIF: at most 256 colours a frame, each pixel opaque or transparent
    """
    PNG: AnimationFormat
    GIF: AnimationFormat
    def __init__(self, value: int) -> None: ...
    @property
    def name(self) -> str: ...
    @property
    def value(self) -> int: ...
    def __int__(self) -> int: ...

def sheet_path_for(json_path: _Path) -> str:
    """The name of the sheet picture that Spriteset.export_sheet_json writes beside json_path."""

class Animation:
    """
    Frames of one size, each a picture and how long it shows in milliseconds (len(), iteration and animation[i] give (picture, milliseconds)), and how many times it plays, 0 for ever.
    """
    def __init__(self, frames: List[Tuple[RgbaImage, int]] = ..., loops: int = ...) -> None:
        """An animation of copies of the (picture, milliseconds) pairs."""
    @staticmethod
    def from_file(path: _Path) -> Animation:
        """A new animation of an animated PNG or GIF (any other picture is one frame of 0 ms)."""
    def save(self, path: _Path, format: Optional[AnimationFormat] = ..., loops: Optional[int] = ...) -> None:
        """
        Writes an animated PNG (every pixel exact) or GIF (256 colours a frame, alpha below 128 transparent), chosen by format or else by the name (.gif). Raises SaveError when it cannot; an existing file then stays.
        """
    @property
    def loops(self) -> int:
        ...
    @loops.setter
    def loops(self, value: int) -> None: ...
    @property
    def pictures(self) -> Tuple[RgbaImage, ...]:
        """The pictures, as parts of the animation."""
    @property
    def milliseconds(self) -> List[int]:
        """The frames' times, as a new list; set a list of as many."""
    @milliseconds.setter
    def milliseconds(self, value: List[int]) -> None: ...
    def __len__(self) -> int:
        ...
    def __getitem__(self, index: int) -> tuple:
        """(picture, milliseconds) of frame index, the picture a part of the animation."""
    def __iter__(self) -> Iterator[Tuple[RgbaImage, int]]: ...
    @overload
    def __eq__(self, arg0: Animation) -> bool:
        """Same loops, times and pictures (blend modes not compared)."""
    @overload
    def __eq__(self, arg0: object) -> bool:
        ...
    def copy(self) -> Animation:
        """A deep copy."""
    def __copy__(self) -> Animation:
        ...
    def __deepcopy__(self, memo: object) -> Animation:
        ...

def draw_map_animation(map: Map, start: int, stop: int, step: int = ..., x: int = ..., y: int = ..., width: Optional[int] = ..., height: Optional[int] = ..., layers: List[int] = ..., overlay: bool = ..., colours: Optional[OverlayColours] = ..., milliseconds_per_unit: int = ...) -> Animation:
    """
    A new Animation of the map's viewport (as draw_map draws it) at the times start, start + step, ... below stop (as range gives them), in the tiles' delay units, each shown for step * milliseconds_per_unit ms; consecutive equal pictures make one frame. ValueError when the span or the drawing is refused.
    """

def draw_tileset_animation(tileset: Tileset, start: int, stop: int, step: int = ..., columns: int = ..., milliseconds_per_unit: int = ...) -> Animation:
    """
    A new Animation of the tileset's sheet (draw_tileset_sheet) over the span, each cell showing the tile its tile shows at that time.
    """
