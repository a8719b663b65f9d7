// The sheet questions shown as the library's own dialogs (no asker installed
// by the host), answered through the window test kit's responders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dataobj/tests/library_fixture.h"
#include "dataobj/tests/sheet_driver_fixture.h"
#include "zvsqry01/sheetask.h"
#include "platform/base/byteio.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/xapi.h"

namespace {

using sheet_test::DataFile;

HWND g_owner;
HWND OwnerWindow() { return g_owner; }

using Rows = std::vector<std::vector<std::string>>;

// What one dialog showed when its answer ran.
struct Shown {
    bool hasList = false;
    bool checked = false;
    std::vector<std::string> items;
    HWND owner;
};

Shown Look() {
    Shown s;
    HWND dlg = testkit::ActiveDialog();
    s.owner = GetWindow(dlg, GW_OWNER);
    s.checked = IsDlgButtonChecked(dlg, SHEETASK_HEADER_BOX) == BST_CHECKED;
    s.hasList = static_cast<bool>(GetDlgItem(dlg, SHEETASK_SHEET_LIST));
    const LRESULT n = s.hasList ? SendDlgItemMessageA(dlg, SHEETASK_SHEET_LIST, LB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < n; ++i) {
        char text[64] = {};
        SendDlgItemMessageA(dlg, SHEETASK_SHEET_LIST, LB_GETTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(text));
        s.items.push_back(text);
    }
    return s;
}

class SheetDialogs : public zvsqry01_test::LibraryTest {
  protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SheetOwner";
        RegisterClassA(&wc);
        g_owner = CreateWindowExA(0, "SheetOwner", "o", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, HWND(),
                                  HMENU(), HINSTANCE(), nullptr);
        host_.parentWindow = OwnerWindow;
        StartLibrary();
        for (int32_t i = 0; i < count_; ++i)
            if (drivers_[i].kind == kDriverKindWorksheet)
                driver_ = i;
        ASSERT_GE(driver_, 0);
        XSetSheetAsk(nullptr, nullptr); // the library's own dialogs
    }
    void TearDown() override {
        StopLibrary();
        testkit::ClearResponses();
        DestroyWindow(g_owner);
        UnregisterClassA("SheetOwner", HINSTANCE());
    }

    int32_t Open(const char *name, TableHandle **t) {
        OpenOptions o{};
        *t = nullptr;
        return XOpenTable(driver_, nullptr, DataFile(name).c_str(), t, &o);
    }

    static std::vector<std::string> Names(const TableHandle *t) {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < t->fieldCount; ++i)
            names.push_back(t->fields[i].name);
        return names;
    }

    // Every record's text values ("-" for none; other types "#").
    static Rows ReadRows(TableHandle *t) {
        Rows rows;
        std::vector<uint8_t> buf(t->recordSize + 64);
        for (bool first = true;; first = false) {
            int32_t n = 1;
            const int32_t r =
                first ? XReadFirst(t, 0, &n, static_cast<uint32_t>(buf.size()), buf.data())
                      : XReadNext(t, 0, nullptr, nullptr, &n, static_cast<uint32_t>(buf.size()), buf.data());
            EXPECT_EQ(r, 0);
            if (r != 0 || n == 0)
                break;
            std::vector<std::string> row;
            for (uint32_t f = 0; f < t->fieldCount; ++f) {
                const FieldDescriptor &d = t->fields[f];
                const void *v = DataBuffGetValuePtr(&d, buf.data());
                row.push_back(!v ? "-" : d.type == kFieldText ? static_cast<const char *>(v) : "#");
            }
            rows.push_back(row);
        }
        return rows;
    }

    int32_t driver_ = -1;
};

