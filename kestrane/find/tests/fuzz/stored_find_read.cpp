// A stored find (the body of a tag-10 record) read from outside bytes: the
// first four bytes are the document's format version (little-endian), the
// rest the record's body, read into the find table of a document of two
// tables set up without drivers. A find that reads is written and read
// again; nothing may read outside the bytes, leak or end the process.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/tests/fuzz/two_tables.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/shell/appstate.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"

namespace {

bool Init() {
    ExprLocale *locale = nullptr;
    ExprHostHooks *hooks = nullptr;
    ExprInit(HMODULE{}, &locale, &hooks, 0, "EN");
    InstallStoredFinds();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = Init();
    (void)ready;
    if (size < 4)
        return 0;
    ADocumentFile *doc = fuzzdoc::NewTwoTableDocument();
    if (!doc)
        return 0;
    AppState().currentJoin = doc->join;
    const uint32_t version = kst::LoadLE32(data);
    if (ReadStoredFindBytes(doc->join, data + 4, uint32_t(size - 4), version) == 0) {
        // Written again, the find reads back at the current version.
        const StoredFind *f = JoinStoredFind(doc->join, JoinFindCount(doc->join));
        DocStream *out = f ? DocStreamCreateWriter() : nullptr;
        if (out && WriteStoredFind(out, f) == 0 && DocStreamFinish(out) == 0) {
            size_t length = 0;
            const uint8_t *bytes = DocStreamData(out, &length);
            if (length < 6 || kst::LoadLE32(bytes) != length)
                __builtin_trap();
            if (ReadStoredFindBytes(doc->join, bytes + 6, uint32_t(length - 6), kDocFormatCurrent) != 0)
                __builtin_trap();
        }
        DocStreamFree(out);
    }
    AppState().currentJoin = nullptr;
    FreeDocumentFile(doc);
    return 0;
}
