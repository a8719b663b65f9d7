// Fuzz target: the book's command line (switch, tail, "/L", "-restart:")
// and the start-up command's name from the tail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/shell/cmdline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string line(reinterpret_cast<const char *>(data), size);
    line = line.c_str(); // the command line ends at its first zero
    BookCommandLine c = BookReadCommandLine(line.c_str());
    if (c.tailOffset > line.size())
        std::abort();
    char language[3];
    BookCommandLineLanguage(line.c_str(), language);
    if (std::strlen(language) > 2)
        std::abort();
    char name[261];
    BookStartupName(line.c_str() + c.tailOffset, name, sizeof name);
    if (std::strlen(name) > 260)
        std::abort();
    return 0;
}
