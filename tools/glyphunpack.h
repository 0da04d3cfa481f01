#pragma once

class FileProvider;

// The glyphunpack converter: `glyphunpack font.ohf image.png` reads an ohf font file with the standard file
// functions and saves its glyph-grid picture as PNG through files (the program passes the default file
// provider). Prints at most one message to standard output; returns the exit status, 0 when the picture was
// written completely and 1 on any failure. A failed save leaves an existing picture file as it was. argv is
// not changed.
[[nodiscard]] int run_glyphunpack(int argc, char** argv, FileProvider& files);
