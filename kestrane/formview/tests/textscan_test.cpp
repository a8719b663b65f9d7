// The text scan of a form in browse: which fields it visits in which
// records, a callback that stops it, and replacements written to each
// record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/tests/textscan_fixture.h"
#include "kestrane/formview/textscan.h"
#include "kestrane/objects/containers.h"
#include "kestrane/res/kestrane_commands.h"
#include "kstrchtx/kstrchtx.h"
#include "platform/kernel/memory.h"
#include "platform/user/window.h"

namespace {

using namespace textscan_test;

// What a callback saw: the record number, the object and the text.
struct ScanVisit {
    int32_t record;
    uint16_t object;
    std::string text;
    bool operator==(const ScanVisit &) const = default;
};
std::ostream &operator<<(std::ostream &out, const ScanVisit &v) {
    return out << "{" << v.record << ", " << v.object << ", \"" << v.text << "\"}";
}

// The callback's argument: the scan, what it saw, when it stops, and what
// it replaces (every occurrence of find by with).
struct ScanProbe {
    TextScanState scan{};
    std::vector<ScanVisit> visits;
    size_t stopAfter = SIZE_MAX;
    std::string find, with;
    int replaced = 0;
    std::vector<std::string> afterReplace;
};

int ScanProbeCallback(void *argument) {
    auto *p = static_cast<ScanProbe *>(argument);
    p->visits.push_back({p->scan.recordNumber, p->scan.objectNumber, p->scan.text ? p->scan.text : "<null>"});
    if (!p->find.empty() && p->scan.text) {
        for (size_t at = std::string(p->scan.text).find(p->find); at != std::string::npos;
             at = std::string(p->scan.text).find(p->find, at + p->with.size())) {
            p->scan.replaceStart = int32_t(at);
            p->scan.replaceEnd = int32_t(at + p->find.size());
            std::strncpy(p->scan.replacement, p->with.c_str(), sizeof p->scan.replacement - 1);
            if (!ReplaceFoundText(&p->scan))
                return 0;
            ++p->replaced;
            p->afterReplace.push_back(p->scan.text ? p->scan.text : "<null>");
        }
    }
    return p->visits.size() < p->stopAfter ? 1 : 0;
}

using TextScanTest = TextScanFormTest;

// A browse scan with the probe over a scope (every record unless told),
// replacing find by with when find is given.
void RunProbe(ScanProbe *p, const char *find = "", const char *with = "", uint16_t scope = kScanScopeRecords,
              uint16_t flags = 0) {
    p->find = find;
    p->with = with;
    ASSERT_EQ(BeginTextScan(&p->scan, kScanBrowse, flags), 1);
    p->scan.scope = scope;
    RunTextScan(&p->scan, p, ScanProbeCallback);
}

// Every record: the text and memo fields that may be changed, record by
// record in the order of the body; ID (a number) never. Memo-only skips
// NAME; a read-only NAME is skipped without a word.
TEST_F(TextScanTest, EveryRecordVisitsTheTextFieldsThatMayChange) {
    const std::vector<ScanVisit> all = {{1, 1, "Ada"}, {1, 2, "first memo"}, {2, 1, "Bob"},
                                        {2, 2, ""},    {3, 1, "Cy"},         {3, 2, ""}};
    const std::vector<ScanVisit> memos = {{1, 2, "first memo"}, {2, 2, ""}, {3, 2, ""}};
    const struct {
        const char *what;
        uint16_t flags;
        bool readOnlyName;
        std::vector<ScanVisit> visits;
    } cases[] = {
        {"text and memo", 0, false, all},
        {"memo fields only", kScanFlagMemoOnly, false, memos},
        {"a read-only NAME", 0, true, memos},
    };
    for (const auto &c : cases) {
        SetReadOnly(kCustName, c.readOnlyName);
        SCOPED_TRACE(c.what);
        ScanProbe p;
        ASSERT_NO_FATAL_FAILURE(RunProbe(&p, "", "", kScanScopeRecords, c.flags));
        EXPECT_EQ(p.visits, c.visits) << c.what;
        EXPECT_EQ(p.scan.textBlock, HGLOBAL()) << c.what << ": each text is let go after its callback";
    }
    SetReadOnly(kCustName, false);
}

// A callback answering 0 stops the walk at once, in the middle of a record.
TEST_F(TextScanTest, ACallbackAnsweringZeroStopsAtOnce) {
    for (size_t stop : {size_t(1), size_t(3)}) {
        ScanProbe p;
        p.stopAfter = stop;
        ASSERT_NO_FATAL_FAILURE(RunProbe(&p));
        EXPECT_EQ(p.visits.size(), stop);
    }
}

// Without a field being edited the scan's scope is the shown record; only
// its fields are visited.
TEST_F(TextScanTest, TheShownRecordAloneWithoutAFieldBeingEdited) {
    ScanProbe p;
    ASSERT_EQ(BeginTextScan(&p.scan, kScanBrowse, 0), 1);
    EXPECT_EQ(p.scan.scope, kScanScopeAll);
    EXPECT_EQ(p.scan.flags & (kScanFlagBrowse | kScanFlagSelection), kScanFlagBrowse);
    RunTextScan(&p.scan, &p, ScanProbeCallback);
    EXPECT_EQ(p.visits, (std::vector<ScanVisit>{{1, 1, "Ada"}, {1, 2, "first memo"}}));
}

// Replacements go into each record's fields and are written before the
// next record; the scan's text is the changed text after each one.
TEST_F(TextScanTest, ReplacementsAreWrittenRecordByRecord) {
    ScanProbe p;
    ASSERT_NO_FATAL_FAILURE(RunProbe(&p, "o", "00"));
    EXPECT_EQ(p.replaced, 2);
    EXPECT_EQ(p.afterReplace, (std::vector<std::string>{"first mem00", "B00b"}));
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Ada|first mem00", "B00b|", "Cy|"}));
}

// Display formats that change a text's length or case: the scan reads and
// replaces the stored value, so a replacement lands exactly where the
// found text is (a formatted text's offsets are not the value's).
constexpr int32_t kPrefixFormat = 0x21, kUpperFormat = 0x22;
int32_t ScanTestFormat(AJoin *, FieldID, int32_t option, const void *value, char *buffer, int32_t size) {
    std::string text(static_cast<const char *>(value));
    if (option == kPrefixFormat)
        text = "Name: " + text;
    else if (option == kUpperFormat)
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    else
        return 0;
    std::snprintf(buffer, size_t(size), "%s", text.c_str());
    return 1;
}

TEST_F(TextScanTest, ReplacementsGoIntoTheValueOfAFormattedField) {
    struct HookGuard {
        decltype(RecordHooks::formatValue) saved = RecordHooksTable().formatValue;
        ~HookGuard() { RecordHooksTable().formatValue = saved; }
    } guard;
    for (int32_t format : {kPrefixFormat, kUpperFormat}) {
        SCOPED_TRACE(format);
        Fresh();
        RecordHooksTable().formatValue = ScanTestFormat;
        DesignObject *name = ObjectAt(1);
        ASSERT_NE(name, nullptr);
        SetFieldDataShort(name, kFbDisplayFormat, uint16_t(format));
        char shown[kFieldTextRoom] = {};
        ASSERT_EQ(GetFieldObjectText(name, record_, shown, 1), HGLOBAL());
        ASSERT_STRNE(shown, "Ada") << "the format changes the shown text";
        ScanProbe p;
        ASSERT_NO_FATAL_FAILURE(RunProbe(&p, "b", "rr"));
        ASSERT_GE(p.visits.size(), 3u);
        EXPECT_EQ(p.visits[2], (ScanVisit{2, 1, "Bob"}));
        EXPECT_EQ(p.afterReplace, (std::vector<std::string>{"Borr"}));
        EXPECT_EQ(Stored(), (std::vector<std::string>{"Ada|first memo", "Borr|", "Cy|"}));
    }
}

// A bound scan without a bound object does not start; nor does one of find
// requests or without a document.
TEST_F(TextScanTest, NothingToScanDoesNotStart) {
    TextScanState s{};
    EXPECT_EQ(BeginTextScan(&s, kScanBound, 0), 0);
    doc_.modeWord = kModeRecordsShown | kModeFind;
    EXPECT_EQ(BeginTextScan(&s, kScanBrowse, 0), 0) << "find requests";
    doc_.modeWord = kModeRecordsShown;
    EXPECT_EQ(BeginTextScan(&s, kScanBrowse, 0), 1);
    Detach();
    EXPECT_EQ(BeginTextScan(&s, kScanBrowse, 0), 0);
    EXPECT_EQ(BeginTextScan(&s, kScanDesign, 0), 0);
}

} // namespace

