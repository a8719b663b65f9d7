// A helper program for the start tests: writes "started", then each of its
// arguments (after the program's own) on a line of the file named by
// VYISO_ECHO_OUT.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
    const char *out = getenv("VYISO_ECHO_OUT");
    if (!out)
        return 2;
    // Written aside and renamed, so a reader never sees half of it.
    std::string part = std::string(out) + ".part";
    FILE *f = fopen(part.c_str(), "w");
    if (!f)
        return 3;
    fprintf(f, "started\n");
    for (int i = 1; i < argc; ++i)
        fprintf(f, "%s\n", argv[i]);
    fclose(f);
    return rename(part.c_str(), out) == 0 ? 0 : 4;
}
