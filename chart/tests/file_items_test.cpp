// Chart items from a data file: the preview's planes filled from the
// readers' cells and from the dBASE fixture, range records of selections,
// the items of the dialog's kinds and the orientation the marked ranges
// suggest.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chart/core/object_types.h"
#include "chart/core/upper_hooks.h"
#include "chart/data/data_kinds.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_state.h"
#include "chart/data/error_queue.h"
#include "chart/data/file_dialog.h"
#include "chart/data/file_items.h"
#include "chart/data/link_manager.h"
#include "chart/tests/engine_fixture.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace {

class FileItems : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        chDataKindsInit();
        chErrorDrop(0);
        state = std::make_unique<FilePreviewState>();
        chPreviewReset(state.get());
    }
    void TearDown() override {
        fv_free_planes(state.get());
        EngineParts::TearDown();
    }
    std::string Text(int plane, uint16_t column, uint16_t row) {
        char text[256] = "";
        chSheetGetGridText(state->planes[plane - 1].sheet, column, row, text, sizeof text);
        return text;
    }
    std::unique_ptr<FilePreviewState> state;
};

// Cells of three kinds over two planes: the planes and their used extents
// grow, a row past the preview's last is dropped, the no-number value is
// not stored and the end of the data stops.
TEST_F(FileItems, DeliveredCellsFillThePlanes) {
    const double number = 2.5, none = CHT_NO_NUMBER;
    const int16_t integer = 7;
    const ImportCell cells[] = {
        {0, 0, 0, {}, CHT_IMPORT_TEXT, 1, "Name"},        {1, 4, 0, {}, CHT_IMPORT_NUMBER, 2, &number},
        {2, 1, 1, {}, CHT_IMPORT_INTEGER, 3, &integer},   {3, 2, 1, {}, CHT_IMPORT_NUMBER, 4, &none},
        {0, 16000, 0, {}, CHT_IMPORT_TEXT, 5, "too far"}, {5, 5, 3, {}, CHT_IMPORT_END, 6, nullptr},
    };
    for (const ImportCell &cell : cells)
        EXPECT_EQ(fv_store_read_cell(state.get(), &cell), 0);
    EXPECT_EQ(state->plane_count, 2);
    EXPECT_EQ(state->planes[0].used_columns, 2);
    EXPECT_EQ(state->planes[0].used_rows, 5); // the row past the last left no mark
    EXPECT_EQ(state->planes[1].used_columns, 4);
    EXPECT_EQ(state->planes[1].used_rows, 3);
    EXPECT_EQ(Text(1, 1, 1), "Name");
    EXPECT_EQ(Text(1, 2, 5), "2.5");
    EXPECT_EQ(Text(2, 3, 2), "7");
    EXPECT_EQ(chSheetGetGridType(state->planes[1].sheet, 4, 3), CHT_CELL_EMPTY);
}

// The dBASE fixture read for the preview: one plane of its three columns
// and four rows (the deleted record's row empty), the view at the start.
TEST_F(FileItems, TheDbaseFixtureFillsOnePlane) {
    const std::string path = std::string(KESTRANE_CHART_TEST_DATA) + "/paid.dbf";
    DataFileHandle *file = nullptr;
    ASSERT_EQ(chDataFileOpen("dBASE table", path.c_str(), &file), 0);
    state->origin = {3, 9, 1};
    ASSERT_EQ(fv_read_preview(state.get(), file), 0);
    chDataFileClose(file);
    EXPECT_EQ(state->origin.row, 1);
    EXPECT_EQ(state->plane_count, 1);
    EXPECT_EQ(state->planes[0].used_columns, 3);
    EXPECT_EQ(state->planes[0].used_rows, 4);
    EXPECT_EQ(Text(1, 1, 1), "Ann");
    EXPECT_EQ(Text(1, 2, 1), "12.50");
    EXPECT_EQ(Text(1, 1, 2), "");
    EXPECT_EQ(Text(1, 3, 4), "03/15/96");
}