namespace {

// A stand-in text object: answers its kind, hands out its text (87) and
// splices a range of it (88), as the program's text objects do.
std::map<const DesignObject *, std::string> g_scanTexts;
std::vector<uint32_t> g_scanEdits; // the flags of each message 15
ObjectResult ScanTextObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    auto *r = reinterpret_cast<FieldTextRequest *>(data);
    switch (message) {
    case ObjMsgEdit:
        g_scanEdits.push_back(flags);
        return 0;
    case ObjMsgGetKind:
        return ObjText;
    case ObjMsgGetText: {
        const std::string &text = g_scanTexts[o];
        r->text = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(r->text), text.c_str(), text.size() + 1);
        GlobalUnlock(r->text);
        r->length = int32_t(text.size() + 1);
        r->owned = 1;
        return 1;
    }
    case ObjMsgSetText:
        g_scanTexts[o].replace(size_t(r->replaceStart), size_t(r->replaceEnd - r->replaceStart), r->replacement);
        return 1;
    default:
        return 0;
    }
}

class DesignTextScanTest : public TextScanFormTest {
  protected:
    void SetUp() override {
        TextScanFormTest::SetUp();
        doc_.modeWord = kModeDesign;
        g_scanTexts.clear();
    }
    void TearDown() override {
        g_scanTexts.clear();
        TextScanFormTest::TearDown();
    }
    uint16_t AddText(const char *text, bool selected) {
        DesignObject templ{};
        templ.proc = ScanTextObjectProc;
        const uint16_t index = AddDesignObject(templ, 0, AreaRef{kAreaBody, nullptr});
        if (DesignObject *o = ObjectAt(index)) {
            o->selected = selected ? 1 : 0;
            g_scanTexts[o] = text;
        }
        return index;
    }
};

