// Clipboard text from another X client: arbitrary bytes as UTF-8 to code
// page 1252, and back out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/x11/x11_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *p = reinterpret_cast<const char *>(data);
    std::string ansi = KstX11TextFromUtf8(p, size);
    // Every line ends "\r\n" inside, and the way out keeps the text.
    for (size_t i = 0; i < ansi.size(); ++i)
        if (ansi[i] == '\n' && (i == 0 || ansi[i - 1] != '\r'))
            std::abort();
    std::string utf8 = KstX11TextToUtf8(ansi.data(), ansi.size());
    if (KstX11TextFromUtf8(utf8.data(), utf8.size()) != ansi)
        std::abort();
    KstX11TextToLatin1(p, size);
    return 0;
}
