// The rich-text hooks of PicturePlus fields: which values they take, the
// command states of a viewed field, and the passive hooks once the viewing
// libraries are found missing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/rich_text_hooks.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"

namespace {

template <uint16_t Kind> ObjectResult KindProc(DesignObject *, uint16_t message, uint32_t, uintptr_t) {
    return message == ObjMsgGetKind ? Kind : 0;
}

HGLOBAL Value(const char *tag) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40);
    std::memcpy(static_cast<uint8_t *>(GlobalLock(h)) + 10, tag, 4);
    GlobalUnlock(h);
    return h;
}

class RichTextHooksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetRichText();
        doc_.modeWord = kModeRecordsShown;
        AppState().currentDocumentData = &doc_;
    }
    void TearDown() override {
        RichTextValueSource() = nullptr;
        AppState().currentDocumentData = nullptr;
        ResetRichText();
    }
    // Runs the pre and post hooks around a procedure answering own.
    ObjectResult Around(DesignObject *o, uint16_t message, uint32_t flags, ObjectResult own, int *handled) {
        void *state = nullptr;
        const ObjectResult pre = RichTextHooks().pre(o, message, flags, 0, &state, handled);
        return RichTextHooks().post(o, message, flags, 0, state, *handled ? pre : own);
    }
    DocumentData doc_{};
};

HGLOBAL g_value;

TEST_F(RichTextHooksTest, OnlyPicturePlusValuesTaggedVrtfAreRichText) {
    DesignObject pictPlus{}, text{};
    pictPlus.proc = KindProc<ObjPictPlus>;
    text.proc = KindProc<ObjText>;
    EXPECT_EQ(RichTextHooks().editFrame(&pictPlus, ObjMsgEdit, 1, 0), 0) << "no value source";
    RichTextValueSource() = [](DesignObject *, uintptr_t) { return g_value; };
    const struct {
        DesignObject *object;
        const char *tag;
        ObjectResult rich;
    } cases[] = {{&pictPlus, "VRTF", 1}, {&pictPlus, "BMP ", 0}, {&pictPlus, "vrtf", 0}, {&text, "VRTF", 0}};
    for (const auto &c : cases) {
        g_value = Value(c.tag);
        EXPECT_EQ(RichTextHooks().editFrame(c.object, ObjMsgEdit, 1, 0), c.rich) << c.tag;
        GlobalFree(g_value);
    }
    g_value = HGLOBAL();
    EXPECT_EQ(RichTextHooks().editFrame(&pictPlus, ObjMsgEdit, 1, 0), 0) << "no value";
}

// A stored value's parts: the note's words and flag read in place, the
// table sized from its count, the rest behind it; a value whose table
// would run past its end, a short one or an untagged one gives no parts.
TEST(RichTextBlockTest, TheStoredValuesPartsLieInsideIt) {
    const auto make = [](size_t size, uint16_t entries, const char *tag) {
        std::vector<uint8_t> v(size, 0);
        if (size >= 14)
            std::memcpy(v.data() + 10, tag, 4);
        if (size >= 48) {
            v[23] = 0x34, v[24] = 0x12;                             // the note's word
            v[25] = 0x78, v[26] = 0x56, v[27] = 0x34, v[28] = 0x12; // and its 32-bit word
            v[29] = 1;                                              // the flag
            v[46] = uint8_t(entries), v[47] = uint8_t(entries >> 8);
        }
        return v;
    };
    const struct {
        const char *name;
        size_t size;
        uint16_t entries;
        const char *tag;
        bool reads;
        size_t rest;
    } cases[] = {
        {"no entries", 48, 0, "VRTF", true, 0},
        {"two entries and a tail", 40 + 2 * 34 + 8 + 5, 2, "VRTF", true, 5},
        {"a table one byte too long", 40 + 2 * 34 + 8 - 1, 2, "VRTF", false, 0},
        {"a count far past the end", 200, 0xFFFF, "VRTF", false, 0},
        {"shorter than its header", 47, 0, "VRTF", false, 0},
        {"another tag", 48, 0, "BMP ", false, 0},
    };
    for (const auto &c : cases) {
        const std::vector<uint8_t> v = make(c.size, c.entries, c.tag);
        RichTextBlock b{};
        ASSERT_EQ(ReadRichTextBlock(v.data(), v.size(), &b), c.reads) << c.name;
        if (!c.reads)
            continue;
        EXPECT_EQ(b.word, 0x1234) << c.name;
        EXPECT_EQ(b.longWord, 0x12345678u) << c.name;
        EXPECT_EQ(b.flag, 1) << c.name;
        EXPECT_EQ(b.noteData, v.data() + 23) << c.name;
        EXPECT_EQ(b.table, v.data() + 40) << c.name;
        EXPECT_EQ(b.tableEntries, c.entries) << c.name;
        EXPECT_EQ(b.tableSize, size_t(c.entries) * 34 + 8) << c.name;
        EXPECT_EQ(b.restSize, c.rest) << c.name;
        EXPECT_EQ(b.rest + b.restSize, v.data() + v.size()) << c.name;
    }
    EXPECT_FALSE(ReadRichTextBlock(nullptr, 48, nullptr));
}

