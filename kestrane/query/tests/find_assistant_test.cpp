// The find assistant sheet over the sample customers: the pages of each
// kind and when Finish is allowed, the fields a condition group already
// uses, a find made from condition pages stored, performed and opened
// again, and the key builders of the duplicates kinds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/query/condition_items.h"
#include "kestrane/query/find_assistant.h"
#include "kestrane/query/find_kind_page.h"
#include "kestrane/query/find_pages.h"
#include "kestrane/query/find_sort_page.h"
#include "kestrane/query/query_text_pages.h"
#include "kestrane/query/find_store.h"
#include "kestrane/query/tests/condition_sheet.h"
#include "kestrane/query/named_find_dialog.h"
#include "kestrane/query/named_find_list.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/testkit/user_kit.h"
#include "kstrexpr/kstrexpr.h"

namespace find_assistant_test {

constexpr FieldID kName = MakeFieldID(1, 1), kTown = MakeFieldID(1, 2), kPaid = MakeFieldID(1, 3);

std::vector<uint16_t> g_performed;
std::vector<uint8_t *> g_performedFinds; // a copy of each performed find's compiled find
int32_t g_performStatus = 0;

class FindAssistantTest : public condition_sheet::ConditionSheetTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ConditionSheetTest::SetUp());
        InstallStoredFinds();
        InstallFindSortStateRelease();
        g_performed.clear();
        g_performStatus = 0;
        FindStoreServices().performFind = [](uint16_t n) {
            g_performed.push_back(n);
            const StoredFind *f = GetStoredFind(n);
            g_performedFinds.push_back(f && f->compiledFind ? FndCopyList(f->compiledFind) : nullptr);
            return g_performStatus;
        };
        FindStoreServices().findBeingEdited = [](AJoin *) { return uint16_t(0); };
    }
    void TearDown() override {
        testkit::ClearResponses();
        for (uint8_t *block : g_performedFinds)
            if (block)
                FndFree(block);
        g_performedFinds.clear();
        AppState().currentDocumentData = nullptr; // its found set goes with the join
        if (assistant_)
            assistant_->DestroyWindow();
        assistant_.reset();
        FindStoreServices() = FindStoreHooks{};
        MessageHooks() = ShellMessageHooks{};
        ConditionSheetTest::TearDown();
    }
    AFindAssistantSheet *Open(bool perform, const char *name = nullptr) {
        if (assistant_)
            assistant_->DestroyWindow();
        assistant_ = std::make_unique<AFindAssistantSheet>(HWND(), perform, name, false, false, 0);
        EXPECT_TRUE(assistant_->CreateModeless(kFindAssistantTemplate, FindAssistantDialogProc, HWND()));
        ShowWindow(assistant_->window, SW_SHOW);
        return assistant_.get();
    }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(assistant_->window, id)) != 0; }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (int32_t i = 0; i < assistant_->PageCount(); ++i)
            titles.push_back(assistant_->GetPage(i)->PageTitle());
        return titles;
    }
    static bool Lists(HWND page, const char *field) {
        return SendDlgItemMessageA(page, kConditionField, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(field)) >= 0;
    }
    // TOWN "is one of" town on page.
    void TownIs(AConditionPage *page, const char *town) {
        assistant_->SelectPage(assistant_->IndexOfPage(page));
        ChooseField(page->window, "TOWN");
        ChooseOperator(page->window, kOpTextOneOf);
        Type(page, 0, 0, town);
    }

    // The assistant run modally: TOWN is town, the name, Finish.
    static void FillAndFinish(const char *town, const char *name) {
        auto *sheet = dynamic_cast<AFindAssistantSheet *>(BoundDialogObject(testkit::ActiveDialog()));
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->Kind(), kFindKindConditions);
        AConditionPage *page = sheet->ConditionPages()[0];
        sheet->SelectPage(sheet->IndexOfPage(page));
        ChooseField(page->window, "TOWN");
        ChooseOperator(page->window, kOpTextOneOf);
        Type(page, 0, 0, town);
        if (name)
            sheet->namePage()->SetFindName(name);
        testkit::PressButton(IDOK);
    }
    // A stored find of the assistant named "Locals" (TOWN is Leeds).
    uint16_t StoreLocals() {
        AFindAssistantSheet *sheet = Open(false);
        sheet->SetFindKind(kFindKindConditions);
        TownIs(sheet->ConditionPages()[0], "Leeds");
        sheet->namePage()->SetFindName("Locals");
        SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return FindLookupByName(join_, "Locals");
    }

    std::unique_ptr<AFindAssistantSheet> assistant_;
    DocumentData doc_{};
};

