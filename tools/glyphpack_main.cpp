/*
 * Runs the glyphpack converter on the default file provider and returns its exit status.
 */
#include "files/stdio_file_provider.h"
#include "glyphpack.h"

int main(int argc, char** argv)
{
    return run_glyphpack(argc, argv, default_file_provider);
}
