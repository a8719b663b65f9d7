// psqlODBC loses blocks of its own when the server ends a session under it
// (two, 336 bytes) and when the server refuses a statement (two, 672
// bytes), even though the statement and connection handles are freed: the
// leak checker would fail the tests for the outside driver's fault. The
// script classes' tests (dbext/dbmotr01) link this file too.
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions() {
    return "leak:psqlodbca.so\n";
}
