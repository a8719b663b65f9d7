// What the condition-page tests share: the test sheet over a small table
// of customers (NAME, TOWN, PAID, NOTES) in a document join that is the
// current join, a work join over the same file for query pages, and the
// gestures of a page (choosing a field and an operator, typing into the
// value grid, Tab inside it).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dialogs/tab_box.h"
#include "kestrane/query/condition_page.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/query/tests/data/test_sheet_ids.h"
#include "kestrane/query/tests/locale_tables.h"
#include "kestrane/query/value_grid.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/base/byteio.h"
#include "platform/res/resource.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/find.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/sql.h"
#include "zvsqry01/xapi.h"

namespace condition_sheet {

using structure_test::Column;

constexpr UINT kDialogResource = 5;

// A dialog window of the test program's own templates, bound to object.
inline HWND CreateFromTestTemplate(int id, HWND parent, DLGPROC procedure, BaseDialog *object) {
    HRSRC found = FindResourceA(HINSTANCE(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(kDialogResource));
    HGLOBAL loaded = found ? LoadResource(HINSTANCE(), found) : HGLOBAL();
    auto *data = static_cast<LPCDLGTEMPLATEA>(loaded ? LockResource(loaded) : nullptr);
    return data ? CreateDialogIndirectParamA(HINSTANCE(), data, parent, procedure, LPARAM(object)) : HWND();
}

struct RecordingSink : FindConditionSink {
    std::vector<std::string> calls; // "new request" or a condition text
    std::vector<FieldID> fields;    // the field of each condition
    void NewRequest() override { calls.push_back("new request"); }
    void SetCondition(FieldID field, const std::string &text) override {
        calls.push_back(text);
        fields.push_back(field);
    }
};

inline int32_t CollectFoundRecord(const uint8_t *recordRef, const uint8_t **key, void *found) {
    static_cast<std::set<uint32_t> *>(found)->insert(kst::LoadLE32(recordRef));
    *key = recordRef;
    return 0;
}

class ConditionSheetTest : public query_test::LocaleTablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithLocale(false, false, true));
        ASSERT_TRUE(RegisterTabBoxClass(HINSTANCE()));
        ASSERT_NO_FATAL_FAILURE(Create("cust.dbf",
                                       {Column("NAME", kFieldText, 20), Column("TOWN", kFieldText, 20),
                                        Column("PAID", kFieldNumber, 8), Column("NOTES", kFieldMemo, 10)},
                                       {{{"NAME", "Ada"}, {"TOWN", "Leeds"}, {"PAID", "10"}},
                                        {{"NAME", "O'Brien"}, {"TOWN", "York"}, {"PAID", "25"}},
                                        {{"NAME", "Cy"}, {"TOWN", "Hull"}, {"PAID", "40"}}}));
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(AddTable("cust.dbf"), 1);
        AppState().currentJoin = join_;
        sheet_ = std::make_unique<APageListSheet>(IDD_TEST_SHEET, PageListSheetProc, HWND());
        ASSERT_TRUE(CreateFromTestTemplate(IDD_TEST_SHEET, HWND(), PageListSheetProc, sheet_.get()));
        ShowWindow(sheet_->window, SW_SHOW);
    }
    void TearDown() override {
        pages_.clear();
        sheet_->DestroyWindow();
        sheet_.reset();
        if (work_) {
            AJoin *workJoin = work_->join;
            work_.reset();
            JoinFree(workJoin, 1);
        }
        AppState().currentJoin = nullptr;
        StopWithLocale();
    }

    template <class Page> Page *Add(AWorkJoin *query) {
        auto page = std::make_unique<Page>(sheet_.get(), query, int32_t(pages_.size() + 1));
        Page *raw = page.get();
        EXPECT_TRUE(raw->window);
        sheet_->AddPage(raw);
        pages_.push_back(std::move(page));
        sheet_->SelectPage(sheet_->PageCount() - 1);
        return raw;
    }
    // A work join holding the customers, as the tables page leaves it.
    AWorkJoin *Work() {
        work_ = std::make_unique<AWorkJoin>();
        const TableID id = JoinAddTableDefinition(work_->join, Path("cust.dbf").c_str(), "CUSTOMERS", driver_,
                                                  structure_test::kKindDbase, nullptr, 0);
        EXPECT_EQ(JoinOpenTable(work_->join, id, 0, nullptr), 0);
        work_->AddTableEntry(JoinGetTable(work_->join, id));
        return work_.get();
    }
    // The rows of an open table, in order: the text columns' values (""
    // for other types).
    static std::vector<std::vector<std::string>> TableRows(TableHandle *t) {
        std::vector<std::vector<std::string>> rows;
        int32_t n = 0;
        FieldDescriptor *fields = nullptr;
        uint32_t rid = 0;
        EXPECT_EQ(XFieldList(t, &n, &fields), 0);
        XRecIdSize(t, &rid);
        std::vector<uint8_t> batch(1 << 14), last(std::max<uint32_t>(rid, 1));
        for (bool first = true;; first = false) {
            int32_t got = 8;
            const int32_t read =
                first ? XReadFirst(t, 0, &got, uint32_t(batch.size()), batch.data())
                      : XReadNext(t, 0, nullptr, last.data(), &got, uint32_t(batch.size()), batch.data());
            if (read != 0 || got <= 0)
                break;
            size_t at = 0;
            for (int32_t r = 0; r < got; ++r) {
                uint8_t *record = batch.data() + at;
                std::memcpy(last.data(), RecordBufferRecordId(record, uint32_t(n)), rid);
                std::vector<std::string> row;
                for (int32_t f = 0; f < n; ++f) {
                    const void *v = fields[f].type == kFieldText ? DataBuffGetValuePtr(&fields[f], record) : nullptr;
                    row.push_back(v ? static_cast<const char *>(v) : "");
                }
                rows.push_back(std::move(row));
                at += kst::LoadLE32(record);
            }
        }
        return rows;
    }
    // Selects the named fields of a chooser page's available list alone and
    // presses Add.
    static void Choose(HWND page, const std::vector<std::string> &names) {
        HWND list = GetDlgItem(page, kPageChooserAvailable);
        SendMessageA(list, LB_SETSEL, FALSE, -1);
        for (const std::string &name : names) {
            const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
            ASSERT_GE(at, 0) << name;
            SendMessageA(list, LB_SETSEL, TRUE, at);
        }
        Command(page, kPageChooserAdd, BN_CLICKED);
    }
    // The rows an SQL statement gives over the sample's driver, in order:
    // the text columns' values ("" for other types); {{"error N"}} when the
    // statement fails.
    std::vector<std::vector<std::string>> SqlRows(const std::string &sql) {
        TableHandle *t = nullptr;
        OpenOptions info{};
        const int32_t rc = SQLOpen(nullptr, driver_, sql.c_str(), &t, &info);
        if (rc != 0)
            return {{"error " + std::to_string(rc)}};
        std::vector<std::vector<std::string>> rows = TableRows(t);
        XCloseTable(t);
        return rows;
    }
    // The NAMEs of the customers a find block finds, run over the join as
    // the program runs finds (the records also go into a sort work area:
    // the strategies from indexes hand them out only there). Frees block.
    std::set<std::string> FoundCustomers(uint8_t *block) {
        std::set<uint32_t> found;
        FindExecution *execution = nullptr;
        int32_t area = 0;
        EXPECT_EQ(FndExecStart(&block, &execution, CollectFoundRecord, &found, 1, &area, nullptr, nullptr, nullptr,
                               nullptr, 1, join_),
                  0);
        int32_t n = 0;
        while (execution && FndExecMore(execution, CollectFoundRecord, &found, &n, 0, nullptr, join_) == 0) {
        }
        FndResultFree(execution);
        if (area) {
            CloseSort(area);
            dsortFree(area);
        }
        FndFree(block);
        static const char *const kNames[] = {"", "Ada", "O'Brien", "Cy"};
        std::set<std::string> names;
        for (uint32_t record : found)
            names.insert(record < 4 ? kNames[record] : "record " + std::to_string(record));
        return names;
    }
    static void Command(HWND page, int id, int code) {
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(page, id).Value()));
    }
    static void ChooseField(HWND page, const char *name) {
        HWND list = GetDlgItem(page, kConditionField);
        const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name));
        ASSERT_GE(at, 0) << name;
        SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
        Command(page, kConditionField, LBN_SELCHANGE);
    }
    static void ChooseOperator(HWND page, int32_t label) {
        HWND list = GetDlgItem(page, kConditionOperator);
        const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(LoadTextString(label).c_str()));
        ASSERT_GE(at, 0) << label;
        SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
        Command(page, kConditionOperator, LBN_SELCHANGE);
    }
    // Types text into a cell as the grid reports it (an editor still open
    // on the cell is closed first, so that it does not write over it).
    static void Type(AConditionPage *page, int32_t column, int32_t row, const char *text) {
        ValueGridEndEdit(page->currentGrid);
        ValueGridSetCell(page->currentGrid, column, row, text);
        SendMessageA(page->window, kValueGridChanged, WPARAM(page->currentGrid.Value()), 0);
    }
    static void Tab(AConditionPage *page, int32_t column, int32_t row, bool back = false) {
        SendMessageA(page->window, kValueGridNavigate, back ? kValueGridShift : 0,
                     LPARAM(uint32_t(uint16_t(column)) | uint32_t(uint16_t(row)) << 16));
    }
    static std::string Text(AConditionPage *page, int32_t kind) {
        auto *text = static_cast<char *>(page->GetText(kind));
        std::string out = text ? text : "<null>";
        page->FreeText(text);
        return out;
    }
    static std::vector<std::string> Operators(HWND page) {
        std::vector<std::string> out;
        HWND list = GetDlgItem(page, kConditionOperator);
        for (int i = 0; i < int(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i)
            out.push_back(GetItemText(list, i));
        return out;
    }

    std::unique_ptr<APageListSheet> sheet_;
    std::vector<std::unique_ptr<AConditionPage>> pages_;
    std::unique_ptr<AWorkJoin> work_;
};

} // namespace condition_sheet
