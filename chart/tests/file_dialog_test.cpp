// The data-file dialog run on a data request: parts taken from the grid's
// selection become links of the chart's sheet on OK, Cancel leaves the
// sheet and its links as they were, a reopened dialog starts on the linked
// file with its ranges in the fields, an emptied field drops its link and
// mark, and too many series are reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "chart/data/data_kinds.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_dialog.h"
#include "chart/data/datawin_state.h"
#include "chart/data/error_queue.h"
#include "chart/data/file_dialog.h"
#include "chart/data/link_manager.h"
#include "chart/tests/engine_fixture.h"
#include "platform/testkit/golden.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace {

class FileDialogRun : public charttest::CurrentOwnDataChart {
  protected:
    FileDialogRun() { files.sheet_reader = true; }
    void SetUp() override {
        CurrentOwnDataChart::SetUp();
        chDataKindsInit();
        chErrorDrop(0);
        ASSERT_EQ(chRegisterPreviewGrid(), 0);
        request = dw_request_create();
        ASSERT_NE(request, nullptr);
        request->chart = chart;
        dbf = std::string(KESTRANE_CHART_TEST_DATA) + "/paid.dbf";
    }
    void TearDown() override {
        testkit::ClearResponses();
        fv_release();
        dw_request_free(request);
        CurrentOwnDataChart::TearDown();
    }
    ChtLinkList *Links() { return static_cast<ChtLinkList *>(request->sheet->links); }
    std::string LinkText(uint32_t item) {
        char text[256] = "";
        uint32_t size = sizeof text;
        if (!Links())
            return "";
        chLinkGetText(Links(), item, 1, text, &size);
        return text;
    }
    std::string Cell(uint32_t item, uint32_t index) {
        char text[256] = "";
        chSheetGetCellText(request->sheet, item, index, text, sizeof text, 1);
        return text;
    }
    // Selects a range in the open dialog's grid and presses a take button.
    static void Take(const char *range, int button) {
        FilePreviewState *s = fv_state();
        std::snprintf(s->reference, sizeof s->reference, "%s", range);
        SendDlgItemMessageA(testkit::ActiveDialog(), 1167, CHT_FP_SELECT_REFERENCE, 0, 0);
        // The click is queued input: run it before the next selection.
        Press(button);
    }
    // A button clicked and its click run at once.
    static void Press(int button) {
        testkit::PressButton(button);
        testkit::ControlText(button);
    }
    // Parts of the fixture taken: its first column as labels, its second
    // as the data, confirmed.
    void TakeLabelsAndData() {
        testkit::Respond("the file", [&] { testkit::ChooseFile(dbf); });
        testkit::Respond("the data-file dialog", [&] {
            Take("A1..A4", 1009);
            Take("B1..B4", 1010);
            fields = testkit::ControlText(1104);
            labels = testkit::ControlText(1103);
            marked_data = fv_state()->ranges[2];
            char text[256] = "";
            GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
            caption = text;
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(fv_start(request, HWND(), 0), 1);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    }

    ChtDataRequest *request = nullptr;
    std::string dbf, fields, labels, caption;
    FilePreviewRange marked_data{};
};

TEST_F(FileDialogRun, TakenPartsBecomeTheChartsLinksOnOk) {
    TakeLabelsAndData();
    EXPECT_EQ(fields, dbf + "!B1..B4");
    EXPECT_EQ(labels, dbf + "!A1..A4");
    EXPECT_EQ(caption, "Data File - paid.dbf");
    EXPECT_EQ(marked_data.first.column, 2);
    EXPECT_EQ(marked_data.second.row, 4);
    EXPECT_EQ(LinkText(226), dbf + "!B1..B4");
    EXPECT_EQ(LinkText(225), dbf + "!A1..A4");
    EXPECT_EQ(LinkText(1), dbf + "!B1..B4");
    EXPECT_EQ(Cell(1, 1), "12.50");
    EXPECT_EQ(Cell(1, 3), "100.00");
    EXPECT_EQ(Cell(233, 1), "Ann");
    EXPECT_EQ(fv_state()->file, nullptr); // closed with the dialog
    EXPECT_EQ(fv_state()->working_sheet, nullptr);
    EXPECT_EQ(dw_current_request(), nullptr);
}

// Reopened on a linked chart: no open-file dialog, the ranges in their
// fields; Cancel after emptying the data field changes nothing.
TEST_F(FileDialogRun, CancelKeepsTheSheetAndReopeningStartsOnTheLinkedFile) {
    TakeLabelsAndData();
    std::string reopened_data, reopened_labels;
    int32_t marked_after_empty = 0;
    bool data_link_gone = false;
    testkit::Respond("the data-file dialog again", [&] {
        reopened_data = testkit::ControlText(1104);
        reopened_labels = testkit::ControlText(1103);
        HWND dialog = testkit::ActiveDialog();
        SetDlgItemTextA(dialog, 1104, "");
        SendDlgItemMessageA(dialog, 1104, EM_SETMODIFY, TRUE, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1104, EN_KILLFOCUS), LPARAM(GetDlgItem(dialog, 1104).Value()));
        marked_after_empty = fv_state()->ranges[2].first.column;
        ChtLinkList *working = static_cast<ChtLinkList *>(fv_state()->working_sheet->links);
        data_link_gone = chLinkFind(working, 1) == nullptr && chLinkFind(working, 226) == nullptr;
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(fv_start(request, HWND(), 0), 2);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(reopened_data, dbf + "!B1..B4");
    EXPECT_EQ(reopened_labels, dbf + "!A1..A4");
    EXPECT_EQ(marked_after_empty, -1);
    EXPECT_TRUE(data_link_gone);
    EXPECT_EQ(LinkText(1), dbf + "!B1..B4");
    EXPECT_EQ(LinkText(226), dbf + "!B1..B4");
    EXPECT_EQ(Cell(1, 1), "12.50");
}

// A sheet already holding more than 30 series gets message 189 when data
// is taken; no file chosen ends at once with 1.
TEST_F(FileDialogRun, TooManySeriesAreReportedAndNoFileEndsAtOnce) {
    chSheetSetFlag(request->sheet, CHT_SQ_BIT0, 0); // series in rows
    chSheetSetGridNumber(request->sheet, 2, 40, 1);
    std::string warning;
    testkit::Respond("the file", [&] { testkit::ChooseFile(dbf); });
    testkit::Respond("the data-file dialog", [&] {
        testkit::Respond("the warning", [&] {
            warning = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        Take("B1..C1", 1010);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(fv_start(request, HWND(), 0), 2);
    EXPECT_NE(warning.find("at most 30 series"), std::string::npos) << warning;

    testkit::Respond("no file", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(fv_start(request, HWND(), 0), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

// The mode button shows single-range mode's lists and caption and back;
// the options dialog hides the chart's preview; series in rows exchange
// the names and labels fields.
TEST_F(FileDialogRun, ModesOptionsAndOrientation) {
    testkit::Respond("the file", [&] { testkit::ChooseFile(dbf); });
    std::string single_caption, back_text, names_after, labels_after;
    int kinds = 0;
    bool kinds_shown = false, keys_hidden = false, preview_shown = true, rows_checked = false;
    testkit::Respond("the data-file dialog", [&] {
        HWND dialog = testkit::ActiveDialog();
        Take("A1..A4", 1009);
        Press(1004);
        char text[256] = "";
        GetWindowTextA(dialog, text, sizeof text);
        single_caption = text;
        back_text = testkit::ControlText(1004);
        kinds = int(SendDlgItemMessageA(dialog, 1132, CB_GETCOUNT, 0, 0));
        kinds_shown = IsWindowVisible(GetDlgItem(dialog, 1132));
        keys_hidden = !IsWindowVisible(GetDlgItem(dialog, 1012));
        Press(1004);
        testkit::Respond("the options", [] {
            // For a person to look at: the options dialog as it opens.
            HWND options = testkit::ActiveDialog();
            testkit::PumpUntilIdle();
            HDC dc = GetWindowDC(options);
            EXPECT_TRUE(testkit::MatchesGolden(dc, std::string(KESTRANE_CHART_TEST_DATA) + "/data_file_options.png",
                                               {16, 100}));
            ReleaseDC(options, dc);
            testkit::PressButton(1006);
            testkit::PressButton(IDOK);
        });
        Press(1005);
        preview_shown = IsWindowVisible(GetDlgItem(dialog, 1168));
        Press(1016);
        rows_checked = IsDlgButtonChecked(dialog, 1016) == BST_CHECKED;
        names_after = testkit::ControlText(1102);
        labels_after = testkit::ControlText(1103);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(fv_start(request, HWND(), 0), 2);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(single_caption, "Data File Range - paid.dbf");
    EXPECT_EQ(back_text, "&Chart Parts");
    EXPECT_EQ(kinds, 9);
    EXPECT_TRUE(kinds_shown);
    EXPECT_TRUE(keys_hidden);
    EXPECT_FALSE(preview_shown);
    EXPECT_EQ(fv_state()->chart_preview, 0);
    EXPECT_TRUE(rows_checked);
    EXPECT_EQ(names_after, dbf + "!A1..A4");
    EXPECT_EQ(labels_after, "");
}

} // namespace
