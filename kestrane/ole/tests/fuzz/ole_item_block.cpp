// Fuzz target: an OLE item's stored block as a form page hands it over. The
// input is one document record's body (a 32-bit length, then the block):
// the item is read, loaded when its class is known, committed and written
// back; the block is also opened as object storage and its annotation read.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/ole/object_storage.h"
#include "kestrane/ole/ole_item.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1u << 20))
        return 0;
    static DocumentData doc{};
    AppState().currentDocumentData = &doc;

    DocStream *writer = DocStreamCreateWriter();
    StreamBeginRecord(writer, static_cast<uint32_t>(size), 1);
    StreamWriteBytes(writer, data, static_cast<uint32_t>(size));
    size_t length = 0;
    const uint8_t *bytes = DocStreamData(writer, &length);
    std::vector<uint8_t> image(bytes, bytes + length);
    DocStreamFree(writer);

    DocStream *reader = DocStreamOpenMemory(image.data(), image.size());
    uint32_t body = 0;
    uint16_t tag = 0;
    AOleItem *item = nullptr;
    if (reader && StreamReadRecordHeader(reader, &body, &tag) == kDocOk &&
        ReadOleItemFromDocument(reader, nullptr, &item) == kDocOk && item) {
        OleItemStorageSize(item);
        DocStream *out = DocStreamCreateWriter();
        StreamBeginRecord(out, OleItemStorageSize(item), 1);
        WriteOleItemToDocument(item, out);
        DocStreamFree(out);
        DestroyOleItem(item);
    }
    DocStreamFree(reader);

    if (size > 4) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size - 4);
        std::memcpy(GlobalLock(block), data + 4, size - 4);
        GlobalUnlock(block);
        if (ObjectStorageRecord *record = OpenObjectStorage(block, kOpenObjectStorageConvert)) {
            if (HGLOBAL note = ReadAnnotation(record))
                GlobalFree(note);
            CommitObjectStorage(record);
            DestroyObjectStorage(record);
        }
        GlobalFree(block);
    }
    AppState().currentDocumentData = nullptr;
    return 0;
}
