#include <cstring>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/exceptions.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/modules.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/tests/shell_fixture.h"
#include "kestrane/shell/values.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"

namespace {
class FoundationTest : public ShellTest {};

struct CountingOwner : AChecksumOwner {
    int calls = 0;
    bool fail = false;
    void ComputeChecksum(AChecksum &c) override {
        ++calls;
        if (!fail)
            c.Set(0xC0FFEE);
    }
};
} // namespace

TEST(AppStateBlock, WordsByNumberReachTheNamedMembers) {
    AppStateBlock &st = AppState();
    int dummy = 0;
    SetAppStateWord(230, reinterpret_cast<uintptr_t>(&dummy)); // a pointer keeps all its bits
    EXPECT_EQ(st.currentJoin, &dummy);
    st.mainFrame = HWND::FromValue(0x1234);
    EXPECT_EQ(AppStateWord(222), 0x1234u);
    SetAppStateWord(240, static_cast<uintptr_t>(-3));
    EXPECT_EQ(st.driverCount, -3);
    EXPECT_EQ(static_cast<intptr_t>(AppStateWord(240)), -3);
    SetAppStateWord(390, 77);
    EXPECT_EQ(st.drawingCache[9], 77u);
    EXPECT_FALSE(AppStateWordExists(131)); // the missing-number double has no word access
    SetAppStateWord(131, 5);
    EXPECT_EQ(AppStateWord(131), 0u);
    EXPECT_EQ(GetScratchBufferSize(), 344u);
    st = AppStateBlock{};
}

TEST(PropertyAtoms, EntryIndexAndValueCountDifferentlyAndAbsentIsZero) {
    EXPECT_EQ(PropertyAtom(0), 0); // not made yet
    ASSERT_TRUE(CreatePropertyAtoms());
    EXPECT_EQ(PropertyAtom(33), 34);
    EXPECT_EQ(PropertyAtomByValue(34), 34);
    EXPECT_EQ(PropertyAtom(35), 0);
    EXPECT_EQ(PropertyAtomByValue(0), 0);
    EXPECT_EQ(AppState().settings->propertyAtoms[0], 1);
    DestroyPropertyAtoms();
    EXPECT_EQ(PropertyAtomByValue(1), 0);
}

