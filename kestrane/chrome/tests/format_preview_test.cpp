// The sample values of the display-format dialogs: the recorded bytes, and
// nothing written past byte 3.
#include <gtest/gtest.h>

#include <array>

#include "kestrane/chrome/format_preview.h"

TEST(FormatPreview, SamplesWriteTheirFourBytesOnly) {
    struct Case {
        uint8_t *(*write)(uint8_t *);
        std::array<uint8_t, 4> bytes;
    };
    const Case cases[] = {
        {SetTimePreviewValue, {0x00, 0x80, 0xDA, 0x5D}},
        {InitDisplayFormatRecord, {0x00, 0x5C, 0xE7, 0x0A}},
    };
    for (const Case &c : cases) {
        std::array<uint8_t, kPreviewBufferSize> buffer;
        buffer.fill(0xCC);
        buffer[0] = 0x80;
        EXPECT_EQ(c.write(buffer.data()), buffer.data() + 3);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(buffer[size_t(i)], c.bytes[size_t(i)]) << i;
        for (size_t i = 4; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xCC) << i;
    }
    std::array<uint8_t, kPreviewBufferSize> time{};
    SetTimePreviewValue(time.data());
    EXPECT_EQ(uint32_t(time[1] | time[2] << 8 | time[3] << 16 | time[4] << 24), kPreviewTime);
}

TEST(FormatPreview, EntriesAndTheEmptyQuery) {
    const uint32_t entries[] = {7, 0xFFFFFFFFu, 42};
    EXPECT_EQ(GetFormatEntry(entries, 1), 0xFFFFFFFFu);
    EXPECT_EQ(GetFormatEntry(entries, 2), 42u);
    int32_t a = 1, b = 2, c = 3, d = 4;
    EXPECT_EQ(EmptyFormatQuery(5, 6, &a, &b, &c, &d), 0);
    EXPECT_EQ(a | b | c | d, 0);
}
