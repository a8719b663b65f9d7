// The shared controls of an assistant page that the worksheet's own pages
// do not have, on a small page made inside a running worksheet assistant
// (headless, over the sample customers table): the grouping choices (127)
// follow the type of the current available field, and a change of them
// selects the chosen field at that position; the calculation kinds (204)
// give fields added their icon; a multi-line text entry (208, class "MLE")
// keeps Enter for a new line, a plain one does not.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/assistpage.h"
#include "kestrane/assist/tests/assist_fixture.h"
#include "kestrane/dialogs/tests/dialog_template.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_commands.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

namespace {

using assist_test::SampleCustomersTest;

constexpr uint16_t kIconChoiceId = 1013;
constexpr uint16_t kButtonClass = 0x80, kListBoxClass = 0x83, kComboClass = 0x85;

// A page template holding the shared controls (204 only with calcKinds);
// the text entry 208 is of textClass.
std::vector<uint8_t> PageTemplate(const std::string &textClass, bool calcKinds = true) {
    constexpr int kListHeight = 40;
    std::vector<dialogs_test::TemplateItem> items = {
        {kComboClass, "", IDC_PAGE_TABLES, CBS_DROPDOWNLIST | WS_VSCROLL},
        {kListBoxClass, "", IDC_PAGE_FIELDS, ASSIST_FIELDS_STYLE | WS_VSCROLL, "", kListHeight},
        {kButtonClass, "", IDC_PAGE_ADD, 0},
        {kButtonClass, "", IDC_PAGE_REMOVE, 0},
        {0, "", IDC_PAGE_CHOSEN, ASSIST_CHOSEN_STYLE | WS_BORDER, "SysListView32", kListHeight},
        {kComboClass, "", kIconChoiceId, CBS_DROPDOWNLIST | WS_VSCROLL},
        {kComboClass, "", IDC_PAGE_GROUPING, CBS_DROPDOWNLIST | WS_VSCROLL},
        {kComboClass, "", IDC_PAGE_CALC_KIND, CBS_DROPDOWNLIST | WS_VSCROLL},
        {0, "", IDC_PAGE_TEXT, ES_MULTILINE | WS_BORDER | WS_TABSTOP, textClass},
    };
    if (!calcKinds)
        std::erase_if(items, [](const dialogs_test::TemplateItem &item) { return item.id == IDC_PAGE_CALC_KIND; });
    return dialogs_test::DialogTemplateBytes(WS_CHILD, items, {.cx = 218, .width = 100, .gap = 2});
}

// A page of the field kind made from an in-memory template, as the page
// classes make theirs from the language module's; it offers the
// calculation kinds as the pages with 204 do.
class ATestPage : public AAssistantPage {
  public:
    ATestPage(AAssistantDialog *owner_, const std::vector<uint8_t> &bytes, int32_t kind_)
        : AAssistantPage(owner_, kind_, 0) {
        procedure = AssistantPageProc;
        parent = BaseDialog::GetHwnd(owner_);
        CreateDialogIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), parent,
                                   AssistantPageProc, LPARAM(static_cast<BaseDialog *>(this)));
        FillCalculationKinds();
    }
};

// The multi-line edit class that some page templates name: an edit control
// of its own name.
void RegisterMultiLineEditClass() {
    WNDCLASSA wc{};
    if (GetClassInfoA(HINSTANCE(), "MLE", &wc))
        return;
    ASSERT_TRUE(GetClassInfoA(HINSTANCE(), "Edit", &wc));
    wc.lpszClassName = "MLE";
    ASSERT_TRUE(RegisterClassA(&wc));
}

std::vector<std::string> ComboTexts(HWND combo) {
    std::vector<std::string> out;
    const int n = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        out.push_back(text);
    }
    return out;
}

// Makes the available field called name the only marked and the current
// one, as a click does, and tells the page.
void PickField(AAssistantPage *page, const std::string &name) {
    HWND list = page->Control(IDC_PAGE_FIELDS);
    ASSERT_TRUE(list);
    const LRESULT i = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
    ASSERT_GE(i, 0) << name;
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    SendMessageA(list, LB_SETSEL, TRUE, LPARAM(i));
    SendMessageA(list, LB_SETCARETINDEX, WPARAM(i), 0);
    SendMessageA(page->window, WM_COMMAND, MAKEWPARAM(IDC_PAGE_FIELDS, LBN_SELCHANGE), LPARAM(list.Value()));
}

