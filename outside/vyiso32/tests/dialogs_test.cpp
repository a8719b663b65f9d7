// Message boxes, the progress box, timers, lists, dialog fields, help and
// telephony, on the test kit's windows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

HMODULE Language() {
    EXPECT_TRUE(testkit::CopyFromBuild("vytesten.res"));
    return LoadLibraryA("VYTESTEN.DLL");
}

HWND Frame() {
    return CreateWindowExA(0, "Static", "Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, HWND{}, HMENU{},
                           HINSTANCE{}, nullptr);
}

} // namespace

TEST(Messages, ABoxByStringIdAnswersTheButton) {
    HMODULE lang = Language();
    ASSERT_TRUE(lang);
    HWND w = Frame();
    std::string text;
    testkit::Respond("answer Yes", [&] {
        text = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDYES);
    });
    EXPECT_EQ(PlMessageBox(w, lang, "Almerind", 100, MB_YESNO, "Calendar"), IDYES);
    EXPECT_EQ(text, "Delete the section Calendar?");

    // A text without an argument keeps its conversion as it stands.
    testkit::Respond("answer No", [&] {
        text = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDNO);
    });
    EXPECT_EQ(PlMessageBox(w, lang, "Almerind", 100, MB_YESNO, nullptr), IDNO);
    EXPECT_EQ(text, "Delete the section %s?");

    PlClearError();
    EXPECT_EQ(PlMessageBox(w, lang, "Almerind", 999, MB_OK, nullptr), 0);
    EXPECT_EQ(PlGetPendingError(), PL_ERROR_NO_STRING);
    PlClearError();

    testkit::Respond("close the failure", [] { testkit::PressButton(IDOK); });
    EXPECT_EQ(PlReportFailedOperation(lang, 101), IDOK);
    DestroyWindow(w);
    FreeLibrary(lang);
}

TEST(Messages, TheWaitCursorNests) {
    HCURSOR arrow = LoadCursorA(HINSTANCE{}, IDC_ARROW), wait = LoadCursorA(HINSTANCE{}, IDC_WAIT);
    SetCursor(arrow);
    PlBeginWait();
    PlBeginWait();
    EXPECT_EQ(GetCursor(), wait);
    PlEndWait();
    SetCursor(arrow); // something else changed it meanwhile
    PlStepWait(0);
    EXPECT_EQ(GetCursor(), wait);
    PlEndWait();
    EXPECT_EQ(GetCursor(), arrow);
    PlEndWait(); // one too many does nothing
    EXPECT_EQ(GetCursor(), arrow);
}

TEST(Progress, CancelIsSeenOnTheNextQuestion) {
    HWND w = Frame();
    HPLPROGRESS p = PlOpenProgress(w, "Converting", 0, 200, TRUE);
    ASSERT_NE(p, 0u);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(IsWindowEnabled(w));
    ASSERT_TRUE(PlSetProgress(p, 50));
    HWND box = testkit::ActiveDialog();
    ASSERT_TRUE(box);
    EXPECT_EQ(testkit::ControlText(101), "25%");
    EXPECT_FALSE(PlIsProgressCancelled(p));
    testkit::PressButton(IDCANCEL);
    EXPECT_TRUE(PlIsProgressCancelled(p));
    EXPECT_TRUE(PlCloseProgress(p));
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(w));
    EXPECT_FALSE(PlCloseProgress(p));
    PlClearError();
    DestroyWindow(w);
}

namespace {
int gTicks;
LRESULT CALLBACK TimerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && wp == 100)
        ++gTicks;
    return DefWindowProcA(w, msg, wp, lp);
}
} // namespace

