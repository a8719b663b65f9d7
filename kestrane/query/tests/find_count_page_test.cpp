// The find assistant's count page over the sample customers: the count and
// the percentage kept in range whatever is typed or spun, the description,
// and the stored count item and its restore.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/query/find_count_page.h"
#include "kestrane/query/option_pages.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/query/tests/condition_sheet.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/byteio.h"
#include "platform/testkit/user_kit.h"

namespace find_count_page_test {

class FindCountPageTest : public condition_sheet::ConditionSheetTest {
  protected:
    void TearDown() override {
        if (page_)
            page_->DestroyWindow();
        page_.reset();
        ConditionSheetTest::TearDown();
    }
    FindCountPage *Show() {
        page_ = std::make_unique<FindCountPage>(sheet_.get());
        sheet_->AddPage(page_.get());
        sheet_->SelectPage(0);
        return page_.get();
    }
    static std::string Part(FindCountPage *page, int32_t kind) {
        auto *text = static_cast<char *>(page->ProducePart(kind));
        std::string out = text ? text : "(null)";
        page->ReleaseText(text);
        return out;
    }
    static void Choose(FindCountPage *page, int32_t choice) {
        SendDlgItemMessageA(page->window, kCountChoice, CB_SETCURSEL, WPARAM(choice), 0);
        Command(page->window, kCountChoice, CBN_SELCHANGE);
    }
    // Presses the upper or lower part of the spin button.
    static void Spin(FindCountPage *page, bool up) {
        HWND spin = GetDlgItem(page->window, kCountSpin);
        RECT r{};
        GetClientRect(spin, &r);
        testkit::Click(spin, up ? 1 : r.right - 2, r.bottom / 2);
        testkit::PumpUntilIdle();
    }
    static bool Shown(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != 0; }
    std::unique_ptr<FindCountPage> page_;
};

TEST(FindCountNumbers, LeadingNumbersSaturate) {
    const struct {
        const char *text;
        int32_t expected;
    } cases[] = {
        {"12", 12},   {"  7 records", 7},
        {"-4", -4},   {"+3", 3},
        {"abc", -99}, {"", -99},
        {"-", -99},   {"99999999999", INT32_MAX},
        {"50%", 50},  {"-99999999999", INT32_MIN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeadingNumber(c.text, -99), c.expected) << c.text;
}

TEST_F(FindCountPageTest, ACountNeverFallsBelowOneTypedOrSpun) {
    FindCountPage *page = Show();
    HWND w = page->window;
    EXPECT_TRUE(page->IsComplete());
    EXPECT_EQ(PageItemText(w, kCountValue), "10");
    EXPECT_TRUE(Shown(w, kCountValue));
    EXPECT_TRUE(Shown(w, kCountSpin));
    EXPECT_FALSE(Shown(w, kCountPercent));
    // The spin button is square.
    RECT r{};
    GetWindowRect(GetDlgItem(w, kCountSpin), &r);
    EXPECT_EQ(r.right - r.left, r.bottom - r.top);

    const struct {
        const char *typed;
        const char *shown;
    } typed[] = {{"0", "1"}, {"-5", "1"}, {"abc", "1"}, {"25", "25"}, {" 3 ", "3"}};
    for (const auto &t : typed) {
        SetDlgItemTextA(w, kCountValue, t.typed);
        // Stored in range even before the entry is left.
        std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(std::to_string(item->value), t.shown) << t.typed;
        Command(w, kCountValue, EN_KILLFOCUS);
        EXPECT_EQ(PageItemText(w, kCountValue), t.shown) << t.typed;
    }
    SetDlgItemTextA(w, kCountValue, "2");
    Spin(page, false);
    EXPECT_EQ(PageItemText(w, kCountValue), "1");
    Spin(page, false);
    EXPECT_EQ(PageItemText(w, kCountValue), "1");
    Spin(page, true);
    Spin(page, true);
    EXPECT_EQ(PageItemText(w, kCountValue), "3");
    EXPECT_EQ(page->GetCountValue(), 3);
}

TEST_F(FindCountPageTest, APercentageStaysBetween0And100) {
    FindCountPage *page = Show();
    HWND w = page->window;
    Choose(page, kPercentHighest);
    EXPECT_FALSE(Shown(w, kCountValue));
    EXPECT_FALSE(Shown(w, kCountSpin));
    EXPECT_TRUE(Shown(w, kCountPercent));
    EXPECT_EQ(SendDlgItemMessageA(w, kCountPercent, CB_GETCOUNT, 0, 0), 10);
    EXPECT_EQ(PageItemText(w, kCountPercent), "10%");
    const struct {
        const char *typed;
        int32_t value;
        const char *shown;
    } typed[] = {{"150", 100, "100%"}, {"-3", 0, "0%"}, {"35%", 35, "35%"}, {"x", 0, "0%"}};
    for (const auto &t : typed) {
        SetDlgItemTextA(w, kCountPercent, t.typed);
        EXPECT_EQ(page->GetPercentValue(), t.value) << t.typed;
        Command(w, kCountPercent, CBN_KILLFOCUS);
        EXPECT_EQ(PageItemText(w, kCountPercent), t.shown) << t.typed;
    }
}

TEST_F(FindCountPageTest, DescribesAndStoresTheChoiceAndComesBack) {
    FindCountPage *page = Show();
    HWND w = page->window;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kCountTable)));
    // Memo fields are not offered: NAME, TOWN, PAID.
    HWND fields = GetDlgItem(w, kCountFields);
    ASSERT_EQ(SendMessageA(fields, LB_GETCOUNT, 0, 0), 3);
    SendMessageA(fields, LB_SETCURSEL, 2, 0);
    Command(w, kCountFields, LBN_SELCHANGE);
    EXPECT_EQ(page->GetCountField(), MakeFieldID(1, 3));
    // A plain field has no levels to be computed over.
    EXPECT_EQ(SendDlgItemMessageA(w, kCountLevels, CB_GETCOUNT, 0, 0), 0);

    const struct {
        int32_t choice;
        const char *typed;
        const char *description;
        int32_t value;
    } cases[] = {
        {kCountLowest, "2", "Records of cust.dbf with the lowest PAID, the first 2", 2},
        {kPercentLowest, "30%", "Records of cust.dbf with the lowest PAID, the first 30%", 30},
        {kCountHighest, "0", "Records of cust.dbf with the highest PAID, the first 1", 1},
        {kPercentHighest, "200", "Records of cust.dbf with the highest PAID, the first 100%", 100},
    };
    for (const auto &c : cases) {
        Choose(page, c.choice);
        SetDlgItemTextA(w, IsPercentChoice(c.choice) ? kCountPercent : kCountValue, c.typed);
        EXPECT_EQ(Part(page, kPartDescription), c.description);
        EXPECT_EQ(Part(page, kPartQueryText), "(null)");
        EXPECT_EQ(page->ProducePart(5), nullptr);
        std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Tag(), kQueryFindCount);
        EXPECT_EQ(item->choice, c.choice);
        EXPECT_EQ(item->value, c.value);
        EXPECT_EQ(item->fields, std::vector<FieldID>{MakeFieldID(1, 3)});

        // Back on a page left elsewhere.
        Choose(page, IsPercentChoice(c.choice) ? kCountLowest : kPercentLowest);
        SendMessageA(fields, LB_SETCURSEL, 0, 0);
        EXPECT_EQ(page->RestoreFrom(item.get()), 1);
        EXPECT_EQ(page->GetCountChoice(), c.choice);
        EXPECT_EQ(page->GetCountField(), MakeFieldID(1, 3));
        EXPECT_EQ(Shown(w, kCountPercent), IsPercentChoice(c.choice));
        EXPECT_EQ(IsPercentChoice(c.choice) ? page->GetPercentValue() : page->GetCountValue(), c.value);
    }
}

