// Tabular data pasted from the clipboard through the test host: what can
// be pasted for each clipboard, a block of text pasted into the sheet and
// painted, the paste-special options, one undo group given back, pastes
// that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/data/data_sheet.h"
#include "chart/data/param_props.h"
#include "chart/host/paste_data.h"
#include "chart/tests/host/host_fixture.h"
#include "chart/tests/host/paint_golden.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "zvcher22/chart_component.h"

namespace {

constexpr int32_t kSpecial = 0x2, kLinkA = 0x4, kLinkB = 0x8;
constexpr int kBoxValues = 119, kBoxByRows = 116, kBoxNames = 121;
// The name the chart's own clipboard format is registered under.
constexpr const char *kNativeFormat = "Kestrane Chart";

// A block of bytes put on the clipboard in `format` (the clipboard emptied
// first unless `add`).
void Put(UINT format, const std::string &bytes, bool add = false) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    ASSERT_TRUE(bool(block));
    auto *p = static_cast<char *>(GlobalLock(block));
    std::memcpy(p, bytes.data(), bytes.size());
    p[bytes.size()] = 0;
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(HWND()));
    if (!add)
        EmptyClipboard();
    SetClipboardData(format, HANDLE::FromValue(block.Value()));
    CloseClipboard();
}

void ClearClipboard() {
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    CloseClipboard();
}

std::string LinkBlock(const std::string &app, const std::string &topic, const std::string &item) {
    return app + std::string(1, '\0') + topic + std::string(1, '\0') + item + std::string(2, '\0');
}

// Four series of five values with their names: it covers the sample
// chart's four series of three values. Series run along the block's
// shorter side, here its rows.
const char *const kFourByFive = "\tJan\tFeb\tMar\tApr\tMay\r\n"
                                "Ada\t1\t2\t3\t4\t5\r\n"
                                "Bob\t6\t7\t8\t9\t10\r\n"
                                "Cy\t11\t12\t13\t14\t15\r\n"
                                "Dee\t16\t17\t18\t19\t20\r\n";

class PasteDataTest : public charttest::HostChartProps {
  protected:
    ChtInstance *MakeChart() override { return charttest::CreateSampleChart(host, &handle); }
    void TearDown() override {
        testkit::ClearResponses();
        ClearClipboard();
        HostChartProps::TearDown();
    }
    int32_t Request(int32_t code, int32_t flags, intptr_t *result = nullptr) {
        return host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, code, 0, flags, 0, 0, 0, result);
    }
    intptr_t CanPaste(int32_t flags) {
        intptr_t result = -1;
        EXPECT_EQ(Request(CHT_GP_CAN_PASTE, flags, &result), 0);
        return result;
    }
    // The extents of the sheet: series and points.
    std::pair<int, int> Extents() {
        uint16_t block[4] = {};
        ChtParamPropertyRecord r[2] = {
            {CHT_PARAM_DATA, 0, 0, 0, reinterpret_cast<intptr_t>(block), CHT_DATA_EXTENTS, 0}, {}};
        EXPECT_EQ(host.lib().LibParamProperty(chart, r), CHT_LIB_OK);
        return {block[2], block[3]};
    }
    // Series s's value at point p (both from 0).
    double Value(int s, int p) {
        double value = 0;
        ChtParamPropertyRecord r[2] = {
            {CHT_PARAM_DATA, 0, 0, 0, reinterpret_cast<intptr_t>(&value), CHT_DATA_SERIES_VALUE, s << 16 | (p + 1)},
            {}};
        EXPECT_EQ(host.lib().LibParamProperty(chart, r), CHT_LIB_OK);
        return value;
    }
    std::string Name(int s) {
        char text[300] = "";
        ChtParamPropertyRecord r[2] = {
            {CHT_PARAM_DATA, sizeof text, 0, 0, reinterpret_cast<intptr_t>(text), CHT_DATA_SERIES_NAME, s << 16}, {}};
        EXPECT_EQ(host.lib().LibParamProperty(chart, r), CHT_LIB_OK);
        return text;
    }
    std::vector<double> Values(int series, int points) {
        std::vector<double> v;
        for (int s = 0; s < series; ++s)
            for (int p = 0; p < points; ++p)
                v.push_back(Value(s, p));
        return v;
    }
};