TEST(Values, ThreeStateJustifyPlacementAndChecksum) {
    EXPECT_EQ(ThreeState(0).State(), ThreeState::kOff);
    EXPECT_EQ(ThreeState(-1).State(), ThreeState::kMixed);
    EXPECT_EQ(ThreeState(5).State(), ThreeState::kOn);
    EXPECT_EQ(ThreeState(-1).ToStored(), -1);
    EXPECT_TRUE(ThreeState::FromStored(0xFFFF).IsMixed());
    EXPECT_TRUE(ThreeState::FromStored(1).IsOn());
    EXPECT_EQ(ThreeState::Choose(ThreeState(1), ThreeState(1), ThreeState(0)), ThreeState(0));
    EXPECT_EQ(ThreeState::Choose(ThreeState(-1), ThreeState(1), ThreeState(0)), ThreeState(-1));

    struct Case {
        uint32_t flags;
        uint8_t value;
    } cases[] = {{0x20, 1}, {0x40, 2}, {0x2000, 3}, {0x60, 0}, {0x8020, 1}, {0, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(AXJustify::FromFlags(c.flags).Value(), c.value) << c.flags;
    EXPECT_TRUE(AXJustify::FromFlags(0).IsDefined());
    EXPECT_NE(AXJustify(), AXJustify(0));
    EXPECT_EQ(APos(1, 2), APos(1, 2));
    EXPECT_NE(APos(1, 2), APos(2, 1));

    CountingOwner owner;
    AChecksum sum(&owner);
    EXPECT_EQ(sum.Get(), 0xC0FFEEu);
    EXPECT_EQ(sum.Get(), 0xC0FFEEu);
    EXPECT_EQ(owner.calls, 1); // cached until marked stale
    sum.MarkStale();
    owner.fail = true;
    EXPECT_THROW(sum.Get(), ABoundaryException);
    try {
        ThrowBoundaryException();
    } catch (const FwException &e) {
        EXPECT_TRUE(e.IsKindOf(FW_RUNTIME_CLASS(ABoundaryException)));
    }
    EXPECT_EQ(AWindowsException(5).Error(), 5u);
}

TEST(Containers, HandleListIterationRestartsAfterTheEnd) {
    AHandleList list;
    list.AddTail(10);
    AHandleList::Node *n20 = list.AddTail(20);
    list.AddTail(30);
    list.InsertBefore(n20, 15);
    EXPECT_EQ(list.GetNext(), 10u);
    EXPECT_EQ(list.GetNext(), 15u);
    list.RemoveNode(list.FindNode(15)); // removing the node the iteration stands on
    EXPECT_EQ(list.GetNext(), 20u);
    EXPECT_EQ(list.GetNext(), 30u);
    EXPECT_EQ(list.GetNext(), 0u);
    EXPECT_EQ(list.GetNext(), 10u); // starts again
    list.ResetIteration();
    EXPECT_EQ(list.GetNext(), 10u);
    EXPECT_TRUE(list.FindAndRemoveHandle(30));
    EXPECT_FALSE(list.Contains(30));
    list.AddTail(40); // reuses a free node
    EXPECT_EQ(list.Count(), 3);

    AGrowArray<int> a;
    a.Add(1);
    EXPECT_EQ(a.Element(0), 1);
    EXPECT_THROW(a.Element(1), ABoundaryException);

    AString s("a\\b\\c");
    EXPECT_EQ(s.FindChar('\\'), 3);
    EXPECT_EQ(s.FindChar('x'), -1);
    AString *joined = AString::FromFrameworkString(FwString("ab"), FwString("cd"));
    EXPECT_TRUE(*joined == "abcd");
    delete joined;

    APointerArray p;
    int x;
    p.SetAtGrow(4, nullptr);
    p.SetAt(1, &x);
    EXPECT_EQ(p.NextNonNull(1), 1); // wraps round to itself
    EXPECT_EQ(p.NextNonNull(3), 1);
    EXPECT_EQ(p.PreviousNonNull(0), 1);
}

TEST(Containers, TextTablesFromClipboardBlocks) {
    const char tv[] = "a\3b\3\13c\3d\14e";
    TextTable *t = TextTable::FromTvTextBytes(reinterpret_cast<const uint8_t *>(tv), sizeof tv);
    EXPECT_TRUE(t->IsUsable());
    EXPECT_EQ(t->RowCount(), 3);
    AString cell;
    t->CellText(1, 1, &cell);
    EXPECT_TRUE(cell == "d");
    t->CellText(9, 9, &cell);
    EXPECT_TRUE(cell == "");
    EXPECT_EQ(SetTableText(t, 5, 3, "z"), 1);
    EXPECT_EQ(t->RowCount(), 6);
    EXPECT_EQ(t->ColumnCount(), 4);
    EXPECT_EQ(SetTableText(t, -1, 0, "z"), 0);
    DeleteObjectVirtual(t);

    TextTable *missing = TextTable::FromTvText(nullptr);
    EXPECT_FALSE(missing->IsUsable());
    EXPECT_EQ(missing->RowCount(), 0);
    delete missing;

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    std::memcpy(GlobalLock(block), "x\ty\r\nz", 7);
    GlobalUnlock(block);
    TextTable *text = TextTable::FromText(block);
    EXPECT_EQ(text->RowCount(), 2);
    text->CellText(0, 1, &cell);
    EXPECT_TRUE(cell == "y");
    delete text;
    GlobalFree(block);
}

TEST(HeapBlocks, BlockStreamReadsThePictureBytes) {
    void *b = AllocZeroedHeapBlock(10);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(static_cast<char *>(b)[9], 0);
    EXPECT_GE(GetHeapBlockServices().blockSize(b), 10u);
    FreeHeapBlock(b);
    void *name = GetHeapBlockServices().allocate(3);
    EXPECT_GE(GetHeapBlockServices().blockSize(name), kNameBlockMinimum);
    GetHeapBlockServices().free(name);

    HGLOBAL picture = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40);
    uint8_t *p = static_cast<uint8_t *>(GlobalLock(picture));
    kst::StoreLE32(p, 23 + 5);
    kst::StoreLE16(p + 4, 23);
    std::memcpy(p + 23, "HELLO", 5);
    GlobalUnlock(picture);

    uint8_t scratch[kBlockStreamScratchSize];
    HGLOBAL s = OpenBlockStream(&picture, scratch);
    ASSERT_TRUE(s);
    EXPECT_STREQ(reinterpret_cast<char *>(scratch + 8), "Picture");
    char out[8] = {};
    EXPECT_EQ(ReadBlockStream(s, out, 3), 3);
    EXPECT_EQ(std::string(out, 3), "HEL");
    EXPECT_EQ(SeekBlockStream(s, -1, 2), 4);
    EXPECT_EQ(ReadBlockStream(s, out, 100), 1);
    EXPECT_EQ(ReadBlockStream(s, out, 1), -1); // at the end
    EXPECT_EQ(SeekBlockStream(s, 6, 0), -1);   // beyond the end: unchanged
    EXPECT_EQ(SeekBlockStream(s, 0, 1), 5);
    CloseBlockStream(s);

    // A header that claims more than the block holds is refused.
    p = static_cast<uint8_t *>(GlobalLock(picture));
    kst::StoreLE32(p, 4000);
    GlobalUnlock(picture);
    EXPECT_FALSE(OpenBlockStream(&picture, scratch));
    GlobalFree(picture);
}

TEST_F(FoundationTest, OptionalModuleBoundByOrdinal) {
    ASSERT_TRUE(testkit::WriteFile(testkit::SettingsDir() + "/KESTRANE.INI",
                                   std::string("[Directories]\n6=") + SHELL_TEST_MODULE_DIR + "\n"));
    HMODULE dialer = LoadHelperDll(6);
    ASSERT_TRUE(dialer);
    EXPECT_TRUE(RecordedBoxes().empty());

    const WORD ordinals[] = {64, 22, 99};
    FARPROC entries[3];
    EXPECT_EQ(BindOrdinals(dialer, ordinals, entries, 3), 2);
    EXPECT_EQ(entries[2], nullptr);
    auto add = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(entries[0]);
    auto answer = reinterpret_cast<int32_t (*)()>(entries[1]);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetHelperProc(dialer, "TestAdd"), entries[0]);
    FreeLibrary(dialer);

    // A library that is not there is reported by its own name text.
    EXPECT_FALSE(LoadHelperDll(8));
    ASSERT_EQ(RecordedBoxes().size(), 1u);
    EXPECT_EQ(RecordedBoxes()[0].text, "Kestrane could not load the bubble help. Check that it is installed.");
    EXPECT_FALSE(LoadHelperDll(30));
}

