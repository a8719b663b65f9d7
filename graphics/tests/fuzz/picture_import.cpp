// Fuzz target: what a picture filter hands back. The first byte picks the
// reader: the status block (its frame) or a converted metafile file (the
// placeable header's check, then the platform's metafile reader).
#include <cstdint>
#include <vector>

#include "platform/gdi/metafile.h"
#include "zglo11/zglo11_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size); // exactly the bytes, so a read past them shows
    if (data[0] & 1) {
        ImsStatusBlock status{};
        if (imsDecodeStatusBlock(bytes.data(), bytes.size(), &status)) {
            uint8_t again[IMS_STATUS_BLOCK_SIZE];
            imsEncodeStatusBlock(&status, again);
        }
        ImsImportBlock import{};
        imsDecodeImportBlock(bytes.data(), bytes.size(), &import);
        return 0;
    }
    if (HMETAFILE mf = wgpiMetafileFromFileBytes(bytes.data(), bytes.size()))
        DeleteMetaFile(mf);
    return 0;
}
