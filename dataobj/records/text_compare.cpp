// Text comparisons of record values over the platform's code-page services.
#include "dataobj/records/text_compare.h"

#include <cstring>

#include "platform/base/codepage.h"
#include "platform/base/lstr.h"

namespace dataobj {
namespace {

// OEM byte of every system code-page byte, built once through CharToOemBuffA.
struct OemTable {
    uint8_t map[256];
    OemTable() {
        char src[256], dst[256];
        for (int i = 0; i < 256; ++i)
            src[i] = static_cast<char>(i);
        CharToOemBuffA(src, dst, 256);
        for (int i = 0; i < 256; ++i)
            map[i] = static_cast<uint8_t>(dst[i]);
        map[0] = 0;
    }
};

const OemTable &Oem() {
    static const OemTable table;
    return table;
}

} // namespace

int32_t CompareTextNoCase(const char *a, const char *b) { return lstrcmpiA(a, b); }

int32_t CompareTextOem(const char *a, const char *b) {
    const OemTable &oem = Oem();
    const unsigned char *x = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *y = reinterpret_cast<const unsigned char *>(b);
    for (;; ++x, ++y) {
        int32_t d = static_cast<int32_t>(oem.map[*x]) - static_cast<int32_t>(oem.map[*y]);
        if (d != 0 || *y == 0)
            return d;
    }
}

} // namespace dataobj