TEST_F(FindCountPageTest, RestoreRefusesOtherItemsAndKeepsValuesInRange) {
    FindCountPage *page = Show();
    std::unique_ptr<AQueryItem> other(NewQueryItem(kQueryFindFields));
    EXPECT_EQ(page->RestoreFrom(other.get()), 0);
    EXPECT_EQ(page->RestoreFrom(nullptr), 0);
    std::unique_ptr<AQueryItem> item(NewQueryItem(kQueryFindCount));
    item->choice = 4; // no such choice
    EXPECT_EQ(page->RestoreFrom(item.get()), 0);
    EXPECT_EQ(page->GetCountChoice(), kCountLowest);
    // A stored count below 1 and a field the join does not have.
    item->choice = kCountHighest;
    item->value = -7;
    item->fields = {MakeFieldID(1, 40)};
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    EXPECT_EQ(page->GetCountValue(), 1);
    EXPECT_EQ(page->GetCountField(), MakeFieldID(1, 1));
    item->choice = kPercentLowest;
    item->value = 1000;
    item->fields.clear();
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    EXPECT_EQ(page->GetPercentValue(), 100);
}

// A summary field of the sample: the sum of PAID.
FieldID AddTotal(AJoin *join) {
    InstallStoredFinds(); // the analysis's records go with the join
    CompiledExpressionRecord *sum = nullptr;
    if (JoinCompileExpression(join, "SSum(PAID)", 1, kCompileSummaries, &sum) != 0)
        return 0;
    const FieldID total = JoinAddCalculatedField(join, "TOTAL", sum, 0, 0);
    EnsureCalcFieldAnalysis(join);
    return total;
}

