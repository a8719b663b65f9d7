// In-place cell editors over a site of our own: the editor without a window
// when its control cannot be made, a pop-up editor that is not shown, and
// the control's own procedure given back when the editor goes, and the
// formula editor's dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/viewsvc/field_list.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "kestrane/viewwin/cell_editor.h"
#include "platform/kernel/memory.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"

namespace {

class FakeSite : public CellEditSite {
  public:
    HWND EditSiteWindow() override { return window; }
    int32_t EditSiteFormat(ObjectDrawStyle *style, int32_t *code) override {
        *style = ObjectDrawStyle{};
        *code = 0;
        return 1;
    }
    int32_t EditSiteText(std::string *text) override {
        *text = cellText;
        return 1;
    }
    int32_t EditSiteCellRect(RECT *rect) override {
        *rect = cell;
        return shown;
    }
    RECT EditSitePaneRect() override { return RECT{0, 0, 200, 100}; }
    int32_t EditSiteStore(const char *text) override {
        stored = text;
        ++stores;
        return 1;
    }

    int32_t EditSiteTextBlock() override { return textBlock; }

    HWND window{};
    RECT cell{0, 0, 1500, 300};
    int32_t shown = 1;
    int32_t textBlock = 0;
    std::string cellText = "old";
    std::string stored;
    int stores = 0;
};

LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

HWND MakeHost() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "CellEditorTestHost";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "CellEditorTestHost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, HWND(),
                           HMENU(), HINSTANCE(), nullptr);
}

TEST(CellEditor, WithoutAControlTheEditorStillAnswers) {
    FakeSite site; // no window: no control can be made
    VFieldEditor editor(&site, HWND());
    EXPECT_EQ(editor.Open(), 1);
    EXPECT_FALSE(editor.Window());
    editor.Move(15, 15);
    editor.Refresh(kEditorTextPending);
    EXPECT_EQ(editor.Commit(0), 1);
    EXPECT_EQ(site.stores, 0);
}

TEST(CellEditor, APopupEditorNotShownTracksNoMenu) {
    FakeSite site;
    site.window = MakeHost();
    site.shown = 0; // the cell is not in the pane
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "One");
    VPopupEditor editor(&site, menu, kEditorText);
    EXPECT_EQ(editor.active, 0);
    editor.Open();
    EXPECT_EQ(editor.tracked, 0);
    EXPECT_EQ(editor.Commit(0), 1);
    DestroyMenu(menu);
    DestroyWindow(site.window);
}

TEST(CellEditor, TheControlsOwnProcedureIsBackBeforeItGoes) {
    RegisterFieldEditClasses(HINSTANCE());
    FakeSite site;
    site.window = MakeHost();
    HWND control{};
    LONG own = 0;
    {
        VFieldEditor editor(&site, HWND());
        ASSERT_EQ(editor.Open(), 1);
        control = editor.Window();
        ASSERT_TRUE(control);
        ASSERT_TRUE(GetPropA(control, kEditorSuperProc));
        own = LONG(GetPropA(control, kEditorSuperProc).Value());
        EXPECT_EQ(GetParent(control), site.window);
        EXPECT_EQ(editor.active, 1);
        // A long text goes whole through a block.
        const std::string text(300, 'z');
        SetWindowTextA(control, text.c_str());
        EXPECT_EQ(editor.Commit(0), 1);
        EXPECT_EQ(site.stored, text);
    }
    EXPECT_FALSE(IsWindow(control));
    EXPECT_NE(own, 0);
    // The parent destroyed during an edit: the editor goes quietly after.
    {
        VFieldEditor editor(&site, HWND());
        editor.Open();
        DestroyWindow(site.window);
    }
}

