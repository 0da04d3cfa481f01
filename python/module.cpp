// The module glyphtools: the library's models and formats for Python.

#include "binding.h"

// Builds the Python module by setting its docstring and version, then letting one bind function
// per area add its classes and functions to the same module object.
PYBIND11_MODULE(glyphtools, module)
{
    module.doc() =
        "The game-data library: RGBA pictures, fonts (.rfn), segment sets, tilesets (.rts), spritesets "
        "(.rss), maps (.rmp), the foreign imports, the formats shared with other tools (the map editor's "
        "TMX, TMJ, TSX and TSJ files, outline fonts, .fnt fonts, sprite sheets' JSON, animated PNG and GIF) "
        "and the drawing of maps, animations, sheets and text. Pixels and cells are NumPy views of the "
        "library's own memory; loads, saves and long operations run without the GIL.";
    module.attr("__version__") = GLYPH_VERSION;
    // These calls run in order on first import. pybind11 converts default argument values while a
    // function is being bound, so whatever makes Rgba convertible must run before bind_spritesets,
    // which uses it as a default.
    bind_errors(module);
    bind_images(module);
    bind_segments(module);
    bind_fonts(module);
    bind_tilesets(module);
    bind_spritesets(module);
    bind_maps(module);
    bind_drawing(module);
    bind_exchange(module);
}
