// Fuzz target: serialised record bytes read into a table that has a field
// of every kind, then written back out.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/memory.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr FIELDDEF kFields[] = {
    {1, "Byte", RS_FIELD_BYTE, 1},     {2, "Word", RS_FIELD_WORD, 1},
    {3, "Dword", RS_FIELD_DWORD, 1},   {4, "Flag", RS_FIELD_BOOL, 1},
    {5, "Text", RS_FIELD_TEXT, 1},     {6, "When", RS_FIELD_DATETIME, 1},
    {7, "Colour", RS_FIELD_COLOUR, 1}, {8, "List", RS_FIELD_TEXT | RS_FIELD_LIST, 4},
};

MEMTABLE *Table() {
    static MEMTABLE *table = [] {
        std::string path = "/tmp/vyback_blob_" + std::to_string(getpid()) + ".al4";
        unlink(path.c_str());
        VIRTUALFILE vf{RS_VF_KIND, HGLOBAL{}, 0};
        MEMTABLE *t = nullptr;
        if (RsSetFileNameText(&vf, nullptr, path.c_str()) && RsCreateFile(&vf, RS_VERSION_CURRENT, nullptr, nullptr)) {
            MEMFILE *book = RsOpenFile(HWND{}, &vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
            if (book && RsCreateTable(book, "All", 1)) {
                t = RsOpenTable(book, "All");
                if (t == RS_FAILED_TABLE || RsDefineFields(t, kFields, 8) != 8)
                    t = nullptr;
            }
        }
        RsReleaseFileName(&vf);
        return t;
    }();
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    MEMTABLE *t = Table();
    if (!t || size > (1u << 16))
        return 0;
    MEMREC *r = RsDeserializeRecord(t, data, static_cast<uint32_t>(size));
    if (r) {
        int32_t n = RsSerializeRecord(r, nullptr, 0);
        if (n > 0) {
            std::vector<uint8_t> back(static_cast<size_t>(n));
            if (RsSerializeRecord(r, back.data(), static_cast<uint32_t>(n)) != n)
                __builtin_trap();
        }
        RsReleaseRecord(r, 0);
    }
    PlClearError();
    return 0;
}