// A cell two lines high makes the editor multi-line; only a multi-line
// text block keeps Enter (single-line marker 0), every other control an
// editor made leaves with Enter.
TEST(CellEditor, ATwoLineCellOpensAMultiLineEditor) {
    ASSERT_TRUE(CreatePropertyAtoms());
    RegisterFieldEditClasses(HINSTANCE());
    struct Case {
        int32_t height; // in the host's units, one line about 16
        int32_t textBlock;
        bool multiLine;
        uint32_t singleLine;
    };
    for (const Case c : {Case{20, 0, false, 1}, Case{20, 1, false, 1}, Case{60, 0, true, 1}, Case{60, 1, true, 0}}) {
        FakeSite site;
        site.window = MakeHost();
        site.cell = RECT{0, 0, 150, c.height};
        site.textBlock = c.textBlock;
        {
            VFieldEditor editor(&site, HWND());
            EXPECT_EQ((editor.pending & kEditorMultiLine) != 0, c.multiLine) << c.height;
            editor.Open();
            ASSERT_TRUE(editor.Window());
            const ATOM marker = PropertyAtomByValue(kEditorMarkerAtom);
            const ATOM single = PropertyAtomByValue(kEditorSingleLineAtom);
            EXPECT_EQ(GetPropA(editor.Window(), MAKEINTATOM(marker)).Value(), 1u);
            EXPECT_EQ(GetPropA(editor.Window(), MAKEINTATOM(single)).Value(), c.singleLine)
                << c.height << " " << c.textBlock;
        }
        DestroyWindow(site.window);
    }
    DestroyPropertyAtoms();
}

} // namespace

// A fixed value list: a 16-bit count, a 16-bit item width, then the items.
HGLOBAL ValueBlock(const std::vector<std::string> &items, uint16_t width = 8) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4 + items.size() * width);
    auto *p = static_cast<uint8_t *>(GlobalLock(block));
    p[0] = uint8_t(items.size());
    p[2] = uint8_t(width);
    for (size_t i = 0; i < items.size(); ++i)
        std::memcpy(p + 4 + i * width, items[i].c_str(), std::min<size_t>(items[i].size(), width - 1));
    GlobalUnlock(block);
    return block;
}