// Request 17 for each clipboard and flag: text for a plain paste, a link
// when the flags name one or ask for the options, only a link with both
// link bits; nothing for an empty clipboard, nor for a chart copied in the
// chart's own format (a host makes a new chart of those data instead).
TEST_F(PasteDataTest, WhatCanBePastedFollowsTheClipboardAndTheFlags) {
    const UINT link = RegisterClipboardFormatA("Link");
    const UINT object_link = RegisterClipboardFormatA("ObjectLink");
    const UINT native = RegisterClipboardFormatA(kNativeFormat);
    const HWND owner =
        CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(owner);
    struct Case {
        const char *name;
        UINT format; // 0: empty
        intptr_t plain, special, one_link, both_links;
    };
    const Case cases[] = {
        {"empty", 0, 0, 0, 0, 0},
        {"text", CF_TEXT, 1, 1, 1, 0},
        {"Link", link, 0, 1, 1, 1},
        {"ObjectLink", object_link, 0, 1, 1, 1},
        {"a chart copied", native, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.format == native) {
            // The chart announces its own format as a copy would, the
            // owner's window keeping the promise.
            ASSERT_TRUE(OpenClipboard(owner));
            EmptyClipboard();
            intptr_t number = 0;
            EXPECT_EQ(Request(CHT_GP_ANNOUNCE_NATIVE, 0, &number), 0);
            CloseClipboard();
            ASSERT_TRUE(IsClipboardFormatAvailable(native));
        } else if (c.format) {
            Put(c.format, c.format == CF_TEXT ? "1\t2\r\n" : LinkBlock("App", "book.txt", "A1..B2"));
        } else {
            ClearClipboard();
        }
        EXPECT_EQ(CanPaste(0), c.plain);
        EXPECT_EQ(CanPaste(kSpecial), c.special);
        EXPECT_EQ(CanPaste(kLinkA), c.one_link);
        EXPECT_EQ(CanPaste(kLinkA | kLinkB), c.both_links);
    }
    ClearClipboard();
    DestroyWindow(owner);
}

