// LibCreate and LibDestroy on the engine's parts compiled into the test
// program, where the module state can be looked at.
#include <cstring>

#include "chart/data/data_sheet.h"
#include "chart/tests/engine_fixture.h"
#include "platform/kernel/memory.h"

using charttest::EngineParts;

namespace {

intptr_t CellixHost(uintptr_t, uint16_t code, intptr_t a, intptr_t b) {
    if (code == CHT_HOST_LANGUAGE && b == 0) {
        std::memcpy(reinterpret_cast<char *>(a), "EN", 2);
        return 1;
    }
    if (code == CHT_HOST_NAME) {
        std::strcpy(reinterpret_cast<char *>(a), "Cellix");
        return 1;
    }
    return 0;
}

class Create : public EngineParts {
  protected:
    Create() { bind_services = false; }
    void SetUp() override {
        EngineParts::SetUp();
        chFreeLanguageLibrary(); // LibCreate loads it itself
    }
};

} // namespace

TEST_F(Create, TheFirstInstanceBringsTheDefaultInstanceAndTheLastTakesItAway) {
    const uintptr_t handle = LibCreate(0, 42, &CellixHost);
    ASSERT_NE(handle, 0u);
    ChtModuleState &m = chModule();
    EXPECT_EQ(m.instance_count, 1);
    ASSERT_NE(m.default_instance, nullptr);
    EXPECT_EQ(m.default_instance->activated, 1u);
    EXPECT_NE(m.default_instance->style_pool, nullptr);
    EXPECT_NE(m.native_clipboard_format, 0u);
    EXPECT_NE(m.code_pages, nullptr);
    EXPECT_EQ(m.stack.top, -1);
    // The default instance holds the sample data and its names.
    ChtDataSheet *sample = m.default_instance->data_sheet;
    EXPECT_EQ(chSheetQuery(sample, CHT_SQ_SERIES), 4);
    EXPECT_EQ(chSheetQuery(sample, CHT_SQ_POINTS), 3);
    EXPECT_EQ(chSheetGetGridNumber(sample, 4, 2), 29.0);
    char text[64], expected[64];
    chSheetGetGridText(sample, 1, 0, text, sizeof text);
    chLoadResString(13000, expected, sizeof expected);
    EXPECT_STREQ(text, expected);
    chSheetGetGridText(sample, 0, 3, text, sizeof text);
    chLoadResString(13006, expected, sizeof expected);
    EXPECT_STREQ(text, expected);

    auto *chart = static_cast<ChtInstance *>(GlobalLock(HGLOBAL(uint32_t(handle))));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->host_value, 42u);
    EXPECT_EQ(chart->final_word, CHT_FINAL_WORD);
    EXPECT_EQ(chart->palette_registration, -1);
    uintptr_t value = 0;
    EXPECT_EQ(LibGetAFIDInstance(chart, &value), CHT_LIB_OK);
    EXPECT_EQ(value, 42u);

    EXPECT_EQ(LibDestroy(chart), CHT_LIB_OK);
    GlobalUnlock(HGLOBAL(uint32_t(handle)));
    GlobalFree(HGLOBAL(uint32_t(handle)));
    EXPECT_EQ(m.instance_count, 0);
    EXPECT_EQ(m.default_instance, nullptr);
    EXPECT_FALSE(bool(m.language_library));
    EXPECT_EQ(m.code_pages, nullptr);
    EXPECT_EQ(m.stack.top, -1);
}
