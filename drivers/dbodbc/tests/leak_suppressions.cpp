// psqlODBC loses two blocks of its own (336 bytes) when the server ends a
// session under it, even though the connection is then disconnected and
// freed: the leak checker would fail the lost-connection test for the
// outside driver's fault.
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions() {
    return "leak:psqlodbca.so\n";
}
