// The worksheet assistant in the running program (headless), over the
// sample customers table: New Worksheet opens the assistant on its layout
// page, Next and Back step through the used pages, Done makes a current
// worksheet view with one column per chosen field in order; Cancel changes
// nothing and sets the cancel marker; a taken name returns to the layout
// page and a second Done makes no second set of parts; a name too long for
// a view is refused, never cut; the chosen fields stop at their limit; a
// missing description is reported and changes nothing. The description and
// style resources are read within their bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/assistres.h"
#include "kestrane/assist/fieldpages.h"
#include "kestrane/assist/openview.h"
#include "kestrane/assist/worksheet.h"
#include "kestrane/assist/tests/assist_fixture.h"
#include "kestrane/datadlg/openfile.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

namespace {

using assist_test::SampleCustomersTest;
using winmgr_test::Boxes;

AAssistantDialog *Assistant() { return AssistantDialogOf(testkit::ActiveDialog()); }

HWND PageControl(int id) {
    AAssistantDialog *d = Assistant();
    return d && d->CurrentPage() ? d->CurrentPage()->Control(id) : HWND();
}

bool Enabled(int id) {
    AAssistantDialog *d = Assistant();
    return d && IsWindowEnabled(GetDlgItem(d->window, id));
}

void ClickWindow(HWND h) {
    ASSERT_TRUE(h);
    RECT rc{};
    GetClientRect(h, &rc);
    testkit::Click(h, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    testkit::PumpUntilIdle();
}

// Clicks the available field called name, then Add.
void AddField(const std::string &name) {
    HWND list = PageControl(IDC_PAGE_FIELDS);
    ASSERT_TRUE(list);
    const LRESULT i = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
    ASSERT_GE(i, 0) << name;
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, WPARAM(i), LPARAM(&r));
    testkit::Click(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    testkit::PumpUntilIdle();
    ClickWindow(PageControl(IDC_PAGE_ADD));
}

// Replaces the name entry's text as typing would.
void TypeName(const std::string &text) {
    AAssistantDialog *d = Assistant();
    ASSERT_TRUE(d);
    AAssistantPage *layout = d->pages.FindPageOfKind(36, 0);
    ASSERT_TRUE(layout);
    HWND entry = layout->Control(IDC_ASSIST_NAME);
    SetWindowTextA(entry, text.c_str());
    SendMessageA(layout->window, WM_COMMAND, MAKEWPARAM(IDC_ASSIST_NAME, EN_CHANGE), LPARAM(entry.Value()));
    testkit::PumpUntilIdle();
}

std::vector<std::string> ChosenNames() {
    std::vector<std::string> out;
    HWND chosen = PageControl(IDC_PAGE_CHOSEN);
    const int n = int(SendMessageA(chosen, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[80] = "";
        LVITEMA item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(chosen, LVM_GETITEMTEXTA, WPARAM(i), LPARAM(&item));
        out.push_back(text);
    }
    return out;
}

class WorksheetAssistantTest : public SampleCustomersTest {
  protected:
    DocumentData *Doc() {
        ActivateDocumentWindow(view_);
        return ::Doc();
    }
    // Runs New Worksheet with the answer given.
    void NewWorksheet(std::function<void()> answer) {
        testkit::Respond("the worksheet assistant", std::move(answer));
        SendMessageA(view_, WM_COMMAND, IDM_NEW_WORKSHEET, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    }
    // The FieldIDs of the current view's grid columns, in order.
    std::vector<FieldID> Columns() {
        Doc();
        std::vector<FieldID> out;
        mmViewWin *grid = CurrentGridView();
        if (auto *columns = grid ? dynamic_cast<VListAxis *>(grid->xAxis) : nullptr)
            for (const VItem *item : columns->items)
                out.push_back(item ? item->GetFieldId() : 0);
        return out;
    }
    int32_t ObjectCount() {
        Doc();
        int32_t n = 0;
        ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = 1; t && i <= t->highestIndex; ++i)
            n += ObjectAt(i) && ObjectAt(i)->proc ? 1 : 0;
        return n;
    }
    std::string CurrentViewName() {
        Doc();
        auto *v = View();
        return v ? std::string(v->name) : std::string();
    }
};

TEST_F(WorksheetAssistantTest, StepsToDoneAndMakesAWorksheetOfTheChosenFieldsInOrder) {
    const int32_t viewsBefore = JoinGetViewCount(Doc()->join);
    std::string proposed;
    NewWorksheet([&] {
        AAssistantDialog *d = Assistant();
        ASSERT_TRUE(d);
        // The layout page first, its name the proposed one; two steps.
        ASSERT_TRUE(d->CurrentPage());
        EXPECT_EQ(d->CurrentPage()->kind, 36);
        EXPECT_EQ(SendMessageA(GetDlgItem(d->window, IDC_ASSIST_STEPS), LB_GETCOUNT, 0, 0), 2);
        char name[80] = "";
        GetWindowTextA(d->CurrentPage()->Control(IDC_ASSIST_NAME), name, sizeof name);
        proposed = name;
        EXPECT_FALSE(proposed.empty());
        EXPECT_FALSE(Enabled(IDC_ASSIST_BACK));
        EXPECT_TRUE(Enabled(IDC_ASSIST_NEXT));
        EXPECT_FALSE(Enabled(IDOK)) << "no field chosen yet";
        // Next: the column page; Next now off, Back on.
        testkit::PressButton(IDC_ASSIST_NEXT);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(d->CurrentPage());
        EXPECT_EQ(d->CurrentPage()->kind, 22);
        EXPECT_TRUE(IsWindowVisible(d->CurrentPage()->window));
        EXPECT_FALSE(IsWindowVisible(d->pages.FindPageOfKind(36, 0)->window));
        EXPECT_FALSE(Enabled(IDC_ASSIST_NEXT));
        EXPECT_TRUE(Enabled(IDC_ASSIST_BACK));
        // Next on the last page and the picture show the current step.
        testkit::PressButton(IDC_ASSIST_NEXT);
        EXPECT_EQ(d->CurrentPage()->kind, 22);
        int shown = 0;
        for (const AAssistantPicture::Zone &z : d->picture.Zones())
            shown += z.shown ? (z.tag == 22 ? 1 : 100) : 0;
        EXPECT_EQ(shown, 1);
        AddField("TOWN");
        AddField("NAME");
        EXPECT_EQ(ChosenNames(), (std::vector<std::string>{"TOWN", "NAME"}));
        EXPECT_TRUE(Enabled(IDOK));
        // Back and forth keeps the choices.
        testkit::PressButton(IDC_ASSIST_BACK);
        testkit::PumpUntilIdle();
        EXPECT_EQ(d->CurrentPage()->kind, 36);
        testkit::PressButton(IDC_ASSIST_NEXT);
        testkit::PumpUntilIdle();
        EXPECT_EQ(ChosenNames(), (std::vector<std::string>{"TOWN", "NAME"}));
        testkit::PressButton(IDOK);
    });
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
    DocumentData *d = Doc();
    ASSERT_TRUE(d);
    EXPECT_EQ(JoinGetViewCount(d->join), viewsBefore + 1);
    auto *v = View();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->viewFlags & kViewKindWorksheet);
    EXPECT_EQ(CurrentViewName(), proposed);
    EXPECT_EQ(Columns(), (std::vector<FieldID>{MakeFieldID(1, 3), MakeFieldID(1, 2)}));
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(WorksheetAssistantTest, CancelLeavesEverythingAsItWasAndSetsTheMarker) {
    DocumentData *d = Doc();
    const int32_t views = JoinGetViewCount(d->join);
    const HGLOBAL current = d->currentView;
    const uint16_t mode = d->modeWord;
    const ATOM marker = PropertyAtomByValue(kCancelMarkerAtom);
    ASSERT_TRUE(marker);
    RemovePropA(AppState().mainFrame, MAKEINTATOM(marker));
    NewWorksheet([&] {
        testkit::PressButton(IDC_ASSIST_NEXT);
        testkit::PumpUntilIdle();
        AddField("CUSTNO");
        testkit::PressButton(IDCANCEL);
    });
    d = Doc();
    EXPECT_EQ(JoinGetViewCount(d->join), views);
    EXPECT_EQ(d->currentView, current);
    EXPECT_EQ(d->modeWord, mode);
    EXPECT_EQ(GetPropA(AppState().mainFrame, MAKEINTATOM(marker)).Value(), 1u);
}

TEST_F(WorksheetAssistantTest, ATakenNameReturnsToTheLayoutPageAndTheNextDoneMakesOneSetOfParts) {
    const std::string taken = CurrentViewName();
    ASSERT_FALSE(taken.empty());
    size_t partsAfterRefusal = 0;
    NewWorksheet([&] {
        AAssistantDialog *d = Assistant();
        ASSERT_TRUE(d);
        TypeName(taken);
        testkit::PressButton(IDC_ASSIST_NEXT);
        testkit::PumpUntilIdle();
        AddField("CUSTNO");
        testkit::PressButton(IDOK);
        testkit::PumpUntilIdle();
        // Refused: the layout page is back in front and the dialog stays.
        ASSERT_EQ(Assistant(), d);
        EXPECT_EQ(d->CurrentPage()->kind, 36);
        EXPECT_TRUE(Enabled(IDC_ASSIST_NEXT));
        EXPECT_FALSE(Enabled(IDC_ASSIST_BACK));
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_NE(Boxes()[0].find(taken), std::string::npos) << Boxes()[0];
        partsAfterRefusal = size_t(d->controller->parts.GetSize());
        TypeName("Chosen customers");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(partsAfterRefusal, 1u);
    EXPECT_EQ(CurrentViewName(), "Chosen customers");
    EXPECT_EQ(Columns(), (std::vector<FieldID>{MakeFieldID(1, 1)}));
    EXPECT_EQ(ObjectCount(), 1) << "one grid object, not one per Done";
}

TEST_F(WorksheetAssistantTest, DoneNeedsANameAndAField) {
    NewWorksheet([&] {
        TypeName("");
        EXPECT_FALSE(Enabled(IDOK));
        testkit::PressButton(IDC_ASSIST_NEXT);
        testkit::PumpUntilIdle();
        AddField("NAME");
        EXPECT_FALSE(Enabled(IDOK)) << "the name is still empty";
        TypeName("   ");
        EXPECT_FALSE(Enabled(IDOK)) << "blanks are no name";
        TypeName("Names");
        EXPECT_TRUE(Enabled(IDOK));
        // Removing the last field takes Done away again.
        HWND chosen = PageControl(IDC_PAGE_CHOSEN);
        LVITEMA state{};
        state.stateMask = LVIS_SELECTED;
        state.state = LVIS_SELECTED;
        SendMessageA(chosen, LVM_SETITEMSTATE, 0, LPARAM(&state));
        ClickWindow(PageControl(IDC_PAGE_REMOVE));
        EXPECT_TRUE(ChosenNames().empty());
        EXPECT_FALSE(Enabled(IDOK));
        EXPECT_FALSE(IsWindowEnabled(PageControl(IDC_PAGE_REMOVE)));
        testkit::PressButton(IDCANCEL);
    });
}

// A view name holds 79 characters: one more is refused with the message
// that says so and the layout page comes to the front, whatever the blanks
// around the name; 79 are taken whole.
TEST_F(WorksheetAssistantTest, ANameTooLongForAViewIsRefusedNotCut) {
    const std::string longest(79, 'N');
    NewWorksheet([&] {
        AAssistantDialog *d = Assistant();
        ASSERT_TRUE(d);
        for (const std::string &tooLong : {longest + "X", std::string(79, ' ') + longest + "X"}) {
            testkit::PressButton(IDC_ASSIST_NEXT);
            testkit::PumpUntilIdle();
            if (ChosenNames().empty())
                AddField("NAME");
            ASSERT_EQ(d->CurrentPage()->kind, 22);
            TypeName(tooLong);
            Boxes().clear();
            testkit::PressButton(IDOK);
            testkit::PumpUntilIdle();
            ASSERT_EQ(Assistant(), d) << "refused: the dialog stays";
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_NE(Boxes()[0].find("at most 79"), std::string::npos) << Boxes()[0];
            EXPECT_EQ(d->CurrentPage()->kind, 36) << "the name is mended on the layout page";
            EXPECT_TRUE(IsWindowVisible(d->CurrentPage()->window));
            EXPECT_FALSE(IsWindowVisible(d->pages.FindPageOfKind(22, 0)->window));
            EXPECT_TRUE(Enabled(IDC_ASSIST_NEXT)) << "the buttons follow the page";
            EXPECT_FALSE(Enabled(IDC_ASSIST_BACK));
        }
        TypeName("  " + longest + "  ");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(CurrentViewName(), longest);
}

// At the most fields a page takes (512) Add says so and changes neither
// list.
TEST_F(WorksheetAssistantTest, AddStopsAtTheMostFieldsAPageTakes) {
    NewWorksheet([&] {
        AAssistantDialog *d = Assistant();
        ASSERT_TRUE(d);
        testkit::PressButton(IDC_ASSIST_NEXT);
        testkit::PumpUntilIdle();
        AAssistantPage *page = d->CurrentPage();
        ASSERT_TRUE(page);
        AddField("CUSTNO");
        for (int i = 1; i < 512; ++i)
            page->chosenFields.AppendItem("CUSTNO", 0, MakeFieldID(1, 1));
        HWND available = PageControl(IDC_PAGE_FIELDS);
        const LRESULT offered = SendMessageA(available, LB_GETCOUNT, 0, 0);
        Boxes().clear();
        AddField("NAME");
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_NE(Boxes()[0].find("512"), std::string::npos) << Boxes()[0];
        EXPECT_EQ(page->chosenFields.GetItemCount(), 512);
        EXPECT_EQ(SendMessageA(available, LB_GETCOUNT, 0, 0), offered);
        EXPECT_GE(SendMessageA(available, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("NAME")), 0);
        testkit::PressButton(IDCANCEL);
    });
}

// A language module without the worksheet layouts (the query library's):
// New Worksheet reports the damaged resource (32769) and leaves the document
// as it was.
TEST_F(WorksheetAssistantTest, AMissingDescriptionIsReportedAndChangesNothing) {
    DocumentData *d = Doc();
    const int32_t views = JoinGetViewCount(d->join);
    const HGLOBAL current = d->currentView;
    HMODULE other = LoadLibraryA("ZVQR1CEN.DLL");
    ASSERT_TRUE(other);
    HMODULE language = AppState().languageModule;
    AppState().languageModule = other;
    const bool opened = OpenViewOfKind(d->join, kViewKindWorksheet);
    AppState().languageModule = language;
    FreeLibrary(other);
    EXPECT_FALSE(opened);
    // That module has no message texts either: the report names its id.
    ASSERT_FALSE(Boxes().empty());
    EXPECT_NE(Boxes().back().find("32769"), std::string::npos) << Boxes().back();
    d = Doc();
    EXPECT_EQ(JoinGetViewCount(d->join), views);
    EXPECT_EQ(d->currentView, current);
}

TEST_F(WorksheetAssistantTest, ALayoutOfOnePageHasNeitherBackNorNext) {
    // One layout whose only step is the layout page.
    std::string bytes = std::string("Alone").append(25, '\0');
    const int32_t rect[4] = {0, 0, 100, 100};
    bytes.append(reinterpret_cast<const char *>(rect), sizeof rect);
    const uint8_t layoutRecord[22] = {36, 0};
    bytes.append(reinterpret_cast<const char *>(layoutRecord), sizeof layoutRecord);
    bytes.append(3, '\0');
    Doc();
    AWorksheetAssistant controller(nullptr);
    AWorksheetAssistantDialog dialog(&controller, nullptr, HWND());
    dialog.description->SetBytes(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    testkit::Respond("one page", [&] {
        EXPECT_EQ(Assistant(), &dialog);
        EXPECT_FALSE(Enabled(IDC_ASSIST_BACK));
        EXPECT_FALSE(Enabled(IDC_ASSIST_NEXT));
        EXPECT_EQ(SendMessageA(GetDlgItem(dialog.window, IDC_ASSIST_STEPS), LB_GETCOUNT, 0, 0), 1);
        // The page factory: kinds without a page give none; 1, 28 and 30
        // share a class, 30 on its own template; every page sits in the
        // assistant dialog.
        struct Made {
            int32_t kind;
            uint16_t templateId; // 0: no page
            bool body;           // a body-fields page
        };
        for (const Made &m :
             {Made{1, IDD_PAGE_FIELDS, true}, Made{28, IDD_PAGE_FIELDS, true}, Made{30, IDD_PAGE_FIELDS_SECOND, true},
              Made{22, IDD_PAGE_FIELDS, true}, Made{36, IDD_PAGE_LAYOUT, false}, Made{2, 0, false}, Made{27, 0, false},
              Made{0, 0, false}, Made{99, 0, false}}) {
            SCOPED_TRACE(m.kind);
            std::unique_ptr<AAssistantPage> page = CreateAssistantPage(&dialog, m.kind);
            ASSERT_EQ(page != nullptr, m.templateId != 0);
            if (!page)
                continue;
            EXPECT_EQ(page->kind, m.kind);
            EXPECT_EQ(page->TemplateId(), m.templateId);
            EXPECT_EQ(dynamic_cast<ABodyFieldsPage *>(page.get()) != nullptr, m.body);
            EXPECT_EQ(GetParent(page->window), dialog.window);
        }
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(dialog.RunModal(), IDCANCEL);
}

// The language module's worksheet layouts and styles, and malformed bytes.
TEST_F(WorksheetAssistantTest, DescriptionsAndStylesAreReadWithinTheirBytes) {
    AWorksheetDescriptionRes layouts;
    layouts.Open(IDR_WORKSHEET_DESCRIPTION, RT_WORKSHEET_DESCRIPTION);
    EXPECT_EQ(layouts.GetName(), "Columns");
    EXPECT_EQ(layouts.GetFlagValue(), -1);
    EXPECT_EQ(layouts.GetFlagBit3(), 1);
    const RECT ref = layouts.GetReferenceRect();
    EXPECT_EQ(ref.right - ref.left, 100);
    AssistRecord r{};
    ASSERT_TRUE(layouts.GetRecord(0, &r));
    EXPECT_EQ(r.kind, 36);
    ASSERT_TRUE(layouts.GetRecord(1, &r));
    EXPECT_EQ(r.kind, 22);
    EXPECT_FALSE(layouts.GetRecord(2, &r));
    layouts.Advance(0);
    EXPECT_EQ(layouts.GetName(), "Columns");
    layouts.Advance(5);
    EXPECT_TRUE(layouts.IsEnd());
    EXPECT_FALSE(layouts.GetRecord(0, &r));

    AAssistantStyleRes styles;
    styles.Open(IDR_WORKSHEET_STYLES, RT_ASSIST_STYLES);
    EXPECT_EQ(styles.GetName(), "Standard");
    EXPECT_EQ(styles.GetLayoutValue(0), 1);
    EXPECT_EQ(styles.GetSampleBitmap(0), 0) << "no sample bitmaps";
    EXPECT_EQ(styles.GetLayoutValue(1), 0);
    styles.Advance(1);
    EXPECT_TRUE(styles.IsEnd());

    // Variant sizes: 48 (worksheet) and 50 (with a flag word) without
    // records, 102 for a style without layouts; a variant that runs past
    // the end is walked to the end, never beyond.
    struct Case {
        const char *what;
        std::string bytes;
        bool worksheet;
        size_t afterOne; // the cursor after Advance(1)
        int records;
    };
    auto named = [](const char *name, size_t size) {
        std::string s(size, '\0');
        std::memcpy(&s[0], name, std::strlen(name));
        return s;
    };
    const std::string bare48 = named("A", 48), bare50 = named("A", 50);
    std::string truncated = named("A", 46) + std::string("\x16\0", 2) + std::string(10, '\0');
    const Case cases[] = {
        {"worksheet, no records", bare48 + named("B", 48), true, 48, 0},
        {"with flags, no records", bare50 + named("B", 50), false, 50, 0},
        {"record cut short", truncated, true, truncated.size(), 0},
        {"only a name", named("A", 12), false, 12, 0},
        {"empty", std::string(), true, 0, 0},
    };
    for (const Case &c : cases) {
        AWorksheetDescriptionRes w;
        AAssistantDescRes g;
        AAssistantDescRes &res = c.worksheet ? static_cast<AAssistantDescRes &>(w) : g;
        res.SetBytes(reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size());
        int n = 0;
        while (res.GetRecord(n, nullptr))
            ++n;
        EXPECT_EQ(n, c.records) << c.what;
        res.Advance(1);
        EXPECT_EQ(res.Cursor(), c.afterOne) << c.what;
        res.Advance(3);
        EXPECT_TRUE(res.IsEnd()) << c.what;
        EXPECT_LE(res.Cursor(), c.bytes.size()) << c.what;
    }
    const std::string style102 = named("S", 102);
    AAssistantStyleRes s;
    s.SetBytes(reinterpret_cast<const uint8_t *>(style102.data()), style102.size());
    EXPECT_EQ(s.GetStyleValue(34), 0);
    s.Advance(1);
    EXPECT_EQ(s.Cursor(), 102u);
}

} // namespace
