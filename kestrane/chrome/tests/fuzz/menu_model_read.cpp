// Fuzz target: the menu-model reader and the document's menu records.
// The first byte chooses the reader; the rest is the input.
#include <cstddef>
#include <cstdint>

#include "kestrane/chrome/menu_list.h"
#include "kestrane/dbcore/docfile/docstream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    static bool registered = [] {
        RegisterMenuArchiveKinds();
        return true;
    }();
    (void)registered;
    if (data[0] & 1) {
        AMenuList list;
        list.LoadMenuModel(data + 1, size - 1);
        return 0;
    }
    DocStream *stream = DocStreamOpenMemory(data + 1, size - 1);
    if (!stream)
        return 0;
    uint32_t length = 0;
    uint16_t tag = 0;
    AMenuListMap map;
    while (StreamReadRecordHeader(stream, &length, &tag) == 0 && length > 0)
        if (LoadDocumentMenu(&map, stream) != 0)
            break;
    for (auto &entry : map)
        delete entry.second;
    DocStreamFree(stream);
    return 0;
}
