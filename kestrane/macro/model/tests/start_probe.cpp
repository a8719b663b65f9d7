// A program the Open step's tests start: it writes its arguments, one a
// line, to "start_probe.journal" beside itself, then ends.
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

int main(int argc, char **argv) {
    // Beside itself, wherever it was started from.
    char path[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self = n > 0 ? std::string(path, size_t(n)) : (argc > 0 ? argv[0] : "");
    const size_t slash = self.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
    std::ofstream journal(dir + "/start_probe.journal.part");
    for (int i = 1; i < argc; ++i)
        journal << argv[i] << "\n";
    journal.close();
    // Whole or not at all: the test waits for the final name.
    std::rename((dir + "/start_probe.journal.part").c_str(), (dir + "/start_probe.journal").c_str());
    return 0;
}
