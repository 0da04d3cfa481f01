#include "commands.h"
#include "report.h"

int main(int argc, char** argv)
{
    // The commands report their own exceptions with the file they were reading; this is for the rest (the
    // command line's parsing, a report that cannot be printed).
    int status = 1;
    static_cast<void>(run_reporting_exceptions("gamedata", [&] {
        status = run_gamedata(argc, argv);
        return true;
    }));
    return status;
}