TEST(Timers, RunOnTheVirtualClock) {
    testkit::VirtualClock clock;
    clock.SetAutoStep(0);
    WNDCLASSA wc{};
    wc.lpfnWndProc = TimerProc;
    wc.lpszClassName = "VyTimerTest";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND w = CreateWindowExA(0, "VyTimerTest", "", WS_OVERLAPPED, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    gTicks = 0;
    ASSERT_TRUE(PlStartTimer(w, 100, 1000));
    testkit::AdvanceAndPump(clock, 999);
    EXPECT_EQ(gTicks, 0);
    testkit::AdvanceAndPump(clock, 2001);
    EXPECT_EQ(gTicks, 3);
    EXPECT_TRUE(PlStopTimer(w, 100));
    testkit::AdvanceAndPump(clock, 5000);
    EXPECT_EQ(gTicks, 3);
    DestroyWindow(w);
}

namespace {
struct Item {
    PLLISTLINK link;
    int id;
};
BOOL CALLBACK Gather(PLLISTLINK *item, void *data) {
    static_cast<std::vector<int> *>(data)->push_back(reinterpret_cast<Item *>(item)->id);
    return TRUE;
}
} // namespace

TEST(Lists, InsertWalkChildrenAndMisuse) {
    Item a{{}, 1}, b{{}, 2}, c{{}, 3}, sub{{}, 4};
    PLLISTLINK *root = nullptr;
    ASSERT_TRUE(PlListInsertAfter(&root, nullptr, &a.link));
    ASSERT_TRUE(PlListInsertAfter(&root, &a.link, &c.link));
    ASSERT_TRUE(PlListInsertAfter(&root, &a.link, &b.link));
    ASSERT_TRUE(PlListAddChild(&b.link, nullptr, &sub.link));
    std::vector<int> seen;
    ASSERT_TRUE(PlListWalk(root, 0, Gather, &seen));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    seen.clear();
    ASSERT_TRUE(PlListWalk(root, 1, Gather, &seen));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 3}));

    PlClearError();
    EXPECT_FALSE(PlListInsertAfter(&root, &a.link, &b.link)); // already linked
    EXPECT_EQ(PlGetPendingError(), PL_ERROR_LIST);
    Item stray{{}, 9};
    EXPECT_FALSE(PlListInsertAfter(&root, &stray.link, &stray.link));
    PlClearError();

    ASSERT_TRUE(PlListDetach(&root, &b.link));
    EXPECT_FALSE(PlListDetach(&root, &b.link)); // not in the list any more
    PlClearError();
    seen.clear();
    ASSERT_TRUE(PlListWalk(root, 1, Gather, &seen));
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    ASSERT_TRUE(PlListDetach(&root, &a.link));
    EXPECT_EQ(root, &c.link);
}

TEST(DialogServices, LengthsRadiosHelpAndTelephony) {
    HWND w = Frame();
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 80, 20, w, HMENU::FromValue(200), HINSTANCE{}, nullptr);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(PlSetMetricField(w, 200, 254, FALSE));
    char text[16];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "1.00");
    EXPECT_EQ(PlGetMetricField(w, 200, FALSE), 254);
    SetWindowTextA(edit, " 2.5 ");
    EXPECT_EQ(PlGetMetricField(w, 200, TRUE), 250);
    SetWindowTextA(edit, "2,5cm");
    EXPECT_EQ(PlGetMetricField(w, 200, TRUE), -1);

    for (int id = 102; id <= 103; ++id)
        CreateWindowExA(0, "Button", "", WS_CHILD | BS_AUTORADIOBUTTON, 0, 0, 10, 10, w,
                        HMENU::FromValue(static_cast<uint32_t>(id)), HINSTANCE{}, nullptr);
    EXPECT_EQ(PlGetCheckedRadio(w, 102, 103), 0);
    CheckRadioButton(w, 102, 103, 103);
    EXPECT_EQ(PlGetCheckedRadio(w, 102, 103), 103);

    PLHELPREQUEST r;
    EXPECT_FALSE(PlGetLastHelpRequest(&r));
    EXPECT_TRUE(PlShowHelpTopic(w, PL_HELP_CONTEXT, 1060));
    ASSERT_TRUE(PlGetLastHelpRequest(&r));
    EXPECT_EQ(r.window, w);
    EXPECT_EQ(r.context, 1060u);
    EXPECT_EQ(r.count, 1u);

    EXPECT_FALSE(PlHasTelephony());
    PlClearError();
    EXPECT_FALSE(PlStartTelephony(w));
    EXPECT_EQ(PlGetPendingError(), PL_ERROR_NO_TELEPHONY);
    PlClearError();
    DestroyWindow(w);
}

