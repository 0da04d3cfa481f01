/* The reference for a whole run of gamedata info: a plain C program that reads its input file and prints a
 * given text, the least work a program that reports on a file can do.
 * Usage: print_reference input text (the text is printed with a line break after it) */
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "Usage: print_reference input text\n");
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
    fputs(argv[2], stdout);
    fputc('\n', stdout);
    return total > 0 ? 0 : 1;
}
