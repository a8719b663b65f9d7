// Leak-check suppressions linked into every fuzz target. fontconfig keeps
// its loaded configuration through pointers it stores encoded, which the
// leak checker cannot follow while the process runs: a check between two
// inputs would report blocks fontconfig still holds (and frees at exit).
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