// Design: with text objects selected the scope is the selection, in chain
// order; without, every text object. Field boxes are no text objects here.
TEST_F(DesignTextScanTest, SelectedTextObjectsOrEveryOne) {
    const uint16_t first = AddText("alpha", false);
    const uint16_t second = AddText("beta", true);
    const uint16_t third = AddText("gamma", true);
    ScanProbe selected;
    ASSERT_EQ(BeginTextScan(&selected.scan, kScanDesign, 0), 1);
    EXPECT_EQ(selected.scan.scope, kScanScopeCurrent);
    RunTextScan(&selected.scan, &selected, ScanProbeCallback);
    EXPECT_EQ(selected.visits, (std::vector<ScanVisit>{{0, second, "beta"}, {0, third, "gamma"}}));

    ObjectAt(second)->selected = ObjectAt(third)->selected = 0;
    ScanProbe all;
    all.find = "a";
    all.with = "A";
    ASSERT_EQ(BeginTextScan(&all.scan, kScanDesign, 0), 1);
    EXPECT_EQ(all.scan.scope, kScanScopeAll);
    RunTextScan(&all.scan, &all, ScanProbeCallback);
    EXPECT_EQ(all.visits, (std::vector<ScanVisit>{{0, first, "alpha"}, {0, second, "beta"}, {0, third, "gamma"}}));
    EXPECT_EQ(g_scanTexts[ObjectAt(first)], "AlphA");
    EXPECT_EQ(g_scanTexts[ObjectAt(third)], "gAmmA");
    EXPECT_EQ(all.afterReplace, (std::vector<std::string>{"Alpha", "AlphA", "betA", "gAmma", "gAmmA"}));
}