TEST_F(FindCountPageTest, ASummaryFieldBecomesAnAliasOfTheChosenGroup) {
    const FieldID total = AddTotal(join_);
    ASSERT_NE(total, 0u);
    ASSERT_TRUE(JoinGetCalcFieldInfo(join_, total)->flags & 1);
    FindCountPage *page = Show();
    HWND w = page->window;
    // The summary field comes after the table's fields.
    HWND fields = GetDlgItem(w, kCountFields);
    ASSERT_EQ(SendMessageA(fields, LB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(FieldID(SendMessageA(fields, LB_GETITEMDATA, 3, 0)), total);
    SendMessageA(fields, LB_SETCURSEL, 3, 0);
    Command(w, kCountFields, LBN_SELCHANGE);
    // No view shows it and it has no definition: no group, the field itself.
    HWND levels = GetDlgItem(w, kCountLevels);
    EXPECT_EQ(SendMessageA(levels, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(page->GetCountField(), total);

    // Defined over the table's records: that one group, and an alias bound
    // to it (word 0, value the table).
    AFieldEntry *entry = JoinGetField(join_, total);
    ASSERT_NE(entry, nullptr);
    entry->summaryDefinition = NewOwnerRef(0, nullptr, 0, 1);
    Command(w, kCountFields, LBN_SELCHANGE);
    ASSERT_EQ(SendMessageA(levels, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(GetWindowTextString(levels), "Whole table " + std::string(JoinGetTableName(join_, 1)));
    const FieldID alias = page->GetCountField();
    ASSERT_EQ(FieldTable(alias), kTableAlias);
    EXPECT_EQ(page->GetCountField(), alias) << "the alias is made once";
    const JoinAliasEntry *bound = JoinGetAliasEntry(join_, alias);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->realField, total);
    EXPECT_EQ(kst::LoadLE16(bound->context), 0);
    EXPECT_EQ(kst::LoadLE32(bound->context + 2), 1u);
    EXPECT_NE(Part(page, kPartDescription).find("TOTAL"), std::string::npos) << "the real field is described";
    std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->fields, std::vector<FieldID>{alias});

    // Back on a plain field the groups go; the item brings the field and its
    // group back, and the alias again.
    SendMessageA(fields, LB_SETCURSEL, 0, 0);
    Command(w, kCountFields, LBN_SELCHANGE);
    EXPECT_EQ(SendMessageA(levels, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(page->GetCountField(), FieldID(SendMessageA(fields, LB_GETITEMDATA, 0, 0)));
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    EXPECT_EQ(SendMessageA(fields, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendMessageA(levels, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(page->GetCountField(), alias);
    FreeItemChain(static_cast<OwnerRef *>(entry->summaryDefinition));
    entry->summaryDefinition = nullptr;
}

// An object that shows the field kept in its kind data.
ObjectResult FieldObjectProc(DesignObject *object, uint16_t message, uint32_t, uintptr_t) {
    return message == ObjMsgFieldRef ? ObjectResult(object->kindData) : 0;
}

TEST_F(FindCountPageTest, TheCurrentViewsPanelsAreTheGroupsAndTheAliasComesBackToItsGroup) {
    const FieldID total = AddTotal(join_);
    ASSERT_NE(total, 0u);
    PanelContainer root{};
    root.tableNumber = 1;
    root.panels[0] = PanelEntry{257, 0, uint16_t(kPanelFixedBand | kPanelTop), 0, {}, 0, nullptr, 0};
    root.panels[1] = PanelEntry{258, 0, uint16_t(kPanelNumberedBreak | kPanelTrailing), 3, {}, 0, nullptr, 0};
    root.panelCount = 2;
    ViewData view{};
    std::snprintf(view.name, sizeof view.name, "Report");
    view.rootContainer = &root;
    view.objectTable = CreateObjectTable(4);
    ASSERT_NE(view.objectTable, nullptr);
    for (const uint16_t code : {258, 257}) {
        DesignObject &o = view.objectTable->records[code - 256];
        o.proc = FieldObjectProc;
        o.kindData = total;
        o.area = AreaRef{code, &root};
    }
    AppState().currentViewData = &view;
    AppState().currentViewDataHandle = HGLOBAL::FromValue(9);
    FindCountPage *page = Show();
    HWND w = page->window, levels = GetDlgItem(w, kCountLevels);
    ASSERT_TRUE(SelectItemByData(GetDlgItem(w, kCountFields), LPARAM(total)));
    Command(w, kCountFields, LBN_SELCHANGE);
    EXPECT_EQ(SendMessageA(levels, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(GetWindowTextString(levels),
              "Report: leading band of all records of " + std::string(JoinGetTableName(join_, 1)));
    const FieldID band = page->GetCountField();
    const JoinAliasEntry *bound = JoinGetAliasEntry(join_, band);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->owner, 9u);
    EXPECT_EQ(kst::LoadLE16(bound->context), 257);
    EXPECT_EQ(kst::LoadLE32(bound->context + 2), 1u);
    std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
    ASSERT_NE(item, nullptr);
    // Another group chosen, then the item: its own group again; an alias of
    // a panel the view no longer has: the last group.
    SendMessageA(levels, CB_SETCURSEL, 1, 0);
    EXPECT_NE(page->GetCountField(), band);
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    EXPECT_EQ(SendMessageA(levels, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(page->GetCountField(), band);
    const uint8_t gone[6] = {0x2c, 0x01, 1, 0, 0, 0};
    item->fields = {JoinAddAlias(join_, total, 9, gone)};
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    EXPECT_EQ(SendMessageA(levels, CB_GETCURSEL, 0, 0), 1);
    page_->DestroyWindow();
    page_.reset();
    AppState().currentViewData = nullptr;
    AppState().currentViewDataHandle = HGLOBAL();
    FreeObjectTable(view.objectTable);
}

TEST_F(FindCountPageTest, TheGroupsAreTheReportPanelsThatShowTheField) {
    const FieldID total = AddTotal(join_);
    ASSERT_NE(total, 0u);
    const FieldID name = FieldID(0x00010001); // NAME
    PanelContainer root{}, box{};
    root.tableNumber = box.tableNumber = 1;
    root.childCount = 1;
    root.children[0] = &box;
    box.parent = &root;
    auto add = [](PanelContainer &c, uint16_t code, uint16_t flags, int32_t key) {
        PanelEntry &p = c.panels[c.panelCount++];
        p.code = code;
        p.flags = flags;
        p.breakKey = key;
    };
    add(root, 257, kPanelFieldBreak | kPanelTop, int32_t(name));
    add(root, 258, kPanelNumberedBreak | kPanelTrailing | kPanelRight, 5);
    add(root, 259, kPanelTop, 0); // groups nothing
    add(box, 257, kPanelFixedBand | kPanelTrailing | kPanelBottom, 0);
    ViewData view{};
    std::snprintf(view.name, sizeof view.name, "Report");
    view.rootContainer = &root;
    const std::string table = JoinGetTableName(join_, 1);
    const std::vector<ShownField> shown{
        {total, {258, &root}}, {total, {257, &box}},        {total, {258, &root}}, // one entry per panel
        {total, {257, &root}}, {name, {257, &root}},                               // another field's object
        {total, {259, &root}}, {total, {kAreaBody, &root}},                        // no group, no panel
    };
    struct Case {
        const char *what;
        FieldID field;
        const ViewData *view;
        std::vector<ShownField> shown;
        std::vector<std::pair<uint16_t, uint32_t>> groups;
        std::string firstText;
    } cases[] = {
        {"panels by number, then by container",
         total,
         &view,
         shown,
         {{257, 1}, {257, 2}, {258, 1}},
         "Report: leading band by NAME"},
        {"no view, no panel", total, nullptr, shown, {}, ""},
        {"not a summary field", name, &view, shown, {}, ""},
        {"a panel of another view", total, &view, {{total, {257, &root}}, {total, {257, nullptr}}}, {{257, 1}}, ""},
    };
    for (const Case &c : cases) {
        const std::vector<SummaryGroup> groups = CollectSummaryGroups(join_, c.field, c.view, 7, c.shown);
        std::vector<std::pair<uint16_t, uint32_t>> got;
        for (const SummaryGroup &g : groups)
            got.emplace_back(g.word, g.value);
        EXPECT_EQ(got, c.groups) << c.what;
        if (!c.firstText.empty() && !groups.empty()) {
            EXPECT_EQ(groups[0].text, c.firstText) << c.what;
        }
    }
    const std::vector<SummaryGroup> all = CollectSummaryGroups(join_, total, &view, 7, shown);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].text, "Report: trailing band of all records of " + table);
    EXPECT_EQ(all[2].text, "Report: trailing right panel of every 5 records of " + table);

    // A definition naming a panel of this view gives that panel alone; of
    // another view, nothing.
    AFieldEntry *entry = JoinGetField(join_, total);
    ASSERT_NE(entry, nullptr);
    entry->summaryDefinition = NewOwnerRef(7, &root, 258, 0);
    const std::vector<SummaryGroup> defined = CollectSummaryGroups(join_, total, &view, 7, shown);
    ASSERT_EQ(defined.size(), 1u);
    EXPECT_EQ(defined[0].word, 258);
    EXPECT_EQ(CollectSummaryGroups(join_, total, &view, 8, shown).size(), 0u);
    FreeItemChain(static_cast<OwnerRef *>(entry->summaryDefinition));
    entry->summaryDefinition = nullptr;
}

} // namespace find_count_page_test