TEST_F(FindAssistantTest, EachKindShowsItsPagesAndAllowsFinishWhenComplete) {
    AFindAssistantSheet *sheet = Open(true);
    ASSERT_TRUE(sheet->window);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet->window, kFindRebuildSql)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet->window, kFindRemoveCondition)));
    const std::string kind = LoadTextString(40014), sort = sheet->sortPage()->PageTitle(),
                      name = sheet->namePage()->PageTitle();
    struct Case {
        int32_t kind;
        size_t pages;  // with the kind page
        bool finish;   // allowed before anything is filled
        bool lastName; // the name page ends the sheet
    } cases[] = {
        {kFindKindConditions, 4, false, true}, {kFindKindDuplicates, 4, false, true},
        {kFindKindOneOfEach, 4, false, true},  {kFindKindTopLowest, 4, true, true},
        {kFindKindFormula, 4, false, true},    {kFindKindSql, 5, false, true},
        {kFindKindAll, 1, true, false},
    };
    for (const Case &c : cases) {
        sheet->SetFindKind(c.kind);
        const std::vector<std::string> titles = Titles();
        ASSERT_EQ(titles.size(), c.pages) << c.kind;
        EXPECT_EQ(titles.front(), kind);
        EXPECT_EQ(Enabled(IDOK), c.finish) << c.kind;
        if (c.lastName) {
            EXPECT_EQ(titles.back(), name) << c.kind;
            EXPECT_EQ(titles[titles.size() - (c.kind == kFindKindSql ? 3 : 2)], sort) << c.kind;
        }
    }
    // The SQL kind shows the SQL page between the sort and the name.
    sheet->SetFindKind(kFindKindSql);
    EXPECT_EQ(sheet->GetPage(3), static_cast<ASheetPage *>(sheet->sqlPage()));
    // A condition filled: the conditions kind may finish.
    sheet->SetFindKind(kFindKindConditions);
    TownIs(sheet->ConditionPages()[0], "Leeds");
    sheet->UpdateButtons();
    EXPECT_TRUE(Enabled(IDOK));
}

TEST_F(FindAssistantTest, NewConditionAddsPagesAndRemoveTakesTheCurrentOne) {
    AFindAssistantSheet *sheet = Open(true);
    sheet->SetFindKind(kFindKindConditions);
    AConditionPage *first = sheet->ConditionPages()[0];
    TownIs(first, "Leeds");
    Command(first->window, kConditionNew, BN_CLICKED);
    ASSERT_EQ(sheet->ConditionPages().size(), 2u);
    AConditionPage *second = sheet->ConditionPages()[1];
    EXPECT_EQ(sheet->IndexOfPage(second), 2) << "right after the first condition page";
    sheet->SelectPage(2);
    ChooseField(second->window, "PAID");
    ChooseOperator(second->window, 40060);
    Type(second, 0, 0, "20");
    Command(second->window, kConditionNew, BN_CLICKED);
    ASSERT_EQ(sheet->ConditionPages().size(), 3u);
    sheet->SelectPage(1);
    sheet->UpdateButtons();
    EXPECT_TRUE(Enabled(kFindRemoveCondition));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(sheet->window, kFindRemoveCondition)));
    // Removing the first page: the second's condition becomes the first one.
    SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(kFindRemoveCondition, BN_CLICKED), 0);
    ASSERT_EQ(sheet->ConditionPages().size(), 2u);
    AConditionPage *now = sheet->ConditionPages()[0];
    EXPECT_EQ(now->GetRuntimeClass(), FW_RUNTIME_CLASS(AFirstConditionPage));
    EXPECT_EQ(now->ReadState(true).fieldId, kPaid);
    EXPECT_EQ(now->pageNumber, 1);
    EXPECT_EQ(sheet->ConditionPages()[1]->pageNumber, 2);
    EXPECT_EQ(sheet->CurrentPageIndex(), 1);
    // Removing the last one leaves one page: nothing more to remove.
    sheet->SelectPage(2);
    SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(kFindRemoveCondition, BN_CLICKED), 0);
    ASSERT_EQ(sheet->ConditionPages().size(), 1u);
    EXPECT_FALSE(sheet->ConditionPages()[0]->successor);
    EXPECT_FALSE(Enabled(kFindRemoveCondition));
}