// A stand-in editor of a text edited in place: its text, its selection
// (caret low, anchor high), and the replacements it was given.
struct ScanEditor {
    std::string text;
    uint16_t caret = 0, anchor = 0;
    std::vector<std::string> replaced;
};
ScanEditor g_scanEditor;
LRESULT CALLBACK ScanEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ScanEditor &e = g_scanEditor;
    switch (message) {
    case WM_GETTEXTLENGTH:
        return LRESULT(e.text.size());
    case WM_GETTEXT: {
        const size_t n = std::min(e.text.size(), size_t(wParam ? wParam - 1 : 0));
        std::memcpy(reinterpret_cast<char *>(lParam), e.text.data(), n);
        reinterpret_cast<char *>(lParam)[n] = 0;
        return LRESULT(n);
    }
    case TXM_GETSEL:
        return MAKELONG(e.caret, e.anchor);
    case TXM_SETSEL:
        e.caret = LOWORD(lParam);
        e.anchor = HIWORD(lParam);
        return 0;
    case TXM_REPLACESEL: {
        const size_t from = std::min(e.caret, e.anchor), to = std::max(e.caret, e.anchor);
        const char *with = reinterpret_cast<const char *>(lParam);
        e.text.replace(from, to - from, with);
        e.replaced.push_back(with);
        e.caret = e.anchor = uint16_t(from + std::strlen(with));
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// A text being edited in design is scanned in a copy: replacements reach
// the editor only at the end, in the order they were made, and the
// editor's selection keeps covering the same text.
TEST_F(DesignTextScanTest, ReplacementsInTheEditedTextReachItsEditorAtTheEnd) {
    const uint16_t edited = AddText("unused", false);
    const uint16_t other = AddText("other", false);
    WNDCLASSA wc{};
    wc.lpfnWndProc = ScanEditorProc;
    wc.lpszClassName = "ScanTestEditor";
    RegisterClassA(&wc);
    HWND editor =
        CreateWindowExA(0, "ScanTestEditor", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(editor);
    g_scanEditor = ScanEditor{};
    g_scanEditor.text = "one two one";
    g_scanEditor.caret = 11; // "one" at the end selected
    g_scanEditor.anchor = 8;
    doc_.editState.editObjectIndex = edited;
    doc_.editState.activeEditor = editor.Value();
    ScanProbe p;
    p.find = "one";
    p.with = "three";
    ASSERT_EQ(BeginTextScan(&p.scan, kScanDesign, 0), 1);
    EXPECT_EQ(p.scan.scope, kScanScopeCurrent);
    EXPECT_EQ(p.scan.flags & kScanFlagInPlaceCopy, kScanFlagInPlaceCopy);
    RunTextScan(&p.scan, &p, ScanProbeCallback);
    EXPECT_EQ(p.afterReplace, (std::vector<std::string>{"three two one", "three two three"}));
    EXPECT_EQ(g_scanEditor.text, "one two one") << "the editor waits for the end";
    EXPECT_EQ(g_scanTexts[ObjectAt(edited)], "unused") << "the object's own text is not asked";
    // A found word is shown selected in the editor; the edit neither begins
    // nor ends around it. Another object's edit does both.
    g_scanEdits.clear();
    p.scan.objectNumber = edited;
    p.scan.foundStart = 4;
    p.scan.foundEnd = 7;
    ShowFoundText(&p.scan);
    EXPECT_EQ(g_scanEditor.anchor, 4);
    EXPECT_EQ(g_scanEditor.caret, 7);
    EndScanObjectEdit(&p.scan);
    EXPECT_TRUE(g_scanEdits.empty());
    p.scan.objectNumber = other;
    ShowFoundText(&p.scan);
    EndScanObjectEdit(&p.scan);
    EXPECT_EQ(g_scanEdits, (std::vector<uint32_t>{0x0001, 0x1004}));
    FinishInPlaceScan(&p.scan);
    EXPECT_EQ(g_scanEditor.text, "three two three");
    EXPECT_EQ(g_scanEditor.replaced, (std::vector<std::string>{"three", "three"}));
    EXPECT_EQ(std::min(g_scanEditor.caret, g_scanEditor.anchor), 10);
    EXPECT_EQ(std::max(g_scanEditor.caret, g_scanEditor.anchor), 15);
    EXPECT_EQ(p.scan.editedCopy, HGLOBAL());
    EXPECT_EQ(p.scan.flags & kScanFlagInPlaceCopy, 0);
    doc_.editState.activeEditor = 0;
    doc_.editState.editObjectIndex = 0;
    DestroyWindow(editor);
}

} // namespace

namespace {

std::vector<uint16_t> g_browseScanOrigins;

// 4216 in a form in browse: the view's command, find and replace over its
// fields (origin 1).
TEST_F(TextScanTest, FindAndReplaceStartsFromTheFormInBrowse) {
    g_browseScanOrigins.clear();
    FormViewServices().runTextScanDialog = [](uint16_t origin) { g_browseScanOrigins.push_back(origin); };
    LRESULT result = 0;
    EXPECT_EQ(ViewCommand(HWND(), IDM_FIND_REPLACE, HWND(), 0, &result), 1);
    FormViewServices().runTextScanDialog = nullptr;
    EXPECT_EQ(g_browseScanOrigins, (std::vector<uint16_t>{1}));
}

} // namespace

namespace {

// A repeating panel of the customers' orders with a box for ITEM: each
// record's related orders are scanned after the record's own fields, and
// their replacements written order by order.
TEST_F(TextScanTest, TheRelatedRecordsOfARepeatingPanel) {
    RECT whole{0, 0, 12000, 12000}, rows{0, 6000, 12000, 9000};
    PanelContainer *root = CreateContainerObject(kCustomers, 0, nullptr, &whole);
    ASSERT_NE(root, nullptr);
    PanelContainer *panel = CreateContainerObject(kOrders, kLayoutRepeatingPanel | kLayoutRepeating | 3, root, &rows);
    ASSERT_NE(panel, nullptr);
    view_.rootContainer = root;
    const uint16_t item = AddBox(kOrderItem, AreaRef{kAreaContainerBody, panel});
    ASSERT_NE(item, 0);
    ScanProbe p;
    ASSERT_NO_FATAL_FAILURE(RunProbe(&p, "p", "P"));
    EXPECT_EQ(p.visits, (std::vector<ScanVisit>{{1, 1, "Ada"},
                                                {1, 2, "first memo"},
                                                {1, item, "pen"},
                                                {1, item, "pad"},
                                                {1, item, "cap"},
                                                {2, 1, "Bob"},
                                                {2, 2, ""},
                                                {2, item, "ink"},
                                                {3, 1, "Cy"},
                                                {3, 2, ""}}));
    EXPECT_EQ(p.replaced, 3);
    // One field in every record: ITEM alone.
    ScanProbe one;
    doc_.focusObject = item;
    ASSERT_EQ(BeginTextScan(&one.scan, kScanBrowse, 0), 1);
    one.scan.scope = kScanScopeOneObject;
    RunTextScan(&one.scan, &one, ScanProbeCallback);
    EXPECT_EQ(one.visits,
              (std::vector<ScanVisit>{{1, item, "Pen"}, {1, item, "Pad"}, {1, item, "caP"}, {2, item, "ink"}}));
    doc_.focusObject = 0;
    Release();
    view_.rootContainer = nullptr;
    DestroyContainer(root);
    std::vector<std::string> items;
    ASSERT_TRUE(GoToCustomer(1));
    for (int32_t more = ReadFirstRecordForObject(record_, kOrders); more;
         more = ReadNextRecordForObject(record_, kOrders))
        items.push_back(Text(kOrderItem));
    EXPECT_EQ(items, (std::vector<std::string>{"Pen", "Pad", "caP"}));
    Attach();
}

} // namespace