// Whether the control keeps Enter for itself, as the dialog manager asks.
bool WantsEnter(HWND control) {
    MSG key{};
    key.hwnd = control;
    key.message = WM_KEYDOWN;
    key.wParam = VK_RETURN;
    return (SendMessageA(control, WM_GETDLGCODE, VK_RETURN, LPARAM(&key)) & DLGC_WANTALLKEYS) != 0;
}

class PageBaseTest : public SampleCustomersTest {
  protected:
    // Runs check on a test page (of textClass's entry) inside a worksheet
    // assistant, then cancels the assistant.
    void OnTestPage(const std::string &textClass, std::function<void(ATestPage *)> check, int32_t kind = kPageFields,
                    bool calcKinds = true) {
        const std::vector<uint8_t> bytes = PageTemplate(textClass, calcKinds);
        // Like the dialog's own pages, the page outlives its window, which
        // goes with the dialog's.
        std::unique_ptr<ATestPage> page;
        HWND made{};
        testkit::Respond("a test page in the worksheet assistant", [&] {
            AAssistantDialog *d = AssistantDialogOf(testkit::ActiveDialog());
            ASSERT_TRUE(d);
            page = std::make_unique<ATestPage>(d, bytes, kind);
            made = page->window;
            if (made)
                check(page.get());
            testkit::PressButton(IDCANCEL);
        });
        SendMessageA(view_, WM_COMMAND, IDM_NEW_WORKSHEET, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        ASSERT_TRUE(made) << "the test page could not be made";
        EXPECT_FALSE(IsWindow(made));
    }
};

// The grouping choices are those of the current field's type: number
// ranges, leading characters, date periods; none for a logical field. The
// common first choice leads and is selected.
TEST_F(PageBaseTest, GroupingChoicesFollowTheCurrentFieldsType) {
    struct Case {
        const char *field;
        size_t count;
        const char *second; // "" when there are none
        const char *last;
    };
    const Case cases[] = {
        {"CUSTNO", 12, "In ranges of 10", "In ranges of 500,000"},
        {"NAME", 6, "By first character", "By first 5 characters"},
        {"SINCE", 6, "By year", "By day of the week"},
        {"ACTIVE", 0, "", ""},
        {"TOWN", 6, "By first character", "By first 5 characters"},
    };
    OnTestPage("Edit", [&](ATestPage *page) {
        HWND grouping = page->Control(IDC_PAGE_GROUPING);
        ASSERT_TRUE(grouping);
        // Filled when the page is made: the table's first field is current.
        EXPECT_FALSE(ComboTexts(grouping).empty());
        for (const Case &c : cases) {
            PickField(page, c.field);
            const std::vector<std::string> texts = ComboTexts(grouping);
            ASSERT_EQ(texts.size(), c.count) << c.field;
            if (c.count == 0) {
                EXPECT_EQ(SendMessageA(grouping, CB_GETCURSEL, 0, 0), CB_ERR) << c.field;
                continue;
            }
            EXPECT_EQ(texts.front(), "No grouping") << c.field;
            EXPECT_EQ(texts[1], c.second) << c.field;
            EXPECT_EQ(texts.back(), c.last) << c.field;
            EXPECT_EQ(SendMessageA(grouping, CB_GETCURSEL, 0, 0), 0) << c.field;
        }
    });
}

// Fields added take the calculation kind chosen in 204 (offered with the
// texts' ids as item data, Count first) as their icon; a change of the
// grouping choice selects the chosen field at its position.
TEST_F(PageBaseTest, AddedFieldsTakeTheChosenCalculationKind) {
    OnTestPage("Edit", [&](ATestPage *page) {
        HWND kinds = page->Control(IDC_PAGE_CALC_KIND);
        ASSERT_TRUE(kinds);
        const std::vector<std::string> texts = ComboTexts(kinds);
        ASSERT_EQ(texts.size(), 7u);
        EXPECT_EQ(texts.front(), "Sum");
        EXPECT_EQ(texts.back(), "Variance");
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(SendMessageA(kinds, CB_GETITEMDATA, WPARAM(i), 0), 8701 + i);
        const LRESULT offered = SendMessageA(kinds, CB_GETCURSEL, 0, 0);
        ASSERT_NE(offered, CB_ERR);
        EXPECT_EQ(texts[size_t(offered)], "Count");

        PickField(page, "NAME");
        page->AddChosen();
        SendMessageA(kinds, CB_SETCURSEL, 4, 0); // Maximum
        PickField(page, "CUSTNO");
        page->AddChosen();
        ASSERT_EQ(page->chosenFields.GetItemCount(), 2);
        EXPECT_EQ(page->chosenFields.GetItemImage(0), int(offered));
        EXPECT_EQ(page->chosenFields.GetItemImage(1), 4);

        // With no chosen field selected, the grouping choice at position 1
        // selects the second chosen field.
        page->chosenFields.ClearSelection();
        HWND grouping = page->Control(IDC_PAGE_GROUPING);
        PickField(page, "TOWN");
        SendMessageA(grouping, CB_SETCURSEL, 1, 0);
        SendMessageA(page->window, WM_COMMAND, MAKEWPARAM(IDC_PAGE_GROUPING, CBN_SELCHANGE), LPARAM(grouping.Value()));
        EXPECT_EQ(page->chosenFields.GetNextSelected(-1), 1);
        EXPECT_EQ(page->chosenFields.GetNextSelected(1), -1);
    });
}

// Without calculation kinds, the short-list pages (kinds 7-9) give a field
// added its type's first icon and offer its type's icons in 1013, the
// first one chosen; other pages give no icon.
TEST_F(PageBaseTest, ShortListPagesShowTheFieldsTypeIcons) {
    struct Case {
        int32_t kind;
        const char *field;
        int image;
        const char *firstChoice; // 1013's first entry, "" when it has none
    };
    const Case cases[] = {
        {9, "SINCE", 1, "Date"},
        {9, "CUSTNO", 16, "Value"},
        {7, "NAME", 10, "Text"},
        {kPageFields, "SINCE", 0, ""},
    };
    for (const Case &c : cases)
        OnTestPage(
            "Edit",
            [&](ATestPage *page) {
                PickField(page, c.field);
                page->AddChosen();
                ASSERT_EQ(page->chosenFields.GetItemCount(), 1) << c.field;
                LVITEMA item{};
                item.mask = LVIF_IMAGE;
                SendMessageA(page->Control(IDC_PAGE_CHOSEN), LVM_GETITEMA, 0, LPARAM(&item));
                EXPECT_EQ(item.iImage, c.image) << c.kind << " " << c.field;
                const std::vector<std::string> choices = ComboTexts(page->Control(kIconChoiceId));
                EXPECT_EQ(choices.empty() ? "" : choices.front(), c.firstChoice) << c.kind << " " << c.field;
                if (!choices.empty()) {
                    EXPECT_EQ(SendMessageA(page->Control(kIconChoiceId), CB_GETCURSEL, 0, 0), 0) << c.field;
                }
            },
            c.kind, false);
}

// A multi-line text entry of class "MLE" keeps Enter for a new line; a
// multi-line edit of another class leaves it to the dialog (Done).
TEST_F(PageBaseTest, AMultiLineTextEntryKeepsEnter) {
    RegisterMultiLineEditClass();
    struct Case {
        const char *textClass;
        bool keeps;
    };
    for (const Case c : {Case{"MLE", true}, Case{"Edit", false}})
        OnTestPage(c.textClass, [&](ATestPage *page) {
            HWND text = page->Control(IDC_PAGE_TEXT);
            ASSERT_TRUE(text) << c.textClass;
            EXPECT_EQ((GetWindowLongA(text, GWL_STYLE) & ES_WANTRETURN) != 0, c.keeps) << c.textClass;
            EXPECT_EQ(WantsEnter(text), c.keeps) << c.textClass;
        });
}

} // namespace
