/* The reference for a whole run of the two programs: a plain C program that reads its input file and
 * writes a file of a given size, the least work a converter between the two files can do.
 * Usage: copy_reference input output bytes */
#include <stdio.h>
#include <stdlib.h>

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
    FILE* out = fopen(argv[2], "wb");
    if (!out) return 1;
    const int ok = fwrite(buffer, 1, (size_t)bytes, out) == (size_t)bytes;
    if (fclose(out) != 0 || !ok) return 1;
    printf("%s converted to %s\n", argv[1], argv[2]);
    return total > 0 ? 0 : 1;
}
