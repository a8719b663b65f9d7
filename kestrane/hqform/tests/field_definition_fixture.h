// What the field-definition tests share: a table of goods (NAME text 20,
// PRICE number 8.2, NOTE memo) in a document join, the program's language
// module, message boxes recorded and answered from a queue, and helpers
// that act on the dialog in front as its grid would tell it.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "kestrane/chrome/menu_list.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/query/tests/locale_tables.h"
#include "kestrane/dialogs/tab_box.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/hqform/field_definition.h"
#include "kestrane/shell/appstate.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace fielddef_test {

// Answers of the message boxes to come (IDOK when none is queued).
inline std::deque<int> &Answers() {
    static std::deque<int> answers;
    return answers;
}

inline int AnsweringBox(HWND, const char *text, const char *, UINT) {
    Boxes().push_back(text ? text : "");
    if (Answers().empty())
        return IDOK;
    const int answer = Answers().front();
    Answers().pop_front();
    return answer;
}

class FieldDefinitionTest : public query_test::LocaleTablesTest {
  protected:
    // The library, the program's language module and the dialogs' classes;
    // withMemory loads the in-memory test driver too.
    void StartDialogs(bool withMemory) {
        ASSERT_NO_FATAL_FAILURE(StartWithLocale(true, withMemory));
        MessageHooks().messageBox = AnsweringBox;
        Answers().clear();
        ASSERT_TRUE(RegisterTabBoxClass(HINSTANCE()));
        JoinSetFieldOptionReleaser(ReleaseFieldOptionRecords);
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartDialogs(false));
        ASSERT_NO_FATAL_FAILURE(
            Create("goods.dbf",
                   {structure_test::Column("NAME", kFieldText, 20), structure_test::Column("PRICE", kFieldNumber, 8, 2),
                    structure_test::Column("NOTE", kFieldMemo, 10)},
                   {{{"NAME", "Tea"}, {"PRICE", "3.5"}}}));
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(AddTable("goods.dbf"), 1);
    }
    void TearDown() override {
        if (clone_)
            JoinFree(clone_, 1);
        Answers().clear();
        StopWithLocale();
        JoinSetFieldOptionReleaser(nullptr);
        // The dialog's idle steps build the program's menu lists; they go
        // here, whichever test of the run comes next.
        ExitMenuSystem();
    }
    // The dialog over a clone of the join at field (0: none): the field it
    // ended at, 0 when cancelled. The clone stays in clone_.
    FieldID RunExisting(FieldID field = 0) {
        clone_ = JoinClone(join_, 1, 0);
        EXPECT_NE(clone_, nullptr);
        field_ = field;
        return RunFieldDefinitionDialogOn(clone_, &field_, 1, 0, join_, 0, nullptr, &moved_);
    }
    // Applies the clone (freed) to the join.
    int32_t Apply() {
        const int32_t failures = ApplyFieldDefinitions(join_, clone_, moved_);
        clone_ = nullptr;
        return failures;
    }

    AJoin *clone_ = nullptr;
    FieldID field_ = 0;
    std::vector<std::pair<FieldID, FieldID>> moved_;
};

inline HWND Dialog() { return testkit::ActiveDialog(); }
inline AFieldDefinitionDialog *DialogObject() {
    return dynamic_cast<AFieldDefinitionDialog *>(BoundDialogObject(Dialog()));
}
inline HWND GridOf() { return GetDlgItem(Dialog(), kDefGrid); }
inline LRESULT G(UINT message, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(GridOf(), message, w, l); }
inline std::string CellText(int32_t column, int32_t row) {
    std::string text;
    G(kGwGetText, GridMakeLong(column, row), LPARAM(&text));
    return text;
}
inline int32_t Rows() { return int32_t(G(kGwCount, 0)); }
inline int32_t RowOf(const char *name) {
    for (int32_t r = 0; r < Rows(); ++r)
        if (CellText(kColName, r) == name)
            return r;
    return -1;
}
// The grid moved its current cell: the dialog hears of it.
inline void MoveTo(int32_t column, int32_t row) {
    G(kGwRow, WPARAM(row), 1);
    G(kGwColumn, WPARAM(column), 1);
    SendMessageA(Dialog(), kGwnCellMoved, WPARAM(GridOf().Value()), LPARAM(GridMakeLong(column, row)));
}
// An edit of the current row's cell, as the grid reports it.
inline void Edit(int32_t column, const char *text) {
    G(kGwColumn, WPARAM(column), 1);
    SendMessageA(Dialog(), kGwnEditChanged, WPARAM(GridOf().Value()), 0);
    G(kGwSetText, 0, LPARAM(text));
    SendMessageA(Dialog(), kGwnEditLostFocus, WPARAM(GridOf().Value()), 0);
}
// Chooses a type in the type list of the current row.
inline void ChooseType(const char *name) {
    HWND types = DialogObject()->typeList;
    const LRESULT at = SendMessageA(types, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name));
    ASSERT_GE(at, 0) << name;
    SendMessageA(types, CB_SETCURSEL, WPARAM(at), 0);
    SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(kDefTypes, CBN_SELCHANGE), LPARAM(types.Value()));
}
inline void Press(int id) {
    SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(Dialog(), id).Value()));
}

} // namespace fielddef_test