// A list-type field's cell: the value list's kind and rows, the chosen
// value stored, nothing stored on cancel, the control gone after the edit.
TEST(CellEditor, AValueListEditorListsItsValuesAndStoresTheChoice) {
    struct Case {
        const char *what;
        uint32_t listKind;
        bool findMode;
        bool listField; // a field feeds the list
        uint16_t kind;  // the editor's kind once open
        int32_t rows;   // the rows it shows
        int32_t cancel; // the commit cancels
        const char *chosen;
        const char *stored; // null: nothing stored
    };
    const Case cases[] = {
        {"drop-down list of three", 0x0300, false, false, kEditorValueListDescribed, 3, 0, "Two", "Two"},
        {"in find mode a combo box", 0x0300, true, false, kEditorValueList, 3, 0, "One", "One"},
        {"kind 0x100 a combo box", 0x0100, false, false, kEditorValueList, 3, 0, "One", "One"},
        {"cancelled", 0x0300, false, false, kEditorValueListDescribed, 3, 1, "Two", nullptr},
        {"fed by a field: eight rows", 0x0300, false, true, kEditorValueListDescribed, 8, 1, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        FakeSite site;
        site.window = MakeHost();
        CellValueList list;
        list.field = 0x00010002;
        list.listKind = c.listKind;
        list.findMode = c.findMode;
        if (c.listField)
            list.listFields[0] = 0x00010003;
        list.values = ValueBlock({"One", "Two", "Three"});
        HWND control{};
        {
            VValueListEditor editor(&site, list);
            ASSERT_EQ(editor.Open(), 1) << c.what;
            control = editor.Window();
            ASSERT_TRUE(control) << c.what;
            EXPECT_EQ(editor.kind, c.kind) << c.what;
            EXPECT_EQ(editor.rows, c.rows) << c.what;
            EXPECT_EQ(GetParent(control), site.window) << c.what;
            if (c.chosen) {
                HWND part = GetListControlOfWindow(control);
                ASSERT_TRUE(part) << c.what;
                SendMessageA(part, kListMsgChoose, 0, LPARAM(c.chosen));
                if (c.kind == kEditorValueList) // a combo box: the choice as typed
                    SetWindowTextA(control, c.chosen);
                EXPECT_EQ(editor.IsModified(), 1) << c.what;
            }
            EXPECT_EQ(editor.Commit(c.cancel), 1) << c.what;
            EXPECT_FALSE(IsWindow(control)) << c.what;
            EXPECT_FALSE(editor.Window()) << c.what;
        }
        if (c.stored) {
            EXPECT_EQ(site.stores, 1) << c.what;
            EXPECT_EQ(site.stored, c.stored) << c.what;
        } else {
            EXPECT_EQ(site.stores, 0) << c.what;
        }
        DestroyWindow(site.window);
    }
    // An editor that goes without a commit takes its control along.
    FakeSite site;
    site.window = MakeHost();
    CellValueList list;
    list.listKind = 0x0300;
    list.values = ValueBlock({"A"});
    HWND control{};
    {
        VValueListEditor editor(&site, list);
        editor.Open();
        control = editor.Window();
        ASSERT_TRUE(control);
    }
    EXPECT_FALSE(IsWindow(control));
    DestroyWindow(site.window);
}

// A value typed into a combo box of a memo column is committed whole,
// whatever its length.
TEST(CellEditor, AValueListEditorCommitsALongTextWhole) {
    FakeSite site;
    site.window = MakeHost();
    CellValueList list;
    list.field = 0x00010002;
    list.listKind = 0x0100;
    list.values = ValueBlock({"One", "Two"});
    std::string memo;
    for (int i = 0; memo.size() < 1000; ++i)
        memo += char('a' + i % 26);
    {
        VValueListEditor editor(&site, list);
        ASSERT_EQ(editor.Open(), 1);
        ASSERT_TRUE(editor.Window());
        SetWindowTextA(editor.Window(), memo.c_str());
        ASSERT_EQ(editor.IsModified(), 1);
        EXPECT_EQ(editor.Commit(0), 1);
    }
    EXPECT_EQ(site.stores, 1);
    EXPECT_EQ(site.stored, memo);
    DestroyWindow(site.window);
}

namespace {

// A site whose cells are formulas; it deletes the editor when the edit
// ends, as the grid does.
class FormulaSite : public FakeSite {
  public:
    int32_t EditSiteIsFormula() override { return 1; }
    int32_t EditSiteStoreFormula(const char *text) override {
        stored = text;
        ++stores;
        return 1;
    }
    AJoin *EditSiteJoin(TableID *table) override {
        *table = 1;
        return join;
    }
    void EditSiteEditEnded(int32_t cancelled) override {
        ended = cancelled;
        delete editor;
        editor = nullptr;
    }
    AJoin *join = nullptr;
    VCellEditor *editor = nullptr;
    int32_t ended = -1;
};

// The stand-in dialog's formula (null: cancelled) and whether it ran.
const char *g_dialogAnswer = nullptr;
bool g_dialogRan = false;

int32_t StandInFormulaDialog(HWND, AJoin *, CompiledExpressionRecord **, std::string *text) {
    g_dialogRan = true;
    if (!g_dialogAnswer)
        return 0;
    *text = g_dialogAnswer;
    return 1;
}

// The formula editor stores what the dialog chose and ends the edit (the
// site deletes the editor: nothing of it may be used after); a cancelled
// or missing dialog stores nothing and ends the edit as cancelled. (The
// grid's tests run it over compiled formulas of a real document.)
TEST(CellEditor, TheFormulaEditorStoresTheDialogsFormulaAndEnds) {
    const struct Case {
        const char *name;
        bool slot;
        const char *answer;
        const char *stored; // null: nothing
    } cases[] = {
        {"chosen", true, "3*4", "3*4"},
        {"cancelled", true, nullptr, nullptr},
        {"no dialog", false, nullptr, nullptr},
    };
    AJoin *join = JoinCreate("formula editor", 0);
    ASSERT_NE(join, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NeighbourServices().runFormulaDialog = c.slot ? StandInFormulaDialog : nullptr;
        g_dialogAnswer = c.answer;
        g_dialogRan = false;
        FormulaSite site;
        site.join = join;
        site.cellText = "";
        site.editor = new VFormulaEditor(&site);
        EXPECT_EQ(site.editor->Open(), 1);
        EXPECT_EQ(site.editor, nullptr) << "the edit ended";
        EXPECT_EQ(g_dialogRan, c.slot);
        EXPECT_EQ(site.stores, c.stored ? 1 : 0);
        EXPECT_EQ(site.stored, c.stored ? c.stored : "");
        EXPECT_EQ(site.ended, c.stored ? 0 : 1);
    }
    NeighbourServices().runFormulaDialog = nullptr;
    JoinFree(join, 1);
}

} // namespace