TEST_F(FindAssistantTest, AGroupLosesTheFieldsItAlreadyUsesButNotThoseOfTheGroupBefore) {
    AFindAssistantSheet *sheet = Open(true);
    sheet->SetFindKind(kFindKindConditions);
    TownIs(sheet->ConditionPages()[0], "Leeds");
    Command(sheet->ConditionPages()[0]->window, kConditionNew, BN_CLICKED);
    AConditionPage *second = sheet->ConditionPages()[1];
    sheet->SelectPage(sheet->IndexOfPage(second));
    EXPECT_FALSE(Lists(second->window, "TOWN")) << "used by the first page of its group";
    CheckRadioButton(second->window, kConditionAnd, kConditionOr, kConditionOr); // a new group
    Command(second->window, kConditionOr, BN_CLICKED);
    sheet->SelectPage(0);
    sheet->SelectPage(sheet->IndexOfPage(second));
    ASSERT_TRUE(Lists(second->window, "TOWN")) << "a new group may use it again";
    ChooseField(second->window, "NAME");
    ChooseOperator(second->window, kOpBeginsWith);
    Type(second, 0, 0, "C");
    Command(second->window, kConditionNew, BN_CLICKED);
    AConditionPage *third = sheet->ConditionPages()[2];
    sheet->SelectPage(sheet->IndexOfPage(third));
    EXPECT_FALSE(Lists(third->window, "NAME")) << "page 2 starts the third's group";
    EXPECT_TRUE(Lists(third->window, "TOWN")) << "page 1 is of the group before";
    EXPECT_TRUE(Lists(third->window, "PAID"));
}

TEST_F(FindAssistantTest, ConditionsBecomeANamedFindThatIsPerformedAndOpensAgain) {
    AFindAssistantSheet *sheet = Open(false);
    sheet->SetFindKind(kFindKindConditions);
    TownIs(sheet->ConditionPages()[0], "Leeds");
    // No name while not performing at once: refused, nothing stored.
    MessageHooks().messageBox = [](HWND, const char *, const char *, UINT) { return IDOK; };
    SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(sheet->ended, 0u);
    EXPECT_EQ(FindLookupByName(join_, "Locals"), 0);
    sheet->namePage()->SetFindName("Locals");
    SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(sheet->ended, 1u);
    EXPECT_EQ(sheet->result, 1);
    const uint16_t n = FindLookupByName(join_, "Locals");
    ASSERT_NE(n, 0);
    EXPECT_TRUE(g_performed.empty()) << "not started to perform";
    StoredFind *f = JoinStoredFind(join_, n);
    EXPECT_EQ(f->useCount, 1) << "the name's use";
    EXPECT_EQ(f->kindWord, kAssistantFindOrigin);
    ASSERT_NE(f->compiledFind, nullptr);
    ASSERT_NE(f->queryItem, nullptr);
    EXPECT_EQ(f->queryItem->Tag(), kQueryConditionTexts);
    // The stored find finds the customers of that town.
    uint8_t *copy = FndCopyList(f->compiledFind);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(FoundCustomers(copy), std::set<std::string>{"Ada"});
    // The document file's record of the find reads back alike.
    {
        DocStream *out = DocStreamCreateWriter();
        ASSERT_EQ(WriteStoredFind(out, f), 0);
        ASSERT_EQ(DocStreamFinish(out), 0);
        size_t length = 0;
        const uint8_t *bytes = DocStreamData(out, &length);
        const std::vector<uint8_t> record(bytes, bytes + length);
        DocStreamFree(out);
        ASSERT_GT(record.size(), 6u);
        ASSERT_EQ(ReadStoredFindBytes(join_, record.data() + 6, uint32_t(record.size() - 6), kDocFormatCurrent), 0);
        const StoredFind *back = JoinStoredFind(join_, JoinFindCount(join_));
        f = JoinStoredFind(join_, n);
        ASSERT_NE(back, f);
        EXPECT_STREQ(back->name, "Locals");
        EXPECT_EQ(back->useCount, f->useCount);
        EXPECT_EQ(back->kindWord, kAssistantFindOrigin);
        ASSERT_NE(back->queryItem, nullptr);
        EXPECT_EQ(back->queryItem->Tag(), kQueryConditionTexts);
        EXPECT_EQ(back->queryItem->texts, f->queryItem->texts);
        ASSERT_NE(back->compiledFind, nullptr);
        EXPECT_EQ(FoundCustomers(FndCopyList(back->compiledFind)), std::set<std::string>{"Ada"});
        FreeStoredFindParts(JoinStoredFind(join_, JoinFindCount(join_)));
        *JoinStoredFind(join_, JoinFindCount(join_)) = StoredFind{};
    }
    // Opened by name: the condition page shows the condition again.
    sheet = Open(true, "Locals");
    EXPECT_EQ(sheet->Kind(), kFindKindConditions);
    ASSERT_EQ(sheet->ConditionPages().size(), 1u);
    EXPECT_EQ(sheet->ConditionPages()[0]->ReadState(true).fieldId, kTown);
    EXPECT_EQ(sheet->namePage()->GetFindName(), "Locals");
    EXPECT_STREQ(sheet->kindPage()->GetChosenNamedFind(), "Locals");
    // Performed at once now; the same find is edited, its one use kept.
    SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(g_performed, std::vector<uint16_t>{n});
    EXPECT_EQ(JoinStoredFind(join_, n)->useCount, 1);
    EXPECT_EQ(FindLookupByName(join_, "Locals"), n);
}

