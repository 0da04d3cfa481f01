#include "glyphpack.h"
int main(int argc, char** argv)
{
    return run_glyphpack(argc, argv);
}
