/*
 * Runs the glyphunpack converter on the default file provider and returns its exit status.
 */
#include "files/stdio_file_provider.h"
#include "glyphunpack.h"

int main(int argc, char** argv)
{
    return run_glyphunpack(argc, argv, default_file_provider);
}
