/* A tiny program for the tests of process start: writes its working
   directory and then each of its arguments, one a line, to the file named by
   the environment variable KST_ARGECHO_OUT, and exits with the number given
   in KST_ARGECHO_EXIT (0 when unset). */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char **argv) {
    const char *out = getenv("KST_ARGECHO_OUT");
    const char *code = getenv("KST_ARGECHO_EXIT");
    if (out) {
        FILE *f = fopen(out, "w");
        if (!f)
            return 99;
        char cwd[4096];
        fprintf(f, "%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
        for (int i = 0; i < argc; ++i)
            fprintf(f, "%s\n", argv[i]);
        fclose(f);
    }
    return code ? atoi(code) : 0;
}