// A block with its names that covers the chart's data replaces it; the
// paint shows the new data.
TEST_F(PasteDataTest, ABlockOfTextReplacesTheDataAndIsPainted) {
    Put(CF_TEXT, kFourByFive);
    ASSERT_EQ(Request(CHT_GP_PASTE, 0), 0);
    EXPECT_EQ(Values(4, 5),
              (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(Name(0), "Ada");
    EXPECT_EQ(Name(3), "Dee");
    PaintGolden("pasted_block_500x375", "# The sample chart after a paste of four series Ada-Dee over Jan-May\n");
}

// A smaller block comes after the last series; a first line of names
// without its corner is moved right; the chart's own category labels stay.
TEST_F(PasteDataTest, ASmallerBlockIsAddedAsNewSeries) {
    const std::pair<int, int> before = Extents();
    Put(CF_TEXT, "Q1\tQ2\tQ3\r\nNorth\t5\t9\t7\r\n");
    const std::vector<double> kept = Values(4, 3);
    ASSERT_EQ(Request(CHT_GP_PASTE, 0), 0);
    const std::pair<int, int> after = Extents();
    EXPECT_EQ(after.first + after.second, before.first + before.second + 1) << "one series more";
    EXPECT_EQ(Values(4, 3), kept);
    EXPECT_EQ(Name(4), "North");
    EXPECT_EQ(Values(5, 3), [&] {
        std::vector<double> v = kept;
        v.insert(v.end(), {5, 9, 7});
        return v;
    }());
}

// The paste-special options decide by rows or by columns and with or
// without names, each drawn differently (a golden picture each); Cancel, or
// neither values nor a link chosen, pastes nothing.
TEST_F(PasteDataTest, ThePasteSpecialOptionsChooseTheShape) {
    const std::string named = "\tW\tX\tY\tZ\r\nA\t1\t2\t3\t4\r\nB\t5\t6\t7\t8\r\nC\t9\t10\t11\t12\r\n"
                              "D\t13\t14\t15\t16\r\n";
    const std::string numbers = "1\t2\t3\t4\r\n5\t6\t7\t8\r\n9\t10\t11\t12\r\n13\t14\t15\t16\r\n";
    struct Case {
        const char *name;
        bool values, by_rows, names, cancel;
        const std::string &text;
        std::vector<double> first_values; // series 0, points 0-3
        std::string first_name;
        const char *golden; // null: nothing pasted
    };
    // Without names first: a paste without names keeps the names the
    // sheet already has.
    const Case cases[] = {
        // clang-format off
        {"by rows without names", true, true, false, false, numbers, {1, 2, 3, 4}, "", "paste_special_rows_500x375"},
        {"by columns without names", true, false, false, false, numbers, {1, 5, 9, 13}, "",
         "paste_special_columns_500x375"},
        {"by rows with names", true, true, true, false, named, {1, 2, 3, 4}, "A", "paste_special_rows_names_500x375"},
        {"by columns with names", true, false, true, false, named, {1, 5, 9, 13}, "W",
         "paste_special_columns_names_500x375"},
        // clang-format on
        {"cancelled", true, true, true, true, named, {}, "", nullptr},
        {"neither values nor link", false, true, true, false, named, {}, "", nullptr},
    };
    std::set<std::vector<std::string>> drawn;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> before = Values(4, 3);
        Put(CF_TEXT, c.text);
        bool shown = false;
        testkit::Respond(c.name, [&] {
            shown = testkit::ActiveDialog() != HWND();
            if (c.values)
                testkit::PressButton(kBoxValues);
            if (c.by_rows)
                testkit::PressButton(kBoxByRows);
            if (c.names)
                testkit::PressButton(kBoxNames);
            testkit::PressButton(c.cancel ? IDCANCEL : IDOK);
        });
        ASSERT_EQ(Request(CHT_GP_PASTE, kSpecial), 0);
        EXPECT_TRUE(shown);
        if (c.cancel || !c.values) {
            EXPECT_EQ(Values(4, 3), before);
            continue;
        }
        if (c.names) {
            EXPECT_EQ(Name(0), c.first_name);
        }
        EXPECT_EQ(Values(1, 4), c.first_values);
        charttest::HeadlessDevice device(500, 375);
        testkit::DcJournal journal;
        ASSERT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        const std::vector<KstJournalEntry> entries = journal.Entries(device.dc);
        charttest::ExpectGoldenPaint(device.dc, entries, c.golden,
                                     std::string("# The sample chart after a paste special ") + c.name +
                                         " of a 4 x 4 block\n");
        EXPECT_TRUE(drawn.insert(charttest::GeometryLines(entries)).second) << "drawn as another option was";
    }
}

// One paste is one undo group; giving its records back restores the data.
TEST_F(PasteDataTest, OnePasteIsOneUndoGroup) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_UNDO_SETTING, 1), CHT_STATE_DONE);
    const std::vector<double> before = Values(4, 3);
    const size_t records = host.undo_records.size(), begins = host.undo_begins.size();
    Put(CF_TEXT, kFourByFive);
    ASSERT_EQ(Request(CHT_GP_PASTE, 0), 0);
    ASSERT_NE(Values(4, 3), before);
    EXPECT_EQ(host.undo_begins.size(), begins + 1);
    ASSERT_GT(host.undo_records.size(), records);
    std::vector<void *> group(host.undo_records.begin() + std::ptrdiff_t(records), host.undo_records.end());
    host.undo_records.resize(records);
    for (size_t i = group.size(); i-- > 0;)
        EXPECT_EQ(host.lib().LibUndo(chart, group[i]), CHT_LIB_OK);
    EXPECT_EQ(Values(4, 3), before);
}

