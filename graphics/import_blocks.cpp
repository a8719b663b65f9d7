// The import and status blocks handed to a picture filter: this library's
// own layout (zglo11_import.h), little endian, written and read field by
// field. The filter modules compile this file in as well.
#include <cstring>

#include "platform/base/byteio.h"
#include "zglo11/zglo11_import.h"

namespace {

// Field offsets (see the header's tables).
constexpr size_t kImportFilterSetup = 8;
constexpr size_t kImportTranslatorSetup = 16;
constexpr size_t kImportTexts = 24;
constexpr size_t kImportStatus = 48;
constexpr size_t kStatusDialog = 8;
constexpr size_t kStatusEntry = 16;
constexpr size_t kStatusOutput = 24;
constexpr size_t kStatusFrame = 40;
constexpr size_t kField64 = 8;
constexpr size_t kField32 = 4;

} // namespace

ZGL_API void imsEncodeImportBlock(const ImsImportBlock *block, uint8_t *out) {
    std::memset(out, 0, IMS_IMPORT_BLOCK_SIZE);
    kst::StoreLE64(out + kImportFilterSetup, block->filter_setup);
    kst::StoreLE64(out + kImportTranslatorSetup, block->translator_setup);
    for (size_t i = 0; i < IMS_IMPORT_TEXTS; ++i)
        kst::StoreLE64(out + kImportTexts + kField64 * i, block->texts[i]);
    kst::StoreLE64(out + kImportStatus, block->status);
}

ZGL_API bool imsDecodeImportBlock(const uint8_t *bytes, size_t size, ImsImportBlock *out) {
    if (!bytes || !out || size < IMS_IMPORT_BLOCK_SIZE)
        return false;
    out->filter_setup = kst::LoadLE64(bytes + kImportFilterSetup);
    out->translator_setup = kst::LoadLE64(bytes + kImportTranslatorSetup);
    for (size_t i = 0; i < IMS_IMPORT_TEXTS; ++i)
        out->texts[i] = kst::LoadLE64(bytes + kImportTexts + kField64 * i);
    out->status = kst::LoadLE64(bytes + kImportStatus);
    return true;
}

ZGL_API void imsEncodeStatusBlock(const ImsStatusBlock *block, uint8_t *out) {
    std::memset(out, 0, IMS_STATUS_BLOCK_SIZE);
    kst::StoreLE64(out + kStatusDialog, block->dialog);
    kst::StoreLE64(out + kStatusEntry, block->dialog_status);
    kst::StoreLE64(out + kStatusOutput, block->output);
    for (size_t i = 0; i < IMS_FRAME_VALUES; ++i)
        kst::StoreLE32(out + kStatusFrame + kField32 * i, static_cast<uint32_t>(block->frame[i]));
}

ZGL_API bool imsDecodeStatusBlock(const uint8_t *bytes, size_t size, ImsStatusBlock *out) {
    if (!bytes || !out || size < IMS_STATUS_BLOCK_SIZE)
        return false;
    out->dialog = kst::LoadLE64(bytes + kStatusDialog);
    out->dialog_status = kst::LoadLE64(bytes + kStatusEntry);
    out->output = kst::LoadLE64(bytes + kStatusOutput);
    for (size_t i = 0; i < IMS_FRAME_VALUES; ++i)
        out->frame[i] = static_cast<int32_t>(kst::LoadLE32(bytes + kStatusFrame + kField32 * i));
    return true;
}
