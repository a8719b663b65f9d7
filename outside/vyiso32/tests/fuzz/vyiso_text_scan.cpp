// Fuzz target: the scanner and the date parser over outside text. The input's
// first byte chooses the format, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vyiso32/vyiso32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    static const char *const kFormats[] = {" %fd , %fd , %fd , %fd ", "%s,%d %s", "%3s%2u", "%s %s", "%d%%%u"};
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    const char *format = kFormats[data[0] % (sizeof kFormats / sizeof kFormats[0])];
    char a[8], b[8];
    int32_t n[4];
    uint32_t pos = 0;
    switch (data[0] % 5) {
    case 0:
        PlScanText(text.c_str(), &pos, format, &n[0], &n[1], &n[2], &n[3]);
        break;
    case 1:
        PlScanText(text.c_str(), &pos, format, a, 8u, &n[0], b, 8u);
        break;
    case 2:
        PlScanText(text.c_str(), &pos, format, a, 8u, &n[0]);
        break;
    case 3:
        PlScanText(text.c_str(), &pos, format, a, 8u, b, 8u);
        break;
    default:
        PlScanText(text.c_str(), &pos, format, &n[0], &n[1]);
    }
    DATETIME d;
    if (PlParseDate(text.c_str(), &d, data[0] & 1))
        PlFormatDate(&d, nullptr, nullptr, data[0] % 5, 0);
    PlClearError();
    return 0;
}
