// Outside bytes as a picture block (every reader of the block and its
// metafile, a drawing appended to it) and as a picture file named .wmf
// (placeable or plain metafile). The first byte chooses the file route.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "kestrane/objects/picture_block.h"
#include "platform/kernel/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    if (data[0] & 1) {
        std::string name = "/tmp/picture_block_read." + std::to_string(getpid()) + ".wmf";
        if (FILE *f = std::fopen(name.c_str(), "wb")) {
            std::fwrite(data + 1, 1, size - 1, f);
            std::fclose(f);
            if (HGLOBAL block = ReadPictureFile(name.c_str(), nullptr))
                GlobalFree(block);
            std::remove(name.c_str());
        }
        return 0;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size - 1 ? size - 1 : 1);
    if (!block)
        return 0;
    if (size > 1)
        std::memcpy(GlobalLock(block), data + 1, size - 1), GlobalUnlock(block);
    RECT rect{};
    ValidatePictureBlock(block, &rect);
    IsOleBlock(data + 1, size - 1);
    for (bool drawing : {false, true}) {
        METAFILEPICT pict{};
        if (HMETAFILE mf = MetafileFromBlock(block, &pict, drawing))
            DeleteMetaFile(mf);
    }
    uint32_t joinedSize = 0;
    HGLOBAL joined = AppendDrawingBlock(block, block, &joinedSize);
    if (joined != block)
        GlobalFree(joined);
    GlobalFree(block);
    return 0;
}