// A whole column or row of the grid is cut to the plane's used extent;
// corners come ordered and 0-based.
TEST_F(FileItems, RangeRecordsOfSelections) {
    state->planes[0] = {nullptr, 3, 4};
    state->plane_count = 1;
    struct Case {
        ChtGridPoint anchor, end;
        CellRange want;
    };
    const Case cases[] = {
        {{3, 4, 1}, {1, 2, 1}, {0, 2, 1, 3, 0, 0}},
        {{2, 1, 1}, {2, 16000, 1}, {1, 1, 0, 3, 0, 0}},
        {{1, 3, 1}, {256, 3, 1}, {0, 2, 2, 2, 0, 0}},
    };
    for (const Case &c : cases) {
        state->anchor = c.anchor;
        state->end = c.end;
        const CellRange r = fv_selection_range(state.get());
        EXPECT_EQ(r.first_column, c.want.first_column);
        EXPECT_EQ(r.last_column, c.want.last_column);
        EXPECT_EQ(r.first_row, c.want.first_row);
        EXPECT_EQ(r.last_row, c.want.last_row);
        EXPECT_EQ(r.first_sheet, c.want.first_sheet);
        EXPECT_EQ(r.last_sheet, c.want.last_sheet);
    }
}

TEST(FileItemKinds, TheItemOfEachKindAndMember) {
    struct Case {
        int32_t kind, member;
        uint32_t item;
    };
    const Case cases[] = {
        {0, 0, 226}, {0, 1, 1},   {0, 30, 30}, {0, 31, 0},  {1, 0, 224}, {1, 10, 130}, {2, 0, 223},
        {2, 3, 213}, {2, 4, 0},   {3, 1, 232}, {4, 0, 233}, {4, 1, 0},   {5, 0, 235},  {6, 1, 240},
        {7, 0, 214}, {7, 1, 214}, {7, 3, 216}, {8, 0, 219}, {8, 30, 60}, {9, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fv_item_of(c.kind, c.member), c.item) << c.kind << "/" << c.member;
}

// The orientation from the marked names (range 1) and labels (range 2):
// labels across or names down give series in rows (1), labels down or
// names across series in columns (0), otherwise the sheet decides.
TEST_F(FileItems, TheMarkedRangesSuggestTheOrientation) {
    const FilePreviewRange unset{{-1, 0, 0}, {-1, 0, 0}};
    const FilePreviewRange down{{1, 2, 1}, {1, 5, 1}}, across{{2, 1, 1}, {4, 1, 1}}, block{{2, 2, 1}, {3, 3, 1}};
    struct Case {
        const char *name;
        FilePreviewRange names, labels;
        int32_t sheet_bit;
        int32_t want;
    };
    const Case cases[] = {
        {"labels across", unset, across, 1, 1}, {"names down", down, unset, 1, 1},
        {"labels down", unset, down, 0, 0},     {"names across", across, unset, 0, 0},
        {"both down", down, down, 1, 0},        {"both down, other sheet", down, down, 0, 1},
        {"blocks", block, block, 1, 0},         {"none", unset, unset, 0, 1},
    };
    for (const Case &c : cases) {
        state->ranges[0] = c.names;
        state->ranges[1] = c.labels;
        EXPECT_EQ(fv_orientation(state.get(), c.sheet_bit), c.want) << c.name;
    }
}

// Ranges of the dBASE fixture assigned to a working sheet: each column of
// the data a series, each row of the names a name, the labels one item;
// every item linked to its part of the file, the group to the whole, the
// members left over unlinked and emptied; a typed range without "!" is a
// range of the open file.
class FileAssign : public FileItems {
  protected:
    FileAssign() { files.sheet_reader = true; } // it writes the range texts
    void SetUp() override {
        FileItems::SetUp();
        const std::string path = std::string(KESTRANE_CHART_TEST_DATA) + "/paid.dbf";
        ASSERT_EQ(chDataFileOpen("dBASE table", path.c_str(), &state->file), 0);
        ASSERT_EQ(fv_read_preview(state.get(), state->file), 0);
        ASSERT_EQ(chSheetCreate(&state->working_sheet), 1);
        links = chLinkListCreate(nullptr, nullptr);
        ASSERT_NE(links, nullptr);
        state->working_sheet->links = links;
    }
    void TearDown() override {
        state->working_sheet->links = nullptr;
        chLinkListFree(links);
        chSheetRelease(state->working_sheet);
        chDataFileClose(state->file);
        FileItems::TearDown();
    }
    std::string Cell(uint32_t item, uint32_t point) {
        char text[256] = "";
        chSheetGetCellText(state->working_sheet, item, point, text, sizeof text, 1);
        return text;
    }
    // The range part of an item's link ("" without one).
    std::string LinkRange(uint32_t item) {
        ChtLink *link = chLinkFind(links, item);
        return link && link->item ? link->item : "";
    }
    ChtLinkList *links = nullptr;
};

TEST_F(FileAssign, RangesBecomeLinkedItems) {
    chSheetSetCellText(state->working_sheet, 3, 1, "old", 1);
    chLinkAdd(links, 3, "old.dbf!A1..A2", CHT_LINK_FORMAT_CHART, CHT_LINK_AUTOMATIC, nullptr);
    fv_assign_group(state.get(), {3, 4, 1}, {2, 1, 1}, nullptr, 226, 1, 1, 1, 30, 16000);
    EXPECT_EQ(Cell(1, 1), "12.50");
    EXPECT_EQ(Cell(1, 3), "100.00");
    EXPECT_EQ(Cell(1, 4), "0.25");
    EXPECT_EQ(Cell(2, 4), "03/15/96");
    EXPECT_EQ(Cell(3, 1), ""); // a member left over
    EXPECT_EQ(LinkRange(3), "");
    EXPECT_NE(LinkRange(226), "");
    EXPECT_NE(LinkRange(1), "");
    EXPECT_NE(LinkRange(1), LinkRange(2));
    ChtLink *group = chLinkFind(links, 226);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(std::string(group->server->topic).find("paid.dbf"), std::string::npos);

    // The names: one row each, at most as many as asked for.
    fv_assign_group(state.get(), {1, 1, 1}, {1, 4, 1}, nullptr, 224, 0, 121, 1, 3, 1);
    EXPECT_EQ(Cell(121, 0), "Ann");
    EXPECT_EQ(Cell(123, 0), "Cy  x");
    EXPECT_EQ(LinkRange(124), "");

    // The labels from a typed range of the open file.
    fv_assign_group(state.get(), {1, 1, 1}, {1, 4, 1}, "A1..A4", 225, 1, 233, 1, 1, 16000);
    EXPECT_EQ(Cell(233, 4), "Dee");
    ChtLink *labels = chLinkFind(links, 225);
    ASSERT_NE(labels, nullptr);
    EXPECT_NE(std::string(labels->server->topic).find("paid.dbf"), std::string::npos);

    // Corners without a plane assign nothing and empty the members.
    fv_assign_group(state.get(), {1, 1, 0}, {1, 4, 0}, nullptr, 225, 1, 233, 1, 1, 16000);
    EXPECT_EQ(chLinkFind(links, 225), nullptr);
    EXPECT_EQ(Cell(233, 4), "");
}

// The dialog's two lists and the assignment they choose: each kind takes
// its items, marks its range and moves the request's flags (not while the
// dialog's sign bit is set); the lists show the kinds and their members.
class FileAssignDialog : public FileAssign {
  protected:
    void SetUp() override {
        FileAssign::SetUp();
        dialog = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, HWND(), HMENU(), HINSTANCE(),
                                 nullptr);
        ASSERT_TRUE(bool(dialog));
        CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, dialog, HMENU::FromValue(1132),
                        HINSTANCE(), nullptr);
        CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 100, 100, 100, dialog, HMENU::FromValue(1133), HINSTANCE(),
                        nullptr);
        state->request = &request;
        fv_fill_kind_list(dialog, state.get());
    }
    void TearDown() override {
        DestroyWindow(dialog);
        FileAssign::TearDown();
    }
    void Choose(int kind, int member) {
        SendDlgItemMessageA(dialog, 1132, CB_SETCURSEL, WPARAM(kind), 0);
        fv_fill_member_list(dialog, state.get(), kind);
        SendDlgItemMessageA(dialog, 1133, LB_SETCURSEL, WPARAM(member), 0);
    }
    std::string ListText(int id, int index, bool combo) {
        char text[256] = "";
        SendDlgItemMessageA(dialog, id, combo ? CB_GETLBTEXT : LB_GETTEXT, WPARAM(index),
                            reinterpret_cast<LPARAM>(text));
        return text;
    }
    HWND dialog;
    ChtDataRequest request{};
};

