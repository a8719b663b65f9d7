// A stored view read from outside bytes: the first byte chooses the format
// version, the rest is a view record (tag 3) followed by its page and
// container records, as a document's record stream holds them. A view read
// whole is written again and freed with its document.
#include <cstddef>
#include <cstdint>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/formview/services.h"
#include "kestrane/formview/viewstore.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"

namespace {

constexpr uint32_t kVersions[] = {0x80000010, 0x8000001C, 0x80000024, 0x80000041,       0x8000004A,
                                  0x80000101, 0x80000112, 0x80000126, kDocFormatCurrent};

// Messages about unread parts go nowhere.
int NoBox(HWND, const char *, const char *, UINT) { return 1; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        InstallFormViewServices();
        MessageHooks().messageBox = NoBox;
        return true;
    }();
    (void)ready;
    if (size < 1)
        return 0;
    const uint32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    DocStream *ds = DocStreamOpenMemory(data + 1, size - 1);
    if (!ds)
        return 0;
    DocStreamSetVersion(ds, version);
    ADocumentFile *doc = NewDocumentFile();
    if (!doc) {
        DocStreamFree(ds);
        return 0;
    }
    AppState().currentJoin = doc->join;
    uint32_t length = 0;
    uint16_t tag = 0;
    if (StreamReadRecordHeader(ds, &length, &tag) == 0 && tag == kTagView) {
        int32_t status = 0;
        if (HGLOBAL view = LoadView(ds, length, version, &status)) {
            DocStream *out = DocStreamCreateWriter();
            if (out) {
                SaveView(view, out);
                DocStreamFree(out);
            }
        }
    }
    DocStreamFree(ds);
    AppState().currentViewData = nullptr;
    AppState().currentViewDataHandle = HGLOBAL();
    DestroyJoinViews(doc->join);
    AppState().currentJoin = nullptr;
    FreeDocumentFile(doc);
    return 0;
}
