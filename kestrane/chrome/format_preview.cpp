// The sample values of the display-format dialogs.
#include "kestrane/chrome/format_preview.h"

namespace {

// Bytes 0-3 of a sample: the present flag and the value's low three bytes
// (its high byte is 0 for both samples and stays as the caller zeroed it).
uint8_t *WriteSample(uint8_t *buffer, uint32_t value) {
    if (!buffer)
        return nullptr;
    buffer[0] = 0;
    buffer[1] = uint8_t(value);
    buffer[2] = uint8_t(value >> 8);
    buffer[3] = uint8_t(value >> 16);
    return buffer + 3;
}

} // namespace

uint8_t *SetTimePreviewValue(uint8_t *buffer) { return WriteSample(buffer, kPreviewTime); }
uint8_t *InitDisplayFormatRecord(uint8_t *buffer) { return WriteSample(buffer, kPreviewDate); }

uint32_t GetFormatEntry(const uint32_t *array, uint16_t index) { return array ? array[index] : 0; }

int32_t EmptyFormatQuery(intptr_t, intptr_t, int32_t *out1, int32_t *out2, int32_t *out3, int32_t *out4) {
    for (int32_t *out : {out1, out2, out3, out4})
        if (out)
            *out = 0;
    return 0;
}
