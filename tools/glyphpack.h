#pragma once

class FileProvider;

// The glyphpack converter: `glyphpack image.png font.ohf` reads a glyph-grid picture and writes an ohf
// font file, both through files (the program passes the default file provider). Prints one line of result
// or error to standard output; returns the exit status, 0 when the output file was written completely and
// 1 on any failure. A failed write leaves an existing output file as it was. argv is not changed.
[[nodiscard]] int run_glyphpack(int argc, char** argv, FileProvider& files);
