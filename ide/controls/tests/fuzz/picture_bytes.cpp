// Fuzz target: picture bytes as files, documents and the clipboard bring
// them: a bitmap file image and a bitmap array (the class library's
// reader), stored bitmap bytes with and without their file header, a
// stored metafile with or without its placeable header, an icon file.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ide/controls/classes.h"
#include "ide/controls/memory_block.h"
#include "ide/controls/picture_bytes.h"
#include "ide/controls/stream.h"
#include "outside/zvoco30/igbitmap.h"
#include "platform/gdi/gdi.h"
#include "zvscto31/zvscto31.h"

namespace {

void Drop(HBITMAP bm) {
    if (bm)
        DeleteObject(bm);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static SOMClass *stream_class = ZorvaStreamNewClass(1, 0);
    std::unique_ptr<IGBitmap> file = IGBitmap::fromFileBytes(data, size);
    std::unique_ptr<IGBitmap> icon = IGBitmap::fromIconBytes(data, size);

    MemoryBlock block(static_cast<int64_t>(size));
    if (block.size() == size) {
        block.write(data, static_cast<int64_t>(size));
        Drop(zorva::bitmapFromDib(block, 0));
        Drop(zorva::bitmapFromDib(block, size > 4 ? data[4] : 0));
        Drop(zorva::bitmapFromMetafile(block, 16, 16));
    }

    SOMObject *s = somNewObject(stream_class);
    Environment *ev = SOM_CreateLocalEnvironment();
    uint32_t written = 0;
    zorva::StreamWrite(s, ev, data, static_cast<uint32_t>(size), &written);
    zorva::StreamSeek(s, ev, 0, ZORVA_SEEK_SET, nullptr);
    MemoryBlock stored;
    uint32_t bits = 0;
    if (zorva::readDibFromStream(s, stored, &bits))
        Drop(zorva::bitmapFromDib(stored, bits));
    zorva::StreamSeek(s, ev, 0, ZORVA_SEEK_SET, nullptr);
    MemoryBlock metafile;
    int32_t placeable = 0, width = 0, height = 0;
    if (zorva::readMetafileFromStream(s, metafile, &placeable, &width, &height))
        Drop(zorva::bitmapFromMetafile(metafile, 24, 24));
    somFree(s);
    SOM_DestroyLocalEnvironment(ev);
    return 0;
}