TEST_F(FoundationTest, ResourceDataOfTheLanguageModule) {
    ARCData missing(4711, 10);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_THROW(missing.Find(4711), FwResourceException);
    EXPECT_THROW(missing.Find("NOSUCH"), FwResourceException);

    AString s;
    EXPECT_TRUE(s.LoadStringId(IDS_TYPE_TEXT));
    EXPECT_TRUE(s == "Text");
    EXPECT_STREQ(IntlSettings().SummaryName(4425), "Average");
    EXPECT_STREQ(IntlSettings().SummaryName(4427), "Total");
}

TEST_F(FoundationTest, StartUpLoadsTextsAtomsAndLineWidth) {
    ASSERT_TRUE(testkit::WriteFile(testkit::SettingsDir() + "/KESTRANE.INI", "[Preferences]\nDefaultLineWidth=wide\n"));
    EXPECT_TRUE(StartShellFoundation());
    AppStateBlock &st = AppState();
    EXPECT_STREQ(st.markerNames[1], "Page");
    EXPECT_STREQ(st.pageMarkerName, "Page");
    EXPECT_EQ(st.defaultLineWidth, kDefaultLineWidth); // a bad value reads as the default
    EXPECT_EQ(PropertyAtomByValue(13), 13);
    StopShellFoundation();
    EXPECT_EQ(PropertyAtomByValue(13), 0);

    ARCData locales;
    locales.Find(IDR_CURRENCY_LOCALES);
    ASSERT_EQ(locales.Size(), 14u);
    EXPECT_EQ(kst::LoadLE16(locales.Data() + 2), 0x0809);
    EXPECT_THROW(locales.SetPosition(locales.Data() + 15), ABoundaryException);
    AAssistantRes words;
    words.Find(IDR_CURRENCY_LOCALES);
    EXPECT_THROW(words.Word(0), ABoundaryException); // the table at offset 30 lies beyond these 14 bytes
}
