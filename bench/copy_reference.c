/* The reference for a whole run of the two programs: a plain C program that reads its input file and
 * replaces its output file with one of a given size as durably as they do (a new file beside it, flushed to
 * the disk, renamed over it, and the folder flushed), the least work a converter between the two files can
 * do.
 * Usage: copy_reference input output bytes */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "Usage: copy_reference input output bytes\n");
        return 1;
    }
    static unsigned char buffer[1 << 16];
    FILE* in = fopen(argv[1], "rb");
    if (!in) return 1;
    size_t total = 0;
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0)
        total += n;
    fclose(in);
    const long bytes = strtol(argv[3], NULL, 10);
    if (bytes < 0 || (size_t)bytes > sizeof buffer) return 1;
    char temporary[4096];
    if (snprintf(temporary, sizeof temporary, "%s.new", argv[2]) >= (int)sizeof temporary) return 1;
    const int out = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return 1;
    const int ok = write(out, buffer, (size_t)bytes) == (ssize_t)bytes && fsync(out) == 0;
    if (close(out) != 0 || !ok || rename(temporary, argv[2]) != 0) return 1;
    char folder_name[4096];
    snprintf(folder_name, sizeof folder_name, "%s", argv[2]);
    const int folder = open(dirname(folder_name), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || fsync(folder) != 0) return 1;
    close(folder);
    printf("%s converted to %s\n", argv[1], argv[2]);
    return total > 0 ? 0 : 1;
}
