// The palette's services and list answers: the buffer check, the answer
// block and its builders, area containers, the tab-order snapshot, pages
// and the key filter.
#include <cstring>

#include "kestrane/objects/containers.h"
#include "kestrane/palette/list_answers.h"
#include "kestrane/palette/services.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/winmgr/app.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"

using namespace palette_fixture;

namespace {

class ServicesTest : public PaletteTest {
  protected:
    // A request with a buffer of size bytes (0: none) filled with 0xEE.
    RequestContext Request(uint16_t size) {
        std::memset(buffer_, 0xEE, sizeof buffer_);
        request_ = PropertyRequest{};
        request_.size = size;
        request_.value = size ? reinterpret_cast<intptr_t>(buffer_) : 0;
        return RequestContext{&request_, 0};
    }
    uint8_t buffer_[4096];
    PropertyRequest request_;
};

} // namespace

TEST_F(ServicesTest, AnAnswerNeedsABufferOfTheWholeSize) {
    const char *texts[] = {"ab", "c"};
    const uint16_t needed = 36 + (2 + 22) + (1 + 22);
    struct Case {
        uint16_t size;
        int16_t status;
    };
    for (const Case &c : {Case{0, kRequestNoBuffer}, Case{uint16_t(needed - 1), kRequestSmallBuffer}}) {
        RequestContext r = Request(c.size);
        AnswerListFromStrings(&r, 2, texts);
        EXPECT_EQ(request_.status, c.status) << c.size;
        EXPECT_EQ(request_.size, needed) << c.size;
        EXPECT_EQ(buffer_[0], 0xEE) << c.size; // nothing written
    }
    RequestContext r = Request(needed);
    AnswerListFromStrings(&r, 2, texts);
    EXPECT_EQ(request_.status, kRequestAnswered);
    const std::vector<Read> items = Items(buffer_);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "ab");
    EXPECT_EQ(items[1].text, "c");
    EXPECT_EQ(items[1].value, 1u);
    // Each item takes one byte less than asked for: the block ends two
    // bytes before the space.
    EXPECT_EQ(buffer_[needed - 2], 0xEE);
    EXPECT_EQ(buffer_[needed - 3], 0);
    // No items: no buffer at all.
    r = Request(100);
    AnswerListFromStrings(&r, 0, texts);
    EXPECT_EQ(request_.size, 0);
    EXPECT_EQ(request_.value, 0);
    EXPECT_EQ(request_.status, kRequestAnswered);
}

TEST_F(ServicesTest, ControlsListsAndStringsBecomeItems) {
    HWND dialog =
        CreateWindowExA(0, "PaletteTestWindow", "", WS_CHILD, 0, 0, 100, 100, frame_, HMENU(), HINSTANCE(), nullptr);
    for (int id : {10, 11, 12, 14})
        CreateWindowExA(0, "BUTTON", ("b" + std::to_string(id)).c_str(), WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10,
                        dialog, HMENU::FromValue(uint32_t(id)), HINSTANCE(), nullptr);
    EnableWindow(GetDlgItem(dialog, 11), FALSE);
    for (int useIds : {0, 1}) {
        RequestContext r = Request(512);
        AnswerListFromControls(&r, dialog, 10, 14, useIds);
        const std::vector<Read> items = Items(buffer_);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[1].text, "b12");
        EXPECT_EQ(items[2].value, useIds ? 14u : 2u);
    }
    EXPECT_EQ(CountEnabledControls(dialog, 10, 14), 3);
    SendMessageA(GetDlgItem(dialog, 12), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(GetDlgItem(dialog, 11), BM_SETCHECK, BST_CHECKED, 0); // disabled: not counted
    EXPECT_EQ(FirstCheckedControl(dialog, 10, 14), 12);

    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 50, 50, frame_, HMENU(), HINSTANCE(), nullptr);
    RequestContext r = Request(512);
    AnswerListFromListControl(&r, list, 1);
    EXPECT_EQ(request_.status, kRequestAnswered);
    EXPECT_EQ(request_.value, 0);
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD, 0, 0, 50, 50, frame_, HMENU(), HINSTANCE(), nullptr);
    for (const char *t : {"one", "two"})
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(t));
    SendMessageA(combo, CB_SETITEMDATA, 1, 77);
    r = Request(512);
    AnswerListFromListControl(&r, combo, 1);
    std::vector<Read> items = Items(buffer_);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, "two");
    EXPECT_EQ(items[1].value, 77u);
    r = Request(512);
    AnswerListFromListControl(&r, dialog, 1); // not a list
    EXPECT_EQ(request_.value, 0);

    // String ids: a pattern takes its insert, id 0 its insert alone; the
    // first item's text is kept, at most 254 characters.
    ASSERT_TRUE(EnsurePaletteState());
    const std::string longText(300, 'q');
    const int32_t ids[] = {0, IDS_LIB_LOAD_FAILED, 0};
    const int32_t values[] = {5, 6, 7};
    const char *inserts[] = {longText.c_str(), "the %d palette", nullptr};
    r = Request(1024);
    AnswerListFromStringIds(&r, 3, ids, values, inserts);
    items = Items(buffer_);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, longText);
    EXPECT_EQ(items[1].text, "Kestrane could not load the %d palette. Check that it is installed.");
    EXPECT_EQ(items[2].text, "");
    EXPECT_EQ(items[2].value, 7u);
    const char *cache = PaletteStateBlock()->firstItemCache;
    EXPECT_EQ(std::string(cache), longText.substr(0, 254));
}