TEST_F(FindAssistantTest, ChangingTheViewsFindWorksOnACopy) {
    ASSERT_TRUE(StartShellFoundation());
    const uint16_t n = StoreLocals();
    ASSERT_NE(n, 0);
    doc_.join = join_;
    AppState().currentDocumentData = &doc_;
    CurrentFindState()->currentFind = n;
    testkit::Respond("the copy shows the condition; York instead", [] {
        auto *sheet = dynamic_cast<AFindAssistantSheet *>(BoundDialogObject(testkit::ActiveDialog()));
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->ConditionPages().size(), 1u);
        EXPECT_EQ(sheet->ConditionPages()[0]->ReadState(true).fieldId, kTown);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet->kindPage()->window, kKindNamedFind)));
        Type(sheet->ConditionPages()[0], 0, 0, "York");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(EditViewFind(), 2);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    ASSERT_EQ(g_performed.size(), 1u);
    const uint16_t made = g_performed[0];
    EXPECT_NE(made, n) << "a new find is performed";
    ASSERT_NE(g_performedFinds[0], nullptr);
    EXPECT_EQ(FoundCustomers(std::exchange(g_performedFinds[0], nullptr)), std::set<std::string>{"O'Brien"});
    EXPECT_EQ(FoundCustomers(FndCopyList(JoinStoredFind(join_, n)->compiledFind)), std::set<std::string>{"Ada"})
        << "the view's find is unchanged";
    EXPECT_EQ(JoinStoredFind(join_, n)->useCount, 1);
    StopShellFoundation();
}

TEST_F(FindAssistantTest, TheNamedFindListMakesAndChangesFindsInTheAssistant) {
    ASSERT_TRUE(StartShellFoundation());
    doc_.join = join_;
    AppState().currentDocumentData = &doc_;
    testkit::Respond("the empty list: new", [] { testkit::PressButton(kNamedFindNew); });
    testkit::Respond("the question: the assistant", [] { testkit::PressButton(IDYES); });
    testkit::Respond("the assistant: TOWN is Hull, named", [] { FillAndFinish("Hull", "Far"); });
    testkit::Respond("the list shows it: edit", [] {
        HWND list = GetDlgItem(testkit::ActiveDialog(), kNamedFindList);
        ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(GetItemText(list, 0), "Far");
        testkit::PressButton(kNamedFindEdit);
    });
    testkit::Respond("the assistant opened on it: Leeds now", [] {
        auto *sheet = dynamic_cast<AFindAssistantSheet *>(BoundDialogObject(testkit::ActiveDialog()));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->namePage()->GetFindName(), "Far");
        FillAndFinish("Leeds", nullptr);
    });
    testkit::Respond("close", [] { testkit::PressButton(kNamedFindClose); });
    EXPECT_EQ(RunNamedFindDialog(HWND()), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    const uint16_t n = FindLookupByName(join_, "Far");
    ASSERT_NE(n, 0);
    EXPECT_EQ(JoinStoredFind(join_, n)->useCount, 1);
    EXPECT_TRUE(g_performed.empty()) << "the list's finds are not performed";
    EXPECT_EQ(FoundCustomers(FndCopyList(JoinStoredFind(join_, n)->compiledFind)), std::set<std::string>{"Ada"});
    StopShellFoundation();
}

