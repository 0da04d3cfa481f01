#pragma once

// The glyphunpack converter: `glyphunpack font.ohf image.png` reads an ohf font file and writes its
// glyph-grid picture as PNG. Prints at most one message to standard output; returns the exit status, 0 when
// the picture was written and 1 on any failure. argv is not changed.
[[nodiscard]] int run_glyphunpack(int argc, char** argv);