namespace {

std::vector<std::pair<int, int>> g_dateNotes; // (control id, code)

LRESULT CALLBACK DateParent(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_COMMAND)
        g_dateNotes.emplace_back(LOWORD(wp), HIWORD(wp));
    return DefWindowProcA(w, message, wp, lp);
}

} // namespace

// The date control: its date shown and read back in the short form, its
// own inner control, text, width and length; a text that is no date is
// reported when it loses the focus.
TEST(DateControl, HoldsOneDateAndReportsTextThatIsNone) {
    PlReloadSettings(0);
    ASSERT_TRUE(PlRegisterDateControl());
    ASSERT_TRUE(PlRegisterDateControl()); // once is enough
    WNDCLASSA wc{};
    wc.lpfnWndProc = DateParent;
    wc.lpszClassName = "DateParent";
    RegisterClassA(&wc);
    HWND parent = CreateWindowExA(0, "DateParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, HWND{},
                                  HMENU{}, HINSTANCE{}, nullptr);
    HWND date = CreateWindowExA(0, PL_DATE_CLASS, "", WS_CHILD | WS_VISIBLE, 5, 5, 80, 20, parent,
                                HMENU::FromValue(700), HINSTANCE{}, nullptr);
    HWND other = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 5, 40, 80, 20, parent, HMENU::FromValue(701),
                                 HINSTANCE{}, nullptr);
    ASSERT_TRUE(date);
    EXPECT_EQ(SendMessageA(date, PL_DM_SETKIND, 25604, 0), 1);
    EXPECT_EQ(SendMessageA(date, PL_DM_SETKIND, 0, 0), 0);
    DATETIME day{2026, 1, 5, 0, 0, 0, 0};
    EXPECT_EQ(SendMessageA(date, PL_DM_SETDATE, 0, reinterpret_cast<LPARAM>(&day)), 1);
    char text[32] = "";
    GetWindowTextA(date, text, sizeof text);
    EXPECT_STREQ(text, "1/5/26");
    EXPECT_EQ(SendMessageA(date, PL_DM_GETLENGTH, 0, 0), 6);
    EXPECT_EQ(SendMessageA(date, PL_DM_SETDATE, 0, 0), -1);
    DATETIME back{};
    EXPECT_EQ(SendMessageA(date, PL_DM_GETINNER, 0, reinterpret_cast<LPARAM>(&back)),
              static_cast<LRESULT>(date.Value()));
    EXPECT_EQ(PlCompareDates(&back, &day), 0);
    EXPECT_EQ(SendMessageA(date, PL_DM_GETINNER, 0, 0), static_cast<LRESULT>(date.Value()));
    EXPECT_EQ(SendMessageA(date, PL_DM_SETWIDTH, 120, 0), 1);
    RECT r{};
    GetWindowRect(date, &r);
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_EQ(SendMessageA(date, PL_DM_REFRESH, 0, 0), 1);
    EXPECT_EQ(SendMessageA(date, PL_DM_SETTEXT, 0, reinterpret_cast<LPARAM>("")), 1);
    EXPECT_EQ(SendMessageA(date, PL_DM_GETLENGTH, 0, 0), 0);
    // Leaving it empty or holding a date is quiet; a text that is no date
    // is reported, and reads as none.
    struct Case {
        const char *text;
        bool reported;
    } cases[] = {{"", false}, {"2/29/24", false}, {"2/30/24", true}, {"soon", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SetFocus(date);
        SendMessageA(date, PL_DM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text));
        g_dateNotes.clear();
        PlClearError();
        SetFocus(other);
        bool invalid = false;
        for (auto [id, code] : g_dateNotes)
            invalid = invalid || (id == 700 && code == PL_DN_INVALID);
        EXPECT_EQ(invalid, c.reported);
        EXPECT_EQ(PlGetPendingError(), c.reported ? uint32_t(PL_ERROR_BAD_DATE) : uint32_t(PL_ERROR_NONE));
        PLERRORRECORD record{};
        if (c.reported) {
            ASSERT_TRUE(PlGetErrorRecord(&record));
            EXPECT_EQ(std::string(record.message), std::string(c.text) + " is not a date.");
        }
        if (c.text[0]) {
            EXPECT_EQ(SendMessageA(date, PL_DM_GETINNER, 0, reinterpret_cast<LPARAM>(&back)) == -1, c.reported);
        }
    }
    PlClearError();
    DestroyWindow(parent);
}