TEST_F(FindAssistantTest, AnSqlFindIsMadeFromThePagesTextOrTheUsersOwn) {
    struct Case {
        const char *own; // the user's own SQL text, or null: the pages'
        std::set<std::string> found;
    } cases[] = {
        {nullptr, {"O'Brien"}},
        {"SELECT * FROM \"cust.dbf\"\r\nWHERE PAID > 20", {"O'Brien", "Cy"}},
        {"PAID > 20 AND \"cust.dbf\".NAME <> 'Cy'", {"O'Brien"}},
    };
    for (const Case &c : cases) {
        AFindAssistantSheet *sheet = Open(true);
        sheet->SetFindKind(kFindKindSql);
        TownIs(sheet->ConditionPages()[0], "York");
        if (c.own) {
            sheet->sqlPage()->SetSqlText(c.own);
            sheet->sqlPage()->edited = true;
        }
        sheet->UpdateButtons();
        EXPECT_EQ(Enabled(kFindRebuildSql), c.own != nullptr);
        g_performedFinds.clear();
        SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_EQ(sheet->ended, 1u) << (c.own ? c.own : "pages");
        ASSERT_EQ(g_performedFinds.size(), 1u);
        ASSERT_NE(g_performedFinds[0], nullptr);
        EXPECT_EQ(FoundCustomers(std::exchange(g_performedFinds[0], nullptr)), c.found) << (c.own ? c.own : "pages");
    }
}

TEST_F(FindAssistantTest, TheCurrentFindsNameOrAnUnknownNameOpensAnEmptySheet) {
    for (const std::string &name : {LoadTextString(kCurrentFindNameString), std::string("Nobody")}) {
        AFindAssistantSheet *sheet = Open(false, name.c_str());
        EXPECT_EQ(sheet->Kind(), kFindKindConditions) << name;
        ASSERT_EQ(sheet->ConditionPages().size(), 1u) << name;
        EXPECT_FALSE(sheet->ConditionPages()[0]->IsComplete()) << name;
        EXPECT_EQ(sheet->namePage()->GetFindName(), "") << name;
    }
}

TEST_F(FindAssistantTest, TheAllRecordsKindPerformsEvenWithoutPerformingAtOnce) {
    AFindAssistantSheet *sheet = Open(false);
    sheet->SetFindKind(kFindKindAll);
    ASSERT_EQ(sheet->PageCount(), 1);
    const uint16_t before = JoinFindCount(join_);
    SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(sheet->ended, 1u);
    EXPECT_EQ(g_performed, std::vector<uint16_t>{0});
    for (uint16_t k = before + 1; k <= JoinFindCount(join_); ++k)
        EXPECT_EQ(JoinStoredFind(join_, k)->useCount, 0) << "the new find is not kept";
}

TEST_F(FindAssistantTest, KeyBuildersStoreTheDuplicatesKindOverTheChosenFields) {
    struct Case {
        int32_t builder; // 0 duplicates, 1 all but first, 2 one of each
        std::vector<FieldID> fields;
        bool made;
        uint16_t kind;
    } cases[] = {
        {0, {kTown}, true, kDuplicatesAll},
        {1, {kTown, kName}, true, kDuplicatesAllButFirst},
        {2, {kPaid}, true, kDuplicatesFirstOnly},
        {0, {}, false, kDuplicatesNone},
    };
    for (const Case &c : cases) {
        StoredFind find;
        const bool made = c.builder == 2 ? FillFindFromDistinctKey(join_, &find, c.fields)
                                         : FillFindFromKey(join_, &find, c.fields, c.builder == 1);
        EXPECT_EQ(made, c.made) << c.builder;
        EXPECT_EQ(find.duplicatesKind, c.kind) << c.builder;
        for (size_t k = 0; k < c.fields.size(); ++k)
            EXPECT_EQ(KeyPartField(find.duplicatesKey, uint32_t(k)), c.fields[k]) << c.builder;
        if (made) {
            EXPECT_EQ(find.mainTable, 1);
        }
        FreeStoredFindParts(&find);
    }
}

} // namespace find_assistant_test