// Pastes that cannot be made change nothing and record no undo group:
// no text, names without values, a chart copied in its own format, both
// link bits without a link or with a damaged one (the user told 1107 over
// the host's window at once, nothing left queued).
TEST_F(PasteDataTest, APasteThatCannotBeMadeChangesNothing) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_UNDO_SETTING, 1), CHT_STATE_DONE);
    const std::vector<double> before = Values(4, 3);
    const std::pair<int, int> extents = Extents();
    const UINT link = RegisterClipboardFormatA("Link");
    struct Case {
        const char *name;
        UINT format;
        const char *text; // null: the clipboard emptied
        int32_t flags;
        bool told; // "The clipboard holds no link." shown
    };
    const Case cases[] = {
        {"empty clipboard", CF_TEXT, nullptr, 0, false},
        {"names alone", CF_TEXT, "East\tWest\r\n", 0, false},
        {"empty text", CF_TEXT, "", 0, false},
        {"a chart copied", RegisterClipboardFormatA(kNativeFormat), "KCHT", 0, false},
        {"links without a link", CF_TEXT, "1\t2\r\n", kLinkA | kLinkB, true},
        {"a link block without its terminators", link, "App", kLinkA | kLinkB, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text)
            Put(c.format, c.text);
        else
            ClearClipboard();
        std::string told;
        if (c.told) {
            testkit::Respond("no link", [&] {
                told = testkit::ControlText(0xFFFF);
                testkit::PressButton(IDOK);
            });
        }
        const size_t begins = host.undo_begins.size();
        ASSERT_EQ(Request(CHT_GP_PASTE, c.flags), 0);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(told, c.told ? "The clipboard holds no link." : "");
        EXPECT_EQ(host.undo_begins.size(), begins);
        EXPECT_EQ(Values(4, 3), before);
        EXPECT_EQ(Extents(), extents);
    }
}

// The reader's bounds: a field longer than a cell's text is cut to 255
// characters; a last line without its end counts; lone line feeds end lines.
TEST_F(PasteDataTest, TheReaderCutsLongFieldsAndTakesUnendedLines) {
    const std::string longname(400, 'n');
    Put(CF_TEXT,
        "\tP\tQ\tR\tS\tT\n" + longname + "\t1\t2\t3\t4\t0\nB\t5\t6\t7\t8\t0\rC\t9\t10\t11\t12\t0\n\rD\t13\t14\t15\t16");
    ASSERT_EQ(Request(CHT_GP_PASTE, 0), 0);
    EXPECT_EQ(Name(0), std::string(255, 'n'));
    EXPECT_EQ(Name(2), "C");
    EXPECT_EQ(Value(3, 3), 16);
}

// Text longer or wider than the sheet: the reader keeps the lines and
// fields the sheet has rows and columns for and drops the rest.
TEST(PasteShape, LinesAndFieldsPastTheSheetAreDropped) {
    const uint32_t most = CHT_SHEET_MAX_INDEX - 1;
    std::string tall;
    for (uint32_t i = 0; i < most + 50; ++i)
        tall += "\t\r\n"; // empty cells keep the test quick: no number is read
    ChtPasteData shape{};
    ASSERT_TRUE(chPasteShape(tall.c_str(), &shape));
    EXPECT_EQ(shape.rows, most);
    EXPECT_EQ(shape.columns, 2u);
    std::string wide(most + 50, '\t');
    wide += "\r\n\t\r\n";
    shape = {};
    ASSERT_TRUE(chPasteShape(wide.c_str(), &shape));
    EXPECT_EQ(shape.rows, 2u);
    EXPECT_EQ(shape.columns, most);
}

} // namespace

namespace {

// More than 30 series pasted: the sheet keeps them all, the chart shows 30
// and tells the user once (notice 1) at its next layout.
TEST_F(PasteDataTest, MoreThanThirtySeriesAreKeptAndCutOnShow) {
    std::string text;
    for (int s = 0; s < 35; ++s) {
        text += "S" + std::to_string(s);
        for (int p = 0; p < 40; ++p)
            text += "\t" + std::to_string(s + p);
        text += "\r\n";
    }
    Put(CF_TEXT, text);
    chart->pending_notice = 0;
    ASSERT_EQ(Request(CHT_GP_PASTE, 0), 0);
    EXPECT_FALSE(Paint().empty());
    // The sheet's extents hold 35 series of 40 points whichever way it runs.
    const std::pair<int, int> extents = Extents();
    EXPECT_EQ(std::max(extents.first, extents.second), 40);
    EXPECT_EQ(std::min(extents.first, extents.second), 35);
    EXPECT_EQ(Name(29), "S29");
    EXPECT_EQ(Value(29, 39), 68);
    EXPECT_EQ(chart->pending_notice, 1);
}

} // namespace
