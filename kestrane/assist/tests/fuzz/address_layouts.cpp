// The address layouts and the label stock walked over outside bytes: every
// layout, every entry with its texts, rectangle and slot, the placed-field
// cursor over slots filled from the bytes; the same bytes as separator
// tables and as a built-in label table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kestrane/assist/labelfields.h"
#include "kestrane/assist/mailres.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    AMailAssistantRes layouts;
    layouts.SetBytes(data, size);
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    layouts.SetSeparators(bytes, bytes.substr(size / 2));
    layouts.Reset();
    for (int v = 0; v < 64 && !layouts.AtEnd(); ++v) {
        (void)layouts.GetName();
        (void)layouts.GetLayoutWord();
        (void)layouts.GetPicture();
        const int32_t n = layouts.GetEntryCount();
        std::string text;
        for (int32_t i = -1; i <= n && i < 512; ++i) {
            (void)layouts.GetEntryLine(i);
            (void)layouts.GetTextBefore(i, &text);
            (void)layouts.GetTextAfter(i, &text);
            (void)layouts.GetEntryRect(i);
            layouts.SetSlotField(i, FieldID(i + 1));
        }
        (void)layouts.CountAssignedFields();
        layouts.ResetFieldCursor();
        int32_t entry = 0;
        for (int32_t k = 0; k <= n && k < 512; ++k)
            (void)layouts.NextAssignedField(&entry);
        layouts.Advance(1);
    }
    layouts.Reset();
    layouts.Advance(1000);
    (void)ReadLabelStock(data, size);
    return 0;
}