TEST_F(SheetDialogs, TwoSheetFileOffersItsSheetsAndOpensTheOneChosen) {
    Shown shown;
    testkit::Respond("the second sheet", [&] {
        shown = Look();
        testkit::ChooseItem(SHEETASK_SHEET_LIST, "Sheet Sales");
        testkit::PressButton(IDOK);
    });
    TableHandle *t = nullptr;
    ASSERT_EQ(Open("wks_sheets.wk3", &t), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(shown.hasList);
    EXPECT_TRUE(shown.checked);
    EXPECT_EQ(shown.owner, g_owner);
    EXPECT_EQ(shown.items, (std::vector<std::string>{"Sheet A", "Sheet Sales", "Block"}));
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Item"}));
    EXPECT_EQ(ReadRows(t), (Rows{{"pen"}, {"ink"}}));
    EXPECT_EQ(XCloseTable(t), 0);

    // OK without touching anything: the first sheet.
    testkit::Respond("as offered", [] { testkit::PressButton(IDOK); });
    ASSERT_EQ(Open("wks_sheets.wk3", &t), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Qty", "Price", "When"}));
    EXPECT_EQ(XCloseTable(t), 0);

    // A double click on an entry answers at once.
    testkit::Respond("double click", [] {
        HWND list = GetDlgItem(testkit::ActiveDialog(), SHEETASK_SHEET_LIST);
        RECT r{};
        SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
        testkit::DoubleClick(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    });
    ASSERT_EQ(Open("wks_sheets.wk3", &t), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Item"}));
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(SheetDialogs, HeaderBoxOffNamesColumnsByLetters) {
    testkit::Respond("no names, second sheet", [] {
        testkit::PressButton(SHEETASK_HEADER_BOX);
        testkit::ChooseItem(SHEETASK_SHEET_LIST, "Sheet Sales");
        testkit::PressButton(IDOK);
    });
    TableHandle *t = nullptr;
    ASSERT_EQ(Open("wks_sheets.wk3", &t), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"A"}));
    EXPECT_EQ(ReadRows(t), (Rows{{"Item"}, {"pen"}, {"ink"}}));
    EXPECT_EQ(XCloseTable(t), 0);

    // A one-sheet file asks with the check box alone.
    Shown shown;
    testkit::Respond("no names", [&] {
        shown = Look();
        testkit::PressButton(SHEETASK_HEADER_BOX);
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(Open("wks_header.wk1", &t), 0);
    EXPECT_FALSE(shown.hasList);
    EXPECT_TRUE(shown.checked);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    const Rows rows = ReadRows(t); // the names row is data now
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"-", "Born", "Amount", "#", "Empty"}));
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(SheetDialogs, CancelFailsTheOpenAndLeavesNoTable) {
    const char *files[] = {"wks_sheets.wk3", "wks_header.wk1"};
    for (const char *file : files) {
        SCOPED_TRACE(file);
        testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
        TableHandle *t = reinterpret_cast<TableHandle *>(&files); // must be cleared
        EXPECT_EQ(Open(file, &t), kDbDeclined);
        EXPECT_EQ(t, nullptr);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    }
    // Escape cancels too.
    TableHandle *t = nullptr;
    testkit::Respond("escape", [] { testkit::KeyPress(VK_ESCAPE); });
    EXPECT_EQ(Open("wks_header.wk1", &t), kDbDeclined);
    EXPECT_EQ(t, nullptr);
}

TEST_F(SheetDialogs, HelpPostsToTheHostsMainWindow) {
    static std::vector<std::pair<WPARAM, LPARAM>> posted;
    posted.clear();
    struct Main {
        static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m == SHEETASK_HELP_MESSAGE)
                posted.emplace_back(w, l);
            return DefWindowProcA(h, m, w, l);
        }
    };
    WNDCLASSA wc{};
    wc.lpfnWndProc = Main::Proc;
    wc.lpszClassName = "Kestrane";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND main =
        CreateWindowExA(0, "Kestrane", "k", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, main, HMENU(2007), HINSTANCE(), nullptr);
    ASSERT_TRUE(child);
    testkit::Respond("help, then cancel", [] {
        testkit::PressButton(SHEETASK_HELP_BUTTON);
        testkit::PressButton(IDCANCEL);
    });
    TableHandle *t = nullptr;
    EXPECT_EQ(Open("wks_header.wk1", &t), kDbDeclined);
    testkit::PumpUntilIdle();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, MAKEWPARAM(2007, SHEETASK_HEADER_DIALOG));
    EXPECT_EQ(posted[0].second, static_cast<LPARAM>(child.Value()));
    DestroyWindow(main);
    UnregisterClassA("Kestrane", HINSTANCE());
}

} // namespace