TEST_F(ServicesTest, TheFontListCarriesFaceIndexAndTrueTypeMarker) {
    ASSERT_TRUE(EnsurePaletteState());
    HWND list = FontFaceList();
    ASSERT_TRUE(IsWindow(list));
    for (uint32_t i = 0; i < 2; ++i) {
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(i ? "Face B" : "Face A"));
        SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(uint32_t(TRUETYPE_FONTTYPE) << 16 | (i + 3)));
    }
    RequestContext r = Request(512);
    AnswerFontList(&r);
    const std::vector<Read> items = Items(buffer_);
    ASSERT_EQ(items.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(items[i].value, uint32_t(i + 3) << 16);
        EXPECT_EQ(items[i].marker, kTrueTypeMarker);
    }
    // Refilled from the fonts there are: every face once, no raster face.
    RefillFontFaceList(0);
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    EXPECT_GT(n, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char face[64];
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(face));
        EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(i), LPARAM(face)), i) << face;
        EXPECT_FALSE((SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0) >> 16) & RASTER_FONTTYPE) << face;
    }
}

TEST_F(ServicesTest, AreasTabOrderAndPages) {
    PanelContainer strips[4]{};
    data_->areaContainers = strips;
    PanelContainer own{};
    AreaRef body{kAreaBody, &own};
    EXPECT_EQ(GetAreaContainer(data_, &body), &own);
    AreaRef strip{2, &own};
    EXPECT_EQ(GetAreaContainer(data_, &strip), &strips[1]);
    EXPECT_EQ(GetAreaContainer(nullptr, &body), nullptr);
    data_->areaContainers = nullptr;

    EXPECT_EQ(RestoreTabOrderSnapshot(), nullptr);
    const uint16_t a = Add(kKindRectangle, false), b = Add(kKindRectangle, false);
    ASSERT_TRUE(EnsurePaletteState());
    auto *snap = new SelectionSnapshot;
    snap->mark = 1;
    snap->tabFirst = b;
    snap->tabLast = a;
    snap->entries = {{a, b, 0}, {b, 0, a}};
    PaletteStateBlock()->snapshot = snap;
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(RestoreTabOrderSnapshot(), snap);
        EXPECT_EQ(data_->objectTable->tabFirst, b);
        EXPECT_EQ(data_->objectTable->records[a].prevTab, b);
        EXPECT_EQ(data_->objectTable->records[b].nextTab, a);
        EXPECT_EQ(snap->mark, 0);
    }

    struct Case {
        int32_t code;
        uint32_t objectPage, commonPage;
    };
    static int32_t answer = 0;
    SyncPropertiesPalette(0);
    PaletteHandlers().view.get = [](RequestContext *c) -> intptr_t {
        c->request->value = answer;
        c->request->status = kRequestAnswered;
        return 0;
    };
    for (const Case &c : {Case{38, 32307, 0}, Case{11, 32308, 32501}, Case{34, 32309, 32501}, Case{10, 0, 0}}) {
        answer = c.code;
        EXPECT_EQ(GetPanelSetCode(), c.code);
        EXPECT_EQ(GetObjectPageId(), c.objectPage) << c.code;
        EXPECT_EQ(GetCommonPageId(), c.commonPage) << c.code;
    }
    answer = 11;
    OpenPalettePage(kObjectPageCommand);
    EXPECT_TRUE(PaletteShown());
    EXPECT_TRUE(PalettePageEnabled(kCommonPageCommand));
}

namespace {
std::vector<UINT> g_heard;
WNDPROC g_paletteProc = nullptr;
LRESULT CALLBACK Listening(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m >= WM_KEYDOWN && m <= WM_CHAR)
        g_heard.push_back(UINT(wp));
    return CallWindowProcA(g_paletteProc, w, m, wp, lp);
}
void SetControl(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}
} // namespace

TEST_F(ServicesTest, KeysGoToThePaletteFirstButPlainTabAndControlClipboardKeys) {
    SyncPropertiesPalette(0);
    ShowPropertiesPalette();
    HWND palette = HeldPaletteWindow();
    ASSERT_TRUE(palette);
    g_paletteProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(palette, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Listening)));
    struct Case {
        bool control;
        UINT key;
        bool heard;
    };
    const Case cases[] = {
        {false, VK_TAB, false}, {true, VK_TAB, true}, {false, 'A', true},
        {false, 'C', true},     {true, 'C', false},   {true, 'V', false},
    };
    for (const Case &c : cases) {
        g_heard.clear();
        SetControl(c.control);
        MSG msg{view_, WM_KEYDOWN, c.key, 0, 0, {}};
        FilterPaletteKeyMessage(&msg);
        EXPECT_EQ(!g_heard.empty(), c.heard) << c.control << " " << c.key;
    }
    // Not taking keys: nothing is heard.
    GetApplication()->SetPaletteKeyFlag(false);
    g_heard.clear();
    SetControl(false);
    MSG msg{view_, WM_KEYDOWN, 'A', 0, 0, {}};
    EXPECT_EQ(FilterPaletteKeyMessage(&msg), 0);
    EXPECT_TRUE(g_heard.empty());
    GetApplication()->SetPaletteKeyFlag(true);
}
