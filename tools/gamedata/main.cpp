/*
 * Hands the command line to run_gamedata and returns its result as the exit status.
 */
#include "commands.h"

int main(int argc, char** argv)
{
    return run_gamedata(argc, argv);
}
