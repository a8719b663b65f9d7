// A stored typeface map read back: the count, indexes, names, character
// sets and pitch bytes, checked against the size before any is read.
#include <cstddef>
#include <cstdint>

#include "kestrane/viewsvc/fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    WordMap map;
    if (DecodeTypefaceMap(data, size, &map))
        LookupWordMap(map.oldIndexes.empty() ? 0 : map.oldIndexes.back(), map);
    return 0;
}
