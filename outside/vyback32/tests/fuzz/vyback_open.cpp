// Fuzz target: a crafted database file through open, the post-open check,
// and a walk of the records of a few tables in each field's order.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/kernel/memory.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kAccepted[] = {RS_VERSION_620, RS_VERSION_622, RS_VERSION_630, RS_VERSION_CURRENT, 0};
constexpr const char *kTables[] = {"Entries", "__SECTIONS", "t"};
constexpr uint32_t kMaxField = 8;
constexpr int kMaxRecords = 64;

void Walk(MEMTABLE *t) {
    for (uint32_t order = 0; order <= kMaxField; ++order) {
        int n = 0;
        for (MEMREC *r = RsFetchRecord(t, order, RS_FETCH_FIRST); r && r != RS_FAILED_RECORD && n < kMaxRecords;
             r = RsFetchRecord(t, order, RS_FETCH_NEXT), ++n) {
            for (uint32_t field = 0; field <= kMaxField; ++field) {
                const uint8_t *v = static_cast<const uint8_t *>(RsGetField(r, field));
                int32_t size = RsGetFieldSize(r, field);
                volatile uint8_t sink = 0;
                for (int32_t i = 0; v && i < size; ++i)
                    sink = sink ^ v[i];
            }
            int32_t need = RsSerializeRecord(r, nullptr, 0);
            (void)need;
            RsReleaseRecord(r, 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1u << 20))
        return 0;
    static const std::string path = "/tmp/vyback_open_" + std::to_string(getpid()) + ".al4";
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    unlink((path + "-journal").c_str());
    VIRTUALFILE vf{RS_VF_KIND, HGLOBAL{}, 0};
    if (RsSetFileNameText(&vf, nullptr, path.c_str())) {
        MEMFILE *book = RsOpenFile(HWND{}, &vf, kAccepted, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, "pw");
        if (book) {
            int32_t refusal = 0;
            RsCheckOpenFile(book, &refusal);
            uint32_t option = 0;
            RsGetFileOption(book, &option);
            for (const char *name : kTables) {
                MEMTABLE *t = RsOpenTable(book, name);
                if (t && t != RS_FAILED_TABLE) {
                    RsCountRecords(t);
                    Walk(t);
                }
            }
            RsAbandonFile(book);
        }
    }
    RsReleaseFileName(&vf);
    PlClearError();
    return 0;
}
