/* Times whole runs of programs: each command is started, waited for, and timed from before the start to
 * after the wait, over and over, the commands taking turns so that the machine's state is shared fairly.
 * Usage: process_timer runs -- command1 args... -- command2 args... [-- ...]
 * Prints, per command, the median and the mean wall time of a run in microseconds. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now_us(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

static int compare(const void* a, const void* b)
{
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv)
{
    if (argc < 4 || strcmp(argv[2], "--") != 0) {
        fprintf(stderr, "Usage: process_timer runs -- command args... [-- command args...]\n");
        return 2;
    }
    const int runs = atoi(argv[1]);
    if (runs < 1) return 2;
    char** commands[64];
    int count = 0;
    for (int i = 2; i < argc && count < 64; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            argv[i] = NULL;
            if (i + 1 < argc) commands[count++] = &argv[i + 1];
        }
    }
    double* times = malloc(sizeof(double) * (size_t)runs * (size_t)count);
    if (!times) return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    /* One run of each first, not timed: the files are in the page cache from then on. */
    for (int round = -1; round < runs; ++round) {
        for (int c = 0; c < count; ++c) {
            pid_t pid;
            const double start = now_us();
            if (posix_spawn(&pid, commands[c][0], &actions, NULL, commands[c], environ) != 0) {
                fprintf(stderr, "cannot start %s\n", commands[c][0]);
                return 2;
            }
            int status = 0;
            waitpid(pid, &status, 0);
            const double elapsed = now_us() - start;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                fprintf(stderr, "%s failed\n", commands[c][0]);
                return 2;
            }
            if (round >= 0) times[(size_t)c * (size_t)runs + (size_t)round] = elapsed;
        }
    }
    for (int c = 0; c < count; ++c) {
        double* t = times + (size_t)c * (size_t)runs;
        double sum = 0;
        for (int i = 0; i < runs; ++i)
            sum += t[i];
        qsort(t, (size_t)runs, sizeof(double), compare);
        printf("%9.1f %9.1f  %s\n", t[runs / 2], sum / runs, commands[c][0]);
    }
    free(times);
    return 0;
}
