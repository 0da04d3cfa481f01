#include "glyphunpack.h"
int main(int argc, char** argv)
{
    return run_glyphunpack(argc, argv);
}