TEST_F(FileAssignDialog, TheListsShowTheKindsAndTheirMembers) {
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1132, CB_GETCOUNT, 0, 0), 9);
    EXPECT_EQ(ListText(1132, 0, true), "Series Data");
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1133, LB_GETCOUNT, 0, 0), 31);
    EXPECT_EQ(ListText(1133, 30, false), "Series 30");
    fv_fill_member_list(dialog, state.get(), 2);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1133, LB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(ListText(1133, 0, false), "Title Line 1");
    fv_fill_member_list(dialog, state.get(), 4);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1133, LB_GETCOUNT, 0, 0), 1);
}

// The objects the assignment shows, as (value, type, index, item).
std::vector<std::array<int32_t, 4>> g_shown;
void RecordShown(int32_t value, intptr_t, int32_t type, int32_t index, int32_t item) {
    g_shown.push_back({value, type, index, item});
}

TEST_F(FileAssignDialog, EachKindTakesItsItems) {
    g_shown.clear();
    chUpperHooks().set_visible = &RecordShown;
    struct Case {
        const char *name;
        int kind, member;
        ChtGridPoint anchor, end;
        uint32_t item, point;
        const char *text;
        int marked; // the marked range index, or -1
        uint32_t flags_after;
    };
    const Case cases[] = {
        {"series data", 0, 0, {2, 1, 1}, {3, 4, 1}, 2, 4, "03/15/96", 2, 0xFFFF},
        {"series names", 1, 0, {1, 1, 1}, {1, 4, 1}, 123, 0, "Cy  x", 0, (0xFFFFu & ~(1u << 10)) | (1u << 26)},
        {"one name", 1, 2, {1, 4, 1}, {1, 4, 1}, 122, 0, "Dee", -1, 0xFFFFu & ~(1u << 10)},
        {"category labels", 4, 0, {1, 1, 1}, {1, 4, 1}, 233, 3, "Cy  x", 1, (0xFFFFu & ~(1u << 11)) | (1u << 27)},
        {"an axis title", 3, 0, {2, 1, 1}, {2, 1, 1}, 231, 1, "12.50", -1, 0xFFFFu & ~0x1000u},
        {"text lines", 7, 0, {1, 1, 1}, {1, 4, 1}, 216, 1, "Cy  x", -1, (0xFFFFu & ~(1u << 9)) | (1u << 20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        request.flags = 0xFFFF;
        state->anchor = c.anchor;
        state->end = c.end;
        for (FilePreviewRange &r : state->ranges)
            r = {{-1, 0, 0}, {-1, 0, 0}};
        Choose(c.kind, c.member);
        fv_assign(dialog, state.get());
        EXPECT_EQ(Cell(c.item, c.point), c.text);
        EXPECT_NE(LinkRange(c.item), "");
        EXPECT_EQ(request.flags, c.flags_after);
        // Only text lines show an object: the note.
        std::vector<std::array<int32_t, 4>> expected;
        if (c.kind == 7)
            expected.push_back({1, ChtObjNote, 0, 0});
        EXPECT_EQ(g_shown, expected);
        g_shown.clear();
        if (c.marked >= 0) {
            EXPECT_EQ(state->ranges[c.marked].first.column, c.anchor.column);
            EXPECT_EQ(state->ranges[c.marked].second.row, c.end.row);
        }
    }
    // The sign bit leaves the request alone; second series data reset.
    state->flags = 0x80000000u;
    request.flags = 0xFFFF;
    request.series_reset_mask = 7;
    state->anchor = {2, 1, 1};
    state->end = {2, 4, 1};
    Choose(8, 0);
    fv_assign(dialog, state.get());
    EXPECT_EQ(request.flags, 0xFFFFu);
    EXPECT_EQ(request.series_reset_mask, 0u);
    EXPECT_EQ(request.series_changed_mask, 0x3FFFFFFFu);
    EXPECT_EQ(Cell(31, 1), "12.50");
    // Nor do text lines show the note then.
    state->end = {2, 3, 1};
    Choose(7, 0);
    fv_assign(dialog, state.get());
    EXPECT_EQ(Cell(216, 1), "100.00");
    EXPECT_TRUE(g_shown.empty());
    // One series without a typed range loses its link and its cells.
    Choose(0, 1);
    fv_assign(dialog, state.get());
    EXPECT_EQ(LinkRange(1), "");
    EXPECT_EQ(Cell(1, 1), "");
}

} // namespace

namespace {

// The dialog's state at its defaults; the open-file dialog chooses a file
// (the filter of the current file's extension first), the sixth filter
// opens any file as text lines, a file that cannot be opened is reported
// and forgotten.
class FileDialogState : public charttest::EngineParts {
  protected:
    FileDialogState() { files.sheet_reader = true; }
    void SetUp() override {
        EngineParts::SetUp();
        chDataKindsInit();
        chErrorDrop(0);
        state = fv_create_state(0);
        ASSERT_NE(state, nullptr);
    }
    void TearDown() override {
        testkit::ClearResponses();
        fv_release_state(state);
        EngineParts::TearDown();
    }
    FilePreviewState *state = nullptr;
};

TEST_F(FileDialogState, ChoosesAndOpensTheFile) {
    EXPECT_STREQ(state->filter_extensions[2], "dbf");
    EXPECT_EQ(state->filter_index, -1);
    EXPECT_EQ(state->chart_preview, 1);
    EXPECT_EQ(state->parts_mode, 1);
    const std::string dbf = std::string(KESTRANE_CHART_TEST_DATA) + "/paid.dbf";
    std::snprintf(state->file_name, sizeof state->file_name, "old.DBF");
    testkit::Respond("the dBASE file", [&] { testkit::ChooseFile(dbf); });
    ASSERT_EQ(fv_choose_file(HWND(), state), 0);
    EXPECT_EQ(std::string(state->file_name), dbf);
    EXPECT_EQ(state->filter_index, 2); // the filter of ".DBF"
    ASSERT_EQ(fv_open_file(state), 0);
    EXPECT_EQ(state->file->kind, CHT_DATAKIND_DBASE);

    // A text file of numbers: read as numbers, or as lines by the sixth
    // filter.
    std::snprintf(state->file_name, sizeof state->file_name, "%s/numbers.txt", KESTRANE_CHART_TEST_DATA);
    state->filter_index = 4;
    ASSERT_EQ(fv_open_file(state), 0);
    EXPECT_EQ(state->file->kind, CHT_DATAKIND_NUMBER_TEXT);
    state->filter_index = 5;
    ASSERT_EQ(fv_open_file(state), 0);
    EXPECT_EQ(state->file->kind, CHT_DATAKIND_LINE_TEXT);

    testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(fv_choose_file(HWND(), state), 1);

    // A file that cannot be found, and a binary file taken as text lines
    // (the sixth filter): each error shown at once, the file given up.
    const struct {
        std::string name;
        int filter;
        const char *message;
    } failing[] = {
        {std::string(KESTRANE_CHART_TEST_DATA) + "/missing.dbf", 2, "cannot be found"},
        {std::string(KESTRANE_CHART_TEST_DATA) + "/binary.bin", 5, "not a kind of data file"},
    };
    for (const auto &f : failing) {
        SCOPED_TRACE(f.name);
        std::snprintf(state->file_name, sizeof state->file_name, "%s", f.name.c_str());
        state->filter_index = f.filter;
        std::string shown;
        testkit::Respond("the error", [&] {
            shown = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(fv_open_file(state), 1);
        EXPECT_EQ(state->file, nullptr);
        EXPECT_STREQ(state->file_name, "");
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_NE(shown.find(f.message), std::string::npos) << shown;
    }
}

} // namespace

namespace {

// The file of the chart's first file link is taken without asking (read
// again only when it is another file); without a link the open-file dialog
// asks.
TEST_F(FileDialogState, TheLinkedFileIsTakenFirst) {
    const std::string dbf = std::string(KESTRANE_CHART_TEST_DATA) + "/paid.dbf";
    ChtLinkList *links = chLinkListCreate(nullptr, nullptr);
    ASSERT_NE(links, nullptr);
    ASSERT_NE(chLinkAdd(links, 224, (dbf + "!A1..A4").c_str(), CHT_LINK_FORMAT_CHART, CHT_LINK_AUTOMATIC, nullptr),
              nullptr);
    ASSERT_EQ(fv_find_file(HWND(), state, links), 0);
    EXPECT_EQ(std::string(state->file_name), dbf);
    EXPECT_EQ(state->reread, 1);
    ASSERT_NE(state->file, nullptr);
    EXPECT_EQ(state->file->kind, CHT_DATAKIND_DBASE);
    state->reread = 0;
    ASSERT_EQ(fv_find_file(HWND(), state, links), 0); // the same file kept
    EXPECT_EQ(state->reread, 0);
    chLinkListFree(links);

    const std::string numbers = std::string(KESTRANE_CHART_TEST_DATA) + "/numbers.txt";
    testkit::Respond("another file", [&] { testkit::ChooseFile(numbers); });
    ASSERT_EQ(fv_find_file(HWND(), state, nullptr), 0);
    EXPECT_EQ(std::string(state->file_name), numbers);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

} // namespace