TEST(TextValueControl, PairsTextsWithValuesAndReadsATypedText) {
    ASSERT_TRUE(PlRegisterTextValueControl());
    ASSERT_TRUE(PlRegisterTextValueControl());
    HWND parent = Frame();
    HWND control = CreateWindowExA(0, PL_TEXTVALUE_CLASS, "", WS_CHILD | WS_VISIBLE, 5, 5, 120, 22, parent,
                                   HMENU::FromValue(707), HINSTANCE{}, nullptr);
    ASSERT_TRUE(control);
    EXPECT_EQ(SendMessageA(control, PL_TV_SETKIND, 1287, 0), 1);
    EXPECT_EQ(SendMessageA(control, PL_TV_SETKIND, 7, 0), -1);
    auto inner = HWND::FromValue(static_cast<uint32_t>(SendMessageA(control, PL_TV_GETINNER, 0, 0)));
    ASSERT_TRUE(IsWindow(inner));
    EXPECT_EQ(GetParent(inner), control);
    auto edit = HWND::FromValue(static_cast<uint32_t>(SendMessageA(control, PL_TV_GETEDIT, 0, 0)));
    EXPECT_TRUE(IsWindow(edit));
    EXPECT_EQ(GetParent(edit), inner);
    for (auto [text, value] : {std::pair<const char *, LPARAM>{"Office", 11}, {"Home", 22}}) {
        LRESULT i = SendMessageA(inner, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessageA(inner, CB_SETITEMDATA, static_cast<WPARAM>(i), value);
    }
    // Nothing chosen: no value. A picked item, a typed text naming an item
    // (case ignored), a text of the user's own.
    EXPECT_EQ(PlGetControlValue(inner), 0u);
    SendMessageA(inner, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(PlGetControlValue(inner), 22u);
    SetWindowTextA(inner, "office");
    EXPECT_EQ(PlGetControlValue(inner), 11u);
    SendMessageA(inner, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetWindowTextA(inner, "555-0100");
    EXPECT_EQ(PlGetControlValue(inner), 0u);
    EXPECT_EQ(SendMessageA(control, PL_TV_GETLENGTH, 0, 0), 8);
    char text[6] = "";
    EXPECT_EQ(SendMessageA(control, PL_TV_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "555-0");
    EXPECT_EQ(SendMessageA(control, PL_TV_GETTEXT, 0, 0), 0);
    EXPECT_EQ(PlGetControlValue(HWND{}), 0u);
    DestroyWindow(parent);
}

TEST(RandomNumbers, StayBelowTheirBoundAndSpreadOverIt) {
    PlRandomize();
    bool seen[7] = {};
    for (int i = 0; i < 700; ++i) {
        int32_t n = PlRandom(7);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 7);
        seen[n] = true;
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    EXPECT_EQ(PlRandom(0), 0);
    EXPECT_EQ(PlRandom(-5), 0);
}
