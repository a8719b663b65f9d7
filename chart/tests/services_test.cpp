// Shared services: binding, the own palette object, heap errors, and the
// containers on the chart heap.
#include <cstring>
#include <cstdlib>

#include "chart/tests/engine_fixture.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"

using charttest::EngineParts;

namespace {

int g_interface_requests = 0;
intptr_t CountingHost(uintptr_t, uint16_t code, intptr_t, intptr_t) {
    if (code == CHT_HOST_INTERFACES)
        ++g_interface_requests;
    return 0;
}

class Services : public EngineParts {
  protected:
    Services() { bind_services = false; }
};

class NoServices : public Services {
  protected:
    NoServices() { files.shared_services = false; }
};

} // namespace

TEST_F(Services, BindingTwiceAsksTheHostTwiceAndLoadsTheLibraryOnce) {
    g_interface_requests = 0;
    ASSERT_EQ(chBindSharedServices(0, &CountingHost), 1);
    const HMODULE first = chModule().shared_services_module;
    void *mem = chModule().services.interfaces[0];
    ASSERT_EQ(chBindSharedServices(0, &CountingHost), 1);
    EXPECT_EQ(g_interface_requests, 2);
    EXPECT_EQ(chModule().shared_services_module, first);
    EXPECT_EQ(chModule().services.interfaces[0], mem);
    EXPECT_NE(mem, nullptr);
}

TEST_F(Services, AnEmptyInfoSlotGetsTheEnginesOwnPaletteObject) {
    ASSERT_EQ(chBindSharedServices(0, &CountingHost), 1);
    ChtModuleState &m = chModule();
    EXPECT_EQ(m.services.interfaces[1], static_cast<void *>(&m.own_palette));
    EXPECT_EQ(m.palette_from_host, 0);
    // Requests 0, 1 and 2 of the palette service entry.
    EXPECT_EQ(chPaletteServiceEntry(0, 3), 1);
    EXPECT_EQ(chPaletteServiceEntry(0, 2), 0);
    uint32_t target[2] = {0, 0};
    chPaletteServiceEntry(1, reinterpret_cast<intptr_t>(target));
    EXPECT_EQ(target[1], 0x10000u);
    m.own_palette.references = 5;
    EXPECT_EQ(chPaletteServiceEntry(2, 0), reinterpret_cast<intptr_t>(&m.own_palette));
    EXPECT_EQ(m.own_palette.references, 0);
    EXPECT_EQ(chPaletteServiceEntry(7, 0), -1);
    // The object's reference counting never frees it.
    auto *object = static_cast<ChtInterface *>(m.services.interfaces[1]);
    auto add = reinterpret_cast<ChtPaletteRefFn>(object->table[CHT_PALETTE_SLOT_ADDREF].proc);
    auto release = reinterpret_cast<ChtPaletteRefFn>(object->table[CHT_PALETTE_SLOT_RELEASE].proc);
    EXPECT_EQ(add(object), 1);
    EXPECT_EQ(release(object), 0);
}

TEST_F(NoServices, TheBindingFailsWithItsMessage) {
    if (GetModuleHandleA("ZVSSO31.DLL"))
        GTEST_SKIP() << "another part of the process holds ZVSSO31";
    std::string text, caption;
    testkit::Respond("the missing services message", [&] {
        text = testkit::ControlText(0xFFFF);
        char title[128] = "";
        GetWindowTextA(testkit::ActiveDialog(), title, sizeof title);
        caption = title;
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(chBindSharedServices(0, &CountingHost), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    testkit::ClearResponses();
    char expected[256];
    chLoadResString(CHT_STR_NO_SERVICES, expected, sizeof expected);
    EXPECT_EQ(text, expected);
    chLoadResString(CHT_STR_CAPTION, expected, sizeof expected);
    EXPECT_EQ(caption, expected);
}

TEST_F(Services, TheFifthHeapErrorOnlyReachesTheDebugOutput) {
    HKEY key{};
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kChtChartDebugKey, &key), ERROR_SUCCESS);
    const DWORD level = 1;
    ASSERT_EQ(RegSetValueExA(key, "Debug", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&level), sizeof level),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(chBindSharedServices(0, &CountingHost), 1);
    EXPECT_EQ(chModule().debug_flag, 1);

    KstDebugOutputClear();
    for (int i = 0; i < 4; ++i)
        testkit::Respond("heap error box", [] { testkit::PressButton(IDOK); });
    int foreign[5] = {};
    for (int &block : foreign)
        chMEM_FREE(&block); // no response is left for a fifth box: one would fail the test
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    const std::string output = KstDebugOutputText();
    size_t lines = 0;
    for (size_t at = output.find("Heap Error: heap 0, ptr "); at != std::string::npos;
         at = output.find("Heap Error: heap 0, ptr ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 5u);
    EXPECT_EQ(chModule().heap_error_reports, 4u);
}

TEST_F(Services, ArraysGrowInOneStepAndDeleteZeroesTheLastItem) {
    ASSERT_EQ(chBindSharedServices(0, &CountingHost), 1);
    ChtArray array;
    ASSERT_EQ(chArrayInit(&array, 8, 2, 4, 3), CHT_OK);
    EXPECT_EQ(chArrayCapacity(&array), 2u);
    // Far beyond the capacity: one step to hold it.
    auto *item = static_cast<uint8_t *>(chArrayAt(&array, 100));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(array.count, 101u);
    EXPECT_EQ(chArrayCapacity(&array), 101u);
    // Near the end: max(growth step, minimum growth).
    chArrayAt(&array, 101);
    EXPECT_EQ(chArrayCapacity(&array), 105u);

    for (uint32_t i = 0; i < array.count; ++i)
        static_cast<uint8_t *>(chArrayAt(&array, i))[0] = uint8_t(i);
    auto *inserted = static_cast<uint8_t *>(chArrayInsert(&array, 1));
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted[0], 0);
    EXPECT_EQ(static_cast<uint8_t *>(chArrayAt(&array, 2))[0], 1);
    const uint32_t count = array.count;
    uint8_t *last = static_cast<uint8_t *>(chArrayAt(&array, count - 1));
    EXPECT_NE(last[0], 0);
    EXPECT_EQ(chArrayDelete(&array, count - 1), CHT_OK);
    EXPECT_EQ(array.count, count - 1);
    EXPECT_EQ(array.data[size_t(count - 1) * 8], 0);
    chArrayFree(&array);
    EXPECT_EQ(array.count, 0u);

    ChtVarList list;
    ASSERT_EQ(chVarListInit(&list, 1, 4, 2, 4), CHT_OK);
    ASSERT_NE(chVarListAppendCopy(&list, 3, "abc"), nullptr);
    ASSERT_NE(chVarListAppendCopy(&list, 5, "defgh"), nullptr);
    ASSERT_NE(chVarListAppendCopy(&list, 2, "ij"), nullptr);
    EXPECT_EQ(chVarListItemSize(&list, 1), 5u);
    ASSERT_NE(chVarListResizeItem(&list, 0, 6), nullptr);
    EXPECT_EQ(std::memcmp(chVarListItem(&list, 1), "defgh", 5), 0);
    EXPECT_EQ(std::memcmp(chVarListItem(&list, 2), "ij", 2), 0);
    EXPECT_EQ(list.used, 13u);
    EXPECT_EQ(chVarListItem(&list, 3), nullptr);
    chVarListFree(&list);
}