TEST_F(RichTextHooksTest, AViewedFieldCopiesButIsNotChanged) {
    DesignObject o{};
    o.proc = KindProc<ObjPictPlus>;
    const struct {
        uint16_t mode;
        uint32_t command;
        int handled;
        ObjectResult state;
    } cases[] = {
        {kModeRecordsShown, IDM_COPY, 1, 1},  {kModeRecordsShown, IDM_CUT, 1, 0}, {kModeRecordsShown, IDM_PASTE, 1, 0},
        {kModeRecordsShown, IDM_CLEAR, 1, 0}, {kModeRecordsShown, 858, 1, 0},     {kModeDesign, IDM_CUT, 0, 7},
        {kModeDesign, IDM_COPY, 1, 1},        {kModeDesign, 4206, 1, 0},          {kModeRecordsShown, 4300, 0, 7},
    };
    for (const auto &c : cases) {
        doc_.modeWord = c.mode;
        int handled = -1;
        EXPECT_EQ(Around(&o, ObjMsgCommandState, c.command, 7, &handled), c.state) << c.command << " " << c.mode;
        EXPECT_EQ(handled, c.handled) << c.command << " " << c.mode;
    }
    o.flags = 0x0003;
    int handled = -1;
    uint16_t word = 9;
    void *state = nullptr;
    EXPECT_EQ(RichTextHooks().pre(&o, 83, 0, uintptr_t(&word), &state, &handled), 1);
    EXPECT_EQ(word, 0);
    EXPECT_EQ(o.flags, 0x0002);
    RichTextHooks().post(&o, 83, 0, 0, state, 0);
}

TEST_F(RichTextHooksTest, MissingViewingLibrariesLeaveTheHooksPassive) {
    EXPECT_FALSE(RichTextLibrariesFailed());
    EXPECT_FALSE(BindRichTextLibraries(HWND(), 11111, 0));
    EXPECT_TRUE(RichTextLibrariesFailed());
    DesignObject o{};
    o.proc = KindProc<ObjPictPlus>;
    void *state = &o;
    int handled = -1;
    EXPECT_EQ(RichTextHooks().pre(&o, ObjMsgCommandState, IDM_COPY, 0, &state, &handled), 0);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(RichTextHooks().post(&o, ObjMsgCommandState, IDM_COPY, 0, nullptr, 5), 5);

    // The export library is missing too: the binding is tried once and the
    // program's own hooks stay.
    EXPECT_FALSE(RichTextExportTried());
    BindRichTextExport();
    EXPECT_TRUE(RichTextExportTried());
    EXPECT_EQ(RichTextHooks().pre, &RichTextPreHook);
    EXPECT_EQ(RichTextHooks().paint, &RichTextPaintHook);
    EXPECT_EQ(RichTextExportBinding().tried, 1u);
    EXPECT_EQ(RichTextExportBinding().module, HMODULE());
    // A record of its own is tried on its own.
    RichTextBinding fresh{};
    BindRichTextExport(fresh);
    EXPECT_EQ(fresh.tried, 1u);
    EXPECT_EQ(fresh.module, HMODULE());
    FreeRichTextExport(fresh);
    EXPECT_EQ(fresh.module, HMODULE());
    ResetRichText();
    EXPECT_FALSE(RichTextExportTried());
}

TEST_F(RichTextHooksTest, TheServicesTableIsFilledInItsOrder) {
    RichTextServices services{};
    FillRichTextServices(&services);
    void **table = services.entry;
    for (int i = 0; i < kRichTextServiceCount; ++i) {
        if (i == 9)
            continue; // the language code text, set at start-up
        EXPECT_NE(table[i], nullptr) << i;
    }
    EXPECT_EQ(table[7], reinterpret_cast<void *>(&ScaleTextExtents));
    EXPECT_EQ(table[14], static_cast<void *>(&AppState().alternateDC));
    EXPECT_EQ(table[15], static_cast<void *>(&AppState().mainFrame));
    EXPECT_EQ(table[5], static_cast<void *>(&RichTextPaintGuard()));
    EXPECT_EQ(table[24], reinterpret_cast<void *>(&FindTypefaceByName));
    // The writer's colour keys: 1-based, each colour once, 256 at most.
    ClearColourKeys();
    auto key = reinterpret_cast<int (*)(uint32_t)>(table[23]);
    EXPECT_EQ(key(0x0000FF), 1);
    EXPECT_EQ(key(0x00FF00), 2);
    EXPECT_EQ(key(0x0000FF), 1);
    for (uint32_t c = 0; c < 254; ++c)
        key(0x100000 + c);
    EXPECT_EQ(key(0x00FF00), 2);
    EXPECT_EQ(key(0x123456), 0) << "full";
    ClearColourKeys();
    EXPECT_EQ(key(0x123456), 1);
    ClearColourKeys();
}

} // namespace
