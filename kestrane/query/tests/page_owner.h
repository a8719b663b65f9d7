// What the option-page tests share: a table of goods in a join, and an
// owner for the pages: a visible dialog window that records the option
// texts and option-changed commands the pages send it, and answers a
// change as the field-definition dialog does (the row is then stored).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/query/tests/locale_tables.h"
#include "kestrane/query/formula_page.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/shell/appstate.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace page_test {

class TestOwner : public AOptionPageOwner {
  public:
    HWND OwnerWindow() override { return host; }
    FieldOptionState *PageOptionState() override { return &state; }
    HWND FieldGrid() override { return HWND(); }
    uint16_t *StateFlags() override { return &flags; }
    int32_t CurrentRowType() override { return rowType; }
    std::string DescribeValidation(const ValidationOption *option) override {
        return option ? "validation described" : "";
    }

    HWND host;
    FieldOptionState state{};
    uint16_t flags = 0;
    int32_t rowType = 145;
    std::vector<std::pair<int, std::string>> texts; // kind, text (null: "-")
    std::vector<int> changes;                       // option kinds reported changed
};

inline TestOwner *&CurrentOwner() {
    static TestOwner *owner = nullptr;
    return owner;
}

inline INT_PTR CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TestOwner *owner = CurrentOwner();
    if (!owner)
        return 0;
    if (message == FDM_SETOPTIONTEXT) {
        char *text = reinterpret_cast<char *>(lParam);
        owner->texts.emplace_back(int(wParam), text ? text : "-");
        FreeOptionText(text);
        SetWindowLongA(window, DWL_MSGRESULT, 1);
        return 1;
    }
    if (message == kMsgDeferredCommand && LOWORD(wParam) == kOptionChangedControl) {
        owner->changes.push_back(HIWORD(wParam));
        owner->state.edited = 1;
        owner->state.rowStored = 1;
        return 1;
    }
    return 0;
}

class PageTest : public query_test::LocaleTablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithLocale(false));
        ASSERT_NO_FATAL_FAILURE(
            Create("goods.dbf",
                   {structure_test::Column("NAME", kFieldText, 20), structure_test::Column("PRICE", kFieldNumber, 8, 2),
                    structure_test::Column("SOLD", kFieldDate, 8)},
                   {}));
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(AddTable("goods.dbf"), 1);
        CurrentOwner() = &owner_;
        owner_.host = CreateDialogParamA(AppState().languageModule, MAKEINTRESOURCEA(kFormulaDialogTemplate), HWND(),
                                         OwnerProc, 0);
        ASSERT_TRUE(owner_.host);
        owner_.state.dialog = owner_.host;
        owner_.state.join = join_;
        owner_.state.table = 1;
        owner_.state.rowStored = 1;
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        DestroyWindow(owner_.host);
        CurrentOwner() = nullptr;
        StopWithLocale();
    }

    TestOwner owner_;
};

inline void ClickItem(HWND page, int id) {
    RECT r{};
    GetClientRect(GetDlgItem(page, id), &r);
    testkit::Click(GetDlgItem(page, id), r.right / 2, r.bottom / 2);
    testkit::PumpUntilIdle();
}

inline void SetText(HWND page, int id, const char *text) {
    SetDlgItemTextA(page, id, text);
    testkit::PumpUntilIdle();
}

inline LRESULT Ask(HWND page, UINT message, LPARAM lParam = 0) { return SendMessageA(page, message, 0, lParam); }

} // namespace page_test
