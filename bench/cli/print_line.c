/* The floor for one brisklet-tags call: a C program that prints one line built from its last
 * argument, as the command prints a title element, and does nothing else. */
#include <stdio.h>

int main(int argc, char **argv)
{
    const char *text = argc > 1 ? argv[argc - 1] : "My Homepage";
    if (printf("<TITLE>%s</TITLE>\n", text) < 0 || fflush(stdout) != 0)
        return 2;
    return 0;
}
