/* Each page's head parsed by gumbo in a plain C loop: the file read whole, then the bytes up to the
 * end of its body start tag handed to gumbo, and its TITLE and META elements counted. What a parse
 * of only the head costs, with none of the checks. */

#include <fcntl.h>
#include <gumbo.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static size_t countHeadElements(const GumboNode *node)
{
    if (node->type != GUMBO_NODE_ELEMENT)
        return 0;
    size_t count = node->v.element.tag == GUMBO_TAG_TITLE || node->v.element.tag == GUMBO_TAG_META;
    for (unsigned i = 0; i < node->v.element.children.length; ++i)
        count += countHeadElements(node->v.element.children.data[i]);
    return count;
}

int main(int argc, char **argv)
{
    size_t elements = 0;
    for (int i = 1; i < argc; ++i) {
        int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0)
            return 2;
        char *bytes = malloc((size_t)st.st_size + 1);
        ssize_t n;
        size_t got = 0;
        while (bytes && (n = read(fd, bytes + got, (size_t)st.st_size + 1 - got)) > 0)
            got += (size_t)n;
        close(fd);
        bytes[got] = '\0';
        const char *body = strstr(bytes, "<body");
        const char *end = body ? strchr(body, '>') : NULL;
        size_t length = end ? (size_t)(end + 1 - bytes) : got;
        GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, bytes, length);
        elements += countHeadElements(output->root);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
        free(bytes);
    }
    printf("%zu elements\n", elements);
    return 0;
}
