// The print page: the section's layouts with the favoured one chosen, the
// collate and sides rules, a layout that must print on one side, the date
// range read in order, and OK announcing the section and printing the job.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/section.h"
#include "book/print/print_private.h"
#include "book/print/tests/pdf_util.h"
#include "book/print/tests/print_test_util.h"
#include "outside/zvcprr10/zvcprr10.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kAddressType = 1024, kCalendarType = 256;

struct Book {
    SECTIONTYPE type{};
    SECTIONINST section{};
    SECTIONINST other{}; // a calendar, when the book has one
    bool hasOther = false;
    int announced = 0;
    PRINTQUERY last{};
    DATETIME from{}, to{};
    int32_t rangeKind = 2;
    bool propose = false; // the section proposes from and to
    std::vector<std::string> printed;
    PRINTDEF seen{}; // the last task's print definition
};
Book *g_book = nullptr;

int32_t CALLBACK FillSections(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *request = reinterpret_cast<SECTIONLISTREQUEST *>(block->lParam);
    LRESULT at = SendMessageA(request->control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Addresses"));
    SendMessageA(request->control, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&g_book->section));
    return PUMP_CONTINUE;
}

int32_t CALLBACK Announce(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *q = reinterpret_cast<PPRINTQUERY>(block->lParam);
    ++g_book->announced;
    g_book->last = *q;
    if (g_book->rangeKind == 1 && q->pRangeFrom && q->pRangeTo) {
        g_book->from = *static_cast<DATETIME *>(q->pRangeFrom);
        g_book->to = *static_cast<DATETIME *>(q->pRangeTo);
    }
    if (!q->pSharedData)
        q->pSharedData = std::calloc(1, 8);
    q->dwSharedData = 5;
    return PUMP_CONTINUE;
}

int32_t CALLBACK FindOfType(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PSECTIONINST found = static_cast<uint32_t>(block->lParam) == kAddressType                        ? &g_book->section
                         : g_book->hasOther && static_cast<uint32_t>(block->lParam) == kCalendarType ? &g_book->other
                                                                                                     : nullptr;
    if (!found)
        return PUMP_CONTINUE;
    block->result = 1;
    block->lParam = reinterpret_cast<LPARAM>(found);
    return PUMP_HANDLED;
}

int32_t CALLBACK Range(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *r = reinterpret_cast<PPRINTRANGE>(block->lParam);
    r->nKind = g_book->rangeKind;
    if (g_book->propose) {
        r->bProposed = 1;
        r->dtFrom = g_book->from;
        r->dtTo = g_book->to;
    }
    return PUMP_CONTINUE;
}

int32_t CALLBACK CountOneUnit(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    *reinterpret_cast<uint32_t *>(block->lParam) += 1;
    return PUMP_CONTINUE;
}

int32_t CALLBACK PrintTask(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto print = reinterpret_cast<PPRINTDEF>(block->lParam);
    g_book->printed.push_back(print->pSharedData && print->dwSharedData == 5 ? "shared" : "none");
    g_book->seen = *print;
    RECT r = print->rcFrame;
    PrintDrawText(print->hdcDraw, "Ada Lovelace", -1, &r, DT_LEFT, print);
    return PUMP_CONTINUE;
}

class PrintPage : public printtest::PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        folder_ = testkit::TempDir() + "/printed";
        printtest::UseFolderPrinter(folder_);
        book_.type.name = type_;
        book_.section.dwSectionType = kAddressType;
        book_.section.type = &book_.type;
        book_.other.dwSectionType = kCalendarType;
        inst_.pLeftSection = &book_.section;
        g_book = &book_;
        STATICEVENTDATA none{};
        ASSERT_TRUE(PumpPrepareForStateChange(window_));
        bool ok = PumpAddEventEvent(window_, BE_FILLSECTIONCOMBOBOX, PUMP_POS_END, &none, FillSections, nullptr) &&
                  PumpAddEventEvent(window_, BE_PRINTQUERY, PUMP_POS_END, &none, Announce, nullptr) &&
                  PumpAddEventEvent(window_, BE_PRINTRANGECONTROLS, PUMP_POS_END, &none, Range, nullptr) &&
                  PumpAddEventEvent(window_, BE_FINDSECTIONOFTYPE, PUMP_POS_END, &none, FindOfType, nullptr) &&
                  PumpAddEventEvent(window_, BE_PRINTREQUEST, PUMP_POS_END, &none, CountOneUnit, nullptr) &&
                  PumpAddEventEvent(window_, BE_PRINTSTARTTASK, PUMP_POS_END, &none, PrintTask, nullptr);
        PumpFinishedStateChange(window_, ok);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(PumpEngage(window_));
        // The paper, and two layouts: "Other" only in the machine's store.
        PAPER paper;
        RepLoadPaperDefaults(&paper);
        std::vector<uint8_t> bytes(PAPER_FILE_SIZE);
        EncodePaperFile(paper, bytes.data());
        ASSERT_TRUE(printtest::WriteBytes(Layouts() + "/ONE.PLT", bytes));
        ASSERT_EQ(PlWriteSetting(printtest::kPaperTypeNames, "One", "ONE.PLT", nullptr, PL_STORE_USER), TRUE);
        Layout("Test", "TEST.RPT,One,0", PL_STORE_USER, 0);
        Layout("Other", "OTHER.RPT,One,0", PL_STORE_MACHINE, 0);
        Layout("Test", "TEST.RPT,One,0", PL_STORE_MACHINE, 0);
        BookWriteProfileString(window_, "Favoured Reports", "Address", "Test", PL_STORE_USER);
    }
    void TearDown() override {
        g_book = nullptr;
        inst_.pLeftSection = nullptr;
        PumpDisengage(window_);
        for (HGLOBAL h : {printer_.hDevMode, printer_.hDevNames})
            if (h)
                GlobalFree(h);
        PrintTest::TearDown();
    }
    // A layout of an address frame, and a calendar frame beside it when
    // second is set.
    void Layout(const char *name, const char *value, uint32_t store, uint32_t header, bool second = false) {
        ASSERT_EQ(PlWriteSetting(printtest::kAddressReports, name, value, nullptr, store), TRUE);
        uint32_t tasks[] = {kAddressType, kCalendarType};
        FRAME frames[2] = {};
        for (uint32_t i = 0; i < 2; ++i) {
            frames[i].dwFrameId = i + 1;
            frames[i].dwObjectId = tasks[i];
            frames[i].wLeft = static_cast<uint16_t>(i * 5000);
            frames[i].wWidth = second ? 5000 : 10000;
            frames[i].wHeight = 10000;
        }
        REPORT r{};
        r.dwMagic = REPORT_MAGIC;
        r.dwHeaderValue = header;
        r.nChoice = 1;
        r.nTasks = second ? 2 : 1;
        r.pdwTaskIds = tasks;
        r.nFrames = second ? 2 : 1;
        r.pFrames = frames;
        ASSERT_EQ(RepSaveReport(window_, &r, "Address", name), 1);
    }
    // Runs the quick print command, or with full the print command of the
    // tabbed set-up (1018), with the answer given to its dialog.
    int32_t Run(std::function<void()> answer, bool full = false) {
        testkit::Respond(full ? "the print set-up" : "the print page", std::move(answer));
        EVENTPARMBLOCK block{};
        block.hwnd = window_;
        block.event = full ? BOOK_CMD_FILEPRINT : BOOK_CMD_QUICKPRINT;
        STATICEVENTDATA data{};
        data.word3 = reinterpret_cast<uintptr_t>(&printer_);
        int32_t result = full ? ShowPrintDialogBox(&block, &data) : ShowQuickPrintDialogBox(&block, &data);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        return result;
    }
    // The print command of the tabbed set-up, for a set-up that is not
    // shown.
    int32_t PrintCommand() {
        EVENTPARMBLOCK block{};
        block.hwnd = window_;
        block.event = BOOK_CMD_FILEPRINT;
        STATICEVENTDATA data{};
        data.word3 = reinterpret_cast<uintptr_t>(&printer_);
        return ShowPrintDialogBox(&block, &data);
    }
    // The set-up's page that holds control id.
    static HWND PageWith(int id) {
        for (HWND w = GetWindow(testkit::ActiveDialog(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (GetDlgItem(w, id))
                return w;
        return HWND();
    }
    static HWND Item(int id) { return GetDlgItem(testkit::ActiveDialog(), id); }
    static bool On(int id) { return IsDlgButtonChecked(testkit::ActiveDialog(), id) == BST_CHECKED; }
    static std::string Chosen(int id) {
        char text[256] = "";
        GetWindowTextA(Item(id), text, sizeof text);
        return text;
    }

    char type_[8] = "Address";
    Book book_;
    std::string folder_;
    PRINTERDATA printer_{};
};

TEST_F(PrintPage, OkAnnouncesTheSectionAndPrintsItsFavouredLayout) {
    std::string section, layout;
    LRESULT layouts = 0;
    EXPECT_EQ(Run([&] {
                  section = Chosen(106);
                  layout = Chosen(602);
                  layouts = SendMessageA(Item(602), CB_GETCOUNT, 0, 0);
                  // With a layout chosen its dialog and the options open.
                  EXPECT_TRUE(IsWindowEnabled(Item(201)));
                  EXPECT_TRUE(IsWindowEnabled(Item(617)));
                  testkit::PressButton(IDOK);
              }),
              1);
    EXPECT_EQ(section, "Addresses");
    EXPECT_EQ(layout, "Test");
    EXPECT_EQ(layouts, 2); // "Test" from both stores once, and "Other"
    EXPECT_EQ(book_.announced, 1);
    EXPECT_EQ(book_.last.pSection, &book_.section);
    EXPECT_EQ(book_.last.dwSectionType, kAddressType);
    EXPECT_EQ(book_.last.bAllEntries, 1);
    // The announcement's block reached the task.
    EXPECT_EQ(book_.printed, std::vector<std::string>{"shared"});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
}

TEST_F(PrintPage, CollateFollowsCopiesAndSides) {
    bool enabled3 = true, checked3 = false, enabled1 = true, checked1 = true, single = false;
    EXPECT_EQ(Run([&] {
                  single = On(620);
                  testkit::PressButton(621);
                  testkit::TypeInto(612, "3");
                  testkit::PumpUntilIdle();
                  enabled3 = IsWindowEnabled(Item(616));
                  checked3 = On(616);
                  testkit::TypeInto(612, "1");
                  testkit::PumpUntilIdle();
                  enabled1 = IsWindowEnabled(Item(616));
                  checked1 = On(616);
                  testkit::PressButton(IDCANCEL);
              }),
              2);
    EXPECT_TRUE(single);
    EXPECT_FALSE(enabled3);
    EXPECT_TRUE(checked3);
    EXPECT_FALSE(enabled1);
    EXPECT_FALSE(checked1);
    EXPECT_TRUE(book_.printed.empty());
}

TEST_F(PrintPage, ALayoutForOneSideDisablesBothSides) {
    Layout("Test", "TEST.RPT,One,2", PL_STORE_USER, 0x10000);
    bool both = true, one = false;
    Run([&] {
        both = IsWindowEnabled(Item(621));
        one = On(620);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_FALSE(both);
    EXPECT_TRUE(one);
}

TEST_F(PrintPage, ALastDateBeforeTheFirstIsSwapped) {
    book_.rangeKind = 1;
    bool datesShown = false, textsHidden = false;
    EXPECT_EQ(Run([&] {
                  datesShown = IsWindowVisible(Item(700));
                  textsHidden = !IsWindowVisible(Item(606));
                  testkit::TypeInto(700, "3/20/2026");
                  testkit::TypeInto(701, "3/2/2026");
                  testkit::PumpUntilIdle();
                  EXPECT_TRUE(On(614));
                  testkit::PressButton(IDOK);
              }),
              1);
    EXPECT_TRUE(datesShown);
    EXPECT_TRUE(textsHidden);
    EXPECT_EQ(book_.from.day, 2);
    EXPECT_EQ(book_.to.day, 20);
    EXPECT_EQ(book_.last.bAllEntries, 0);
}

// A proposed date range is shown in the date controls (as wide as the
// text boxes) with the range chosen; all entries empties them; a text that
// is no date is reported when the control is left.
TEST_F(PrintPage, AProposedDateRangeFillsTheDateControls) {
    book_.rangeKind = 1;
    book_.propose = true;
    book_.from = DATETIME{2026, 3, 2, 0, 0, 0, 0};
    book_.to = DATETIME{2026, 3, 20, 0, 0, 0, 0};
    bool range = false, sameWidth = false;
    std::string from, to, emptied, error;
    EXPECT_EQ(Run([&] {
                  range = On(614);
                  from = Chosen(700);
                  to = Chosen(701);
                  RECT a{}, b{};
                  GetWindowRect(Item(700), &a);
                  GetWindowRect(Item(606), &b);
                  sameWidth = a.right - a.left == b.right - b.left;
                  testkit::PressButton(613);
                  testkit::PumpUntilIdle();
                  emptied = Chosen(700) + Chosen(701);
                  testkit::Respond("the date error", [&] {
                      error = testkit::ControlText(0xFFFF);
                      testkit::PressButton(IDOK);
                  });
                  testkit::TypeInto(700, "soon");
                  testkit::TypeInto(701, "3/9/2026");
                  testkit::PumpUntilIdle();
                  testkit::PressButton(IDCANCEL);
              }),
              2);
    EXPECT_TRUE(range);
    EXPECT_EQ(from, "3/2/26");
    EXPECT_EQ(to, "3/20/26");
    EXPECT_TRUE(sameWidth);
    EXPECT_EQ(emptied, "");
    EXPECT_NE(error.find("soon is not a date"), std::string::npos) << error;
    PlClearError();
}

TEST_F(PrintPage, ChangingThePaperWritesTheLayoutsSettingAtOnce) {
    ASSERT_EQ(PlWriteSetting(printtest::kPaperTypeNames, "Two", "ONE.PLT", nullptr, PL_STORE_USER), TRUE);
    Layout("Test", "TEST.RPT,One,2", PL_STORE_USER, 0);
    EXPECT_EQ(Run([] {
                  testkit::ChooseItem(203, "Two");
                  testkit::PumpUntilIdle();
                  testkit::PressButton(IDCANCEL);
              }),
              2);
    char value[128] = "";
    PlReadSetting(printtest::kAddressReports, "Test", "", value, sizeof value, nullptr, PL_STORE_USER);
    EXPECT_STREQ(value, "TEST.RPT,Two,0");
}

// Help on the print page shows its topic; a window without one (and the
// print command's window answering none) shows the contents.
TEST_F(PrintPage, HelpShowsThePagesTopicElseTheContents) {
    PLHELPREQUEST page{}, plain{};
    int32_t shown = 0;
    Run([&] {
        shown = PrintHelp(testkit::ActiveDialog());
        PlGetLastHelpRequest(&page);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(page.command, uint32_t{PL_HELP_CONTEXT});
    EXPECT_EQ(page.context, 670u);
    EXPECT_EQ(PrintHelp(window_), 1);
    ASSERT_TRUE(PlGetLastHelpRequest(&plain));
    EXPECT_EQ(plain.command, uint32_t{PL_HELP_CONTENTS});
    EXPECT_EQ(plain.count, page.count + 1);
}

// A window answering the help query as the test sets it.
BookHelpRequest g_helpAnswer{};
LRESULT g_helpTopic = 0;
LRESULT CALLBACK AnswerHelpQuery(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message && message == g.helpMessage) {
        *reinterpret_cast<BookHelpRequest *>(lParam) = g_helpAnswer;
        return g_helpTopic;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

// The answer's flag picks the window's context help over the topic; a help
// file string missing from the answer's module is reported and shows none.
TEST_F(PrintPage, HelpFollowsTheAnswersFlagAndNeedsItsHelpFile) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = AnswerHelpQuery;
    wc.lpszClassName = "PrintHelpAnswer";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "PrintHelpAnswer", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(w);
    SetWindowContextHelpId(w, 4242);
    struct Case {
        uint32_t number, flag;
        int32_t shown;
        uint32_t context, error;
    };
    const Case cases[] = {{21, 0, 1, 55, 0}, {21, 1, 1, 4242, 0}, {65000, 0, 0, 0, kErrString}};
    for (const Case &c : cases) {
        PlClearError();
        PLHELPREQUEST before{}, after{};
        PlGetLastHelpRequest(&before);
        g_helpAnswer = BookHelpRequest{g.hResources, c.number, c.flag};
        g_helpTopic = 55;
        EXPECT_EQ(PrintHelp(w), c.shown) << c.number << "/" << c.flag;
        EXPECT_EQ(PlGetPendingError(), c.error) << c.number;
        PlGetLastHelpRequest(&after);
        EXPECT_EQ(after.count, before.count + static_cast<uint32_t>(c.shown));
        if (c.shown) {
            EXPECT_TRUE(after.window == w);
            EXPECT_EQ(after.command, uint32_t{PL_HELP_CONTEXT});
            EXPECT_EQ(after.context, c.context) << c.flag;
        }
    }
    PlClearError();
    DestroyWindow(w);
}

// F1 shows the help of the set-up's page active last after 500 ms; with no
// set-up page open (none yet, or the set-up ended) it does nothing.
TEST_F(PrintPage, F1ShowsTheLastSetUpPagesHelpAfterAPause) {
    auto press = [](uint64_t *waited, int32_t *shown) {
        testkit::VirtualClock clock;
        clock.SetAutoStep(0);
        uint64_t before = clock.Now();
        *shown = PrintHelpForLastPage();
        *waited = clock.Now() - before;
    };
    uint64_t waitedBefore = 1, waitedOpen = 0, waitedAfter = 1;
    int32_t shownBefore = 1, shownOpen = 0, shownAfter = 1;
    press(&waitedBefore, &shownBefore);
    PLHELPREQUEST help{};
    EXPECT_EQ(Run(
                  [&] {
                      press(&waitedOpen, &shownOpen);
                      PlGetLastHelpRequest(&help);
                      testkit::PressButton(IDCANCEL);
                  },
                  true),
              2);
    press(&waitedAfter, &shownAfter);
    EXPECT_EQ(shownBefore, 0);
    EXPECT_EQ(waitedBefore, 0u);
    EXPECT_EQ(shownOpen, 1);
    EXPECT_EQ(waitedOpen, 500u);
    EXPECT_EQ(help.command, uint32_t{PL_HELP_CONTEXT});
    EXPECT_EQ(help.context, 670u);
    EXPECT_EQ(shownAfter, 0);
    EXPECT_EQ(waitedAfter, 0u);
}

// The quick page becomes the page F1 asks once the user changed its paper.
TEST_F(PrintPage, ChangingTheQuickPagesPaperMakesItThePageForF1) {
    ASSERT_EQ(PlWriteSetting(printtest::kPaperTypeNames, "Two", "ONE.PLT", nullptr, PL_STORE_USER), TRUE);
    Layout("Test", "TEST.RPT,One,2", PL_STORE_USER, 0);
    int32_t atOpen = 1, afterPaper = 0;
    Run([&] {
        testkit::VirtualClock clock;
        atOpen = PrintHelpForLastPage();
        testkit::ChooseItem(203, "Two");
        testkit::PumpUntilIdle();
        afterPaper = PrintHelpForLastPage();
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(atOpen, 0);
    EXPECT_EQ(afterPaper, 1);
}

// A failed set-up ends the pages it reached last first, each once.
TEST(SetupStages, UnwindCallsTheTermsInReverseOrderOnce) {
    static std::vector<int> ended;
    ended.clear();
    auto term = [](void *arg) -> int32_t {
        ended.push_back(*static_cast<int *>(arg));
        return 1;
    };
    int layout = 1, style = 2, paper = 3;
    SetupStages stages;
    stages.Reached(term, &layout);
    stages.Reached(term, &style);
    stages.Reached(term, &paper);
    stages.Unwind();
    stages.Unwind();
    EXPECT_EQ(ended, (std::vector<int>{3, 2, 1}));
}

// A layout of two section types can be confirmed only while the book has
// a section of each.
TEST_F(PrintPage, ALayoutOfTwoSectionTypesWantsASectionOfEach) {
    Layout("Test", "TEST.RPT,One,0", PL_STORE_USER, 0, true);
    bool without = true, with = false;
    EXPECT_EQ(Run([&] {
                  without = IsWindowEnabled(Item(IDOK));
                  testkit::PressButton(IDCANCEL);
              }),
              2);
    book_.hasOther = true;
    EXPECT_EQ(Run([&] {
                  with = IsWindowEnabled(Item(IDOK));
                  testkit::PressButton(IDCANCEL);
              }),
              2);
    EXPECT_FALSE(without);
    EXPECT_TRUE(with);
}

// Command 207 confirms the page as OK does.
TEST_F(PrintPage, CommandTwoHundredSevenPrintsLikeOk) {
    EXPECT_EQ(Run([] { SendMessageA(testkit::ActiveDialog(), WM_COMMAND, 207, 0); }), 1);
    EXPECT_EQ(book_.announced, 1);
    EXPECT_EQ(book_.printed, std::vector<std::string>{"shared"});
}

// The copies are the book's spin field, from 1 to 99: a step up allows
// collating, and a number past the range is put back when it is left.
TEST_F(PrintPage, TheCopiesAreASpinFieldFromOneToNinetyNine) {
    char kind[32] = "";
    std::string stepped, left;
    bool collate = false;
    Run([&] {
        GetClassNameA(Item(612), kind, sizeof kind);
        SendMessageA(Item(612), WM_KEYDOWN, VK_UP, 0);
        testkit::PumpUntilIdle();
        stepped = Chosen(612);
        collate = IsWindowEnabled(Item(616));
        SetWindowTextA(Item(612), "150");
        SendMessageA(Item(612), WM_KILLFOCUS, 0, 0);
        left = Chosen(612);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_STREQ(kind, BOOK_SPIN_CLASS);
    EXPECT_EQ(stepped, "2");
    EXPECT_TRUE(collate);
    EXPECT_EQ(left, "99");
}

// A favoured layout that cannot be read ends the page as it opens: the
// command answers 0, says why, and announces nothing.
TEST_F(PrintPage, AnUnreadableLayoutEndsThePageAsItOpens) {
    Layout("Gone", "GONE.RPT,One,0", PL_STORE_USER, 0);
    std::filesystem::remove(Layouts() + "/GONE.RPT");
    BookWriteProfileString(window_, "Favoured Reports", "Address", "Gone", PL_STORE_USER);
    std::string message;
    testkit::Respond("the unreadable layout", [&] {
        message = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    block.event = BOOK_CMD_QUICKPRINT;
    STATICEVENTDATA data{};
    data.word3 = reinterpret_cast<uintptr_t>(&printer_);
    EXPECT_EQ(ShowQuickPrintDialogBox(&block, &data), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_NE(message.find("GONE.RPT"), std::string::npos) << message;
    EXPECT_EQ(book_.announced, 0);
    EXPECT_TRUE(book_.printed.empty());
}

// A range kind the page does not know is a range of texts; kind 3 shows
// the text boxes too.
TEST_F(PrintPage, UnknownRangeKindsAreTextRanges) {
    for (int32_t kind : {0, 3, 7}) {
        book_.rangeKind = kind;
        bool texts = false, dates = true;
        Run([&] {
            texts = IsWindowVisible(Item(606)) && IsWindowVisible(Item(607));
            dates = IsWindowVisible(Item(700)) || IsWindowVisible(Item(701));
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_TRUE(texts) << kind;
        EXPECT_FALSE(dates) << kind;
    }
}

// The section box's items are measured as the book's lists measure them:
// as wide as the page, at least a line high.
TEST_F(PrintPage, TheSectionBoxIsMeasuredAsTheBooksLists) {
    for (UINT message : {UINT{WM_MEASUREITEM}, UINT{PUMP_MSG_MEASUREITEM2}}) {
        MEASUREITEMSTRUCT m{};
        RECT client{};
        Run([&] {
            m.CtlType = ODT_COMBOBOX;
            m.CtlID = 106;
            SendMessageA(testkit::ActiveDialog(), message, 106, reinterpret_cast<LPARAM>(&m));
            GetClientRect(testkit::ActiveDialog(), &client);
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(m.itemWidth, static_cast<UINT>(client.right)) << message;
        EXPECT_GT(m.itemHeight, 0u) << message;
    }
}

// The full print command shows the print page in the tabbed set-up beside
// the paper page; the page there has no layout, sections, options, printer
// or help buttons, and the frame's OK prints.
TEST_F(PrintPage, TheFullCommandPrintsThroughTheTabbedSetUp) {
    bool running = false, removed = false, child = false;
    char caption[64] = "";
    EXPECT_EQ(Run(
                  [&] {
                      running = PrintSetupRunning();
                      HWND page = PageWith(106);
                      ASSERT_TRUE(page);
                      child = GetParent(page) == testkit::ActiveDialog();
                      removed = GetDlgItem(page, 602) && !GetDlgItem(page, 617) && !GetDlgItem(page, 201) &&
                                !GetDlgItem(page, 204) && !GetDlgItem(page, 604) && !GetDlgItem(page, 99);
                      EXPECT_TRUE(PageWith(117)); // the paper page's sheet width
                      GetWindowTextA(testkit::ActiveDialog(), caption, sizeof caption);
                      testkit::PressButton(IDOK);
                  },
                  true),
              1);
    EXPECT_TRUE(running);
    EXPECT_FALSE(PrintSetupRunning());
    EXPECT_TRUE(child);
    EXPECT_TRUE(removed);
    EXPECT_STREQ(caption, "Print");
    EXPECT_EQ(book_.announced, 1);
    EXPECT_EQ(book_.printed, std::vector<std::string>{"shared"});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
}

TEST_F(PrintPage, CancellingTheTabbedSetUpPrintsNothing) {
    EXPECT_EQ(Run([] { testkit::PressButton(IDCANCEL); }, true), 2);
    EXPECT_FALSE(PrintSetupRunning());
    EXPECT_EQ(book_.announced, 0);
    EXPECT_TRUE(book_.printed.empty());
}

// The tabbed set-up needs its page titles: with a language module that
// lacks them the missing string is reported and no dialog is shown.
TEST_F(PrintPage, TheTabbedSetUpWithoutItsTitlesIsNotShown) {
    HMODULE plain = LoadLibraryA("zvcprr10.dll");
    ASSERT_TRUE(plain);
    HINSTANCE saved = g.hResources;
    g.hResources = plain;
    PlClearError();
    int32_t result = PrintCommand();
    PLERRORRECORD error{};
    bool reported = PlGetErrorRecord(&error);
    g.hResources = saved;
    FreeLibrary(plain);
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(reported);
    EXPECT_EQ(error.code, kErrString);
    EXPECT_NE(std::string(error.message).find("1913"), std::string::npos) << error.message;
    EXPECT_FALSE(PrintSetupRunning());
    EXPECT_EQ(book_.announced, 0);
    PlClearError();
}

// The tabbed set-up starts from a section whose type has a name; with
// none in the book it is not shown.
TEST_F(PrintPage, TheTabbedSetUpWantsASectionTypeWithAName) {
    SECTIONTYPE unnamed{};
    SECTIONINST cover{};
    cover.type = &unnamed;
    // The current section is unnamed and last: the address section before
    // it is found, and the set-up prints.
    book_.section.next = &cover;
    cover.previous = &book_.section;
    inst_.pLeftSection = &cover;
    EXPECT_EQ(Run([] { testkit::PressButton(IDOK); }, true), 1);
    EXPECT_EQ(book_.announced, 1);
    // No named type anywhere: no set-up, nothing printed.
    type_[0] = 0;
    EXPECT_EQ(PrintCommand(), 0);
    EXPECT_FALSE(PrintSetupRunning());
    EXPECT_EQ(book_.announced, 1);
    EXPECT_EQ(book_.printed.size(), 1u);
    book_.section.next = nullptr;
}

// The first layout the machine's settings list for the type is loaded for
// the style page: one that cannot be read is named in message 13012 and
// the set-up is not shown.
TEST_F(PrintPage, AnUnreadableFirstMachineLayoutStopsTheTabbedSetUp) {
    for (const char *name : {"Other", "Test"})
        ASSERT_EQ(PlWriteSetting(printtest::kAddressReports, name, nullptr, nullptr, PL_STORE_MACHINE), TRUE);
    ASSERT_EQ(PlWriteSetting(printtest::kAddressReports, "Gone", "GONE.RPT,One,0", nullptr, PL_STORE_MACHINE), TRUE);
    std::string message;
    testkit::Respond("the unreadable layout", [&] {
        message = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(PrintCommand(), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_NE(message.find("Gone"), std::string::npos) << message;
    EXPECT_EQ(book_.announced, 0);
    EXPECT_TRUE(book_.printed.empty());
    PlWriteSetting(printtest::kAddressReports, "Gone", nullptr, nullptr, PL_STORE_MACHINE);
    PlClearError();
}

// The fonts page's DC is made for the printer WIN.INI names.
TEST_F(PrintPage, TheDefaultPrintersDcIsMadeFromItsDeviceKey) {
    struct Case {
        std::string device;
        bool printer;
    } cases[] = {{"Test PDF,KSTPDF," + folder_, true}, {"", false}, {"Nobody,NOSUCH,X:", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device);
        WriteProfileStringA("windows", "device", c.device.c_str());
        HDC dc = CreateDefaultPrinterDC();
        EXPECT_EQ(dc != HDC(), c.printer);
        if (dc) {
            EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
            DeleteDC(dc);
        }
    }
    PlClearError();
}

// The set-up's section: the current one when its type is named, else the
// first named after it, else the nearest named before it. In an order,
// letters are named types, '-' a type named "" and '?' a section without
// a type.
TEST(PrintSetUpSection, ANamedTypeIsSoughtForwardThenBackward) {
    struct Case {
        const char *order;
        int current, found;
    } cases[] = {
        {"A", 0, 0},   {"-A", 0, 1},  {"--B-", 0, 2}, {"A-", 1, 0},   {"A--", 1, 0},
        {"AB-", 2, 1}, {"A-B", 1, 2}, {"?A", 0, 1},   {"---", 1, -1}, {"?", 0, -1},
    };
    char a[] = "Address", b[] = "Calendar", none[] = "";
    SECTIONTYPE named[2]{}, unnamed{};
    named[0].name = a;
    named[1].name = b;
    unnamed.name = none;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        std::vector<SECTIONINST> book(std::strlen(c.order));
        for (size_t i = 0; i < book.size(); ++i) {
            char k = c.order[i];
            book[i].type = k == '?' ? nullptr : k == '-' ? &unnamed : &named[k - 'A'];
            book[i].previous = i ? &book[i - 1] : nullptr;
            book[i].next = i + 1 < book.size() ? &book[i + 1] : nullptr;
        }
        PSECTIONINST found = FindNamedSection(&book[static_cast<size_t>(c.current)]);
        EXPECT_EQ(found ? found - book.data() : -1, c.found);
    }
    EXPECT_EQ(FindNamedSection(nullptr), nullptr);
}

uint32_t WordAt(const SetupRecord &r, size_t at) {
    return uint32_t(r.bytes[at]) | uint32_t(r.bytes[at + 1]) << 8 | uint32_t(r.bytes[at + 2]) << 16 |
           uint32_t(r.bytes[at + 3]) << 24;
}

// What a reference word names (null for 0 or a word past the list).
void *RefAt(const SetupRecord &r, size_t at) {
    uint32_t i = WordAt(r, at);
    return i && i <= r.refs.size() ? r.refs[i - 1] : nullptr;
}

TEST(PrintSetUpRecord, HoldsTheHeaderAndThePrintAndPaperPages) {
    void *printRecord = nullptr;
    int instance = 0;
    char paperName[84] = "";
    PAPERPAGE paper{nullptr, HWND::FromValue(0x31), &instance, paperName};
    SetupRecord r;
    BuildSetupRecord(HWND::FromValue(0x31), HMODULE::FromValue(0x52), &printRecord, "Print", &paper, "Paper",
                     HDC::FromValue(0x77), &r);
    ASSERT_EQ(r.bytes.size(), 392u);
    // Header: 80, owner, 20, 2000, the frame procedure, the module, 6.
    const uint32_t header[] = {80, 0x31, 20, 2000, 0, 0x52, 6};
    for (size_t i = 0; i < 7; ++i)
        if (i != 4)
            EXPECT_EQ(WordAt(r, 4 * i), header[i]) << i;
    EXPECT_EQ(RefAt(r, 16), reinterpret_cast<void *>(&AlmFoliantoDlgProc));
    struct Want {
        size_t slot;
        const char *templateName, *title;
        uint32_t style;
        void *param;
        bool term;
    } pages[] = {{0, "PRINTTOT", "Print", 0x80008, &printRecord, false},
                 {5, "PAPER", "Paper", 0x80028, &instance, true}};
    for (const Want &w : pages) {
        SCOPED_TRACE(w.templateName);
        size_t at = 28 + 52 * w.slot;
        EXPECT_STREQ(static_cast<const char *>(RefAt(r, at)), w.templateName);
        EXPECT_STREQ(static_cast<const char *>(RefAt(r, at + 4)), w.title);
        EXPECT_EQ(WordAt(r, at + 8), 0x31u);
        EXPECT_TRUE(RefAt(r, at + 12));
        EXPECT_EQ(WordAt(r, at + 16), w.style);
        EXPECT_EQ(RefAt(r, at + 20), w.param);
        EXPECT_EQ(WordAt(r, at + 24), 0u); // Init ran before the dialog
        EXPECT_EQ(RefAt(r, at + 28), nullptr);
        EXPECT_EQ(RefAt(r, at + 32) != nullptr, w.term);
        EXPECT_EQ(RefAt(r, at + 36), w.term ? static_cast<void *>(&paper) : nullptr);
        EXPECT_EQ(WordAt(r, at + 40), 8416u);
        EXPECT_TRUE(RefAt(r, at + 44)); // the print page variable
        EXPECT_EQ(WordAt(r, at + 48), 0u);
    }
    EXPECT_EQ(RefAt(r, 28 + 12), reinterpret_cast<void *>(&PrintDlgProc));
    EXPECT_EQ(RefAt(r, 28 + 52 * 5 + 12), reinterpret_cast<void *>(&PaperDlgProc));
    EXPECT_EQ(RefAt(r, 28 + 44), RefAt(r, 28 + 52 * 5 + 44));
    // The fonts page: no template or procedure, the title "Fonts", its
    // style, and the font-choice record as its parameter.
    const size_t fonts = 28 + 52 * 6;
    EXPECT_EQ(WordAt(r, fonts), 0u);
    EXPECT_STREQ(static_cast<const char *>(RefAt(r, fonts + 4)), "Fonts");
    EXPECT_EQ(WordAt(r, fonts + 8), 0x31u);
    EXPECT_EQ(WordAt(r, fonts + 12), 0u);
    EXPECT_EQ(WordAt(r, fonts + 16), 0x80080000u);
    for (size_t at : {24, 28, 32, 36, 48})
        EXPECT_EQ(WordAt(r, fonts + at), 0u) << at;
    EXPECT_EQ(WordAt(r, fonts + 40), 8416u);
    EXPECT_EQ(RefAt(r, fonts + 44), RefAt(r, 28 + 44));
    ASSERT_EQ(RefAt(r, fonts + 20), static_cast<void *>(r.fontChoice.data()));
    ASSERT_EQ(r.fontChoice.size(), 68u);
    ASSERT_EQ(r.fontBuffer.size(), 48u);
    auto choice = [&](size_t at) {
        const uint8_t *b = r.fontChoice.data() + at;
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    };
    // Size, book window, the printer's DC, the font buffer, flags 0x102.
    EXPECT_EQ(choice(0), 68u);
    EXPECT_EQ(choice(4), 0x31u);
    EXPECT_EQ(choice(8), 0x77u);
    uint32_t buffer = choice(12);
    ASSERT_TRUE(buffer >= 1 && buffer <= r.refs.size());
    EXPECT_EQ(r.refs[buffer - 1], static_cast<void *>(r.fontBuffer.data()));
    EXPECT_EQ(choice(16), 0u);
    EXPECT_EQ(choice(20), 0x102u);
    for (size_t at = 24; at < 68; at += 4)
        EXPECT_EQ(choice(at), 0u) << at;
    // The options, layout, sections and styles pages are put in by the
    // set-up itself: the record leaves their slots zero.
    for (size_t slot : {1, 2, 3, 4})
        for (size_t at = 0; at < 52; at += 4)
            EXPECT_EQ(WordAt(r, 28 + 52 * slot + at), 0u) << slot << " " << at;
    // Without the paper page its slot stays zero too; without a printer
    // the fonts page gets no DC.
    BuildSetupRecord(HWND::FromValue(0x31), HMODULE::FromValue(0x52), &printRecord, "Print", nullptr, "Paper", HDC(),
                     &r);
    EXPECT_EQ(WordAt(r, 28 + 52 * 5), 0u);
    EXPECT_EQ(choice(8), 0u);
}

} // namespace

// The sections dialog of the quick print page: which of the book's two
// calendars a layout of addresses and a calendar prints.
class PrintSections : public PrintPage {
  protected:
    static int32_t CALLBACK FillTypes(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
        auto *r = reinterpret_cast<TYPELISTREQUEST *>(block->lParam);
        if (r->only == kCalendarType)
            SendMessageA(r->control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Calendar"));
        return PUMP_CONTINUE;
    }
    static int32_t CALLBACK FillList(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
        auto *r = reinterpret_cast<SECTIONLISTREQUEST *>(block->lParam);
        for (auto [name, section] : g_calendars)
            if (section->dwSectionType == r->typeFilter) {
                LRESULT at = SendMessageA(r->control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
                SendMessageA(r->control, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(section));
            }
        return PUMP_CONTINUE;
    }
    void SetUp() override {
        PrintPage::SetUp();
        Layout("Test", "TEST.RPT,One,0", PL_STORE_USER, 0, true);
        book_.hasOther = true;
        book_.other.uniqueId[0] = 1;
        home_.dwSectionType = kCalendarType;
        home_.uniqueId[0] = 2;
        book_.section.next = &book_.other;
        book_.other.next = &home_;
        inst_.pFirstSection = &book_.section;
        g_calendars = {{"Work", &book_.other}, {"Home", &home_}};
        STATICEVENTDATA none{};
        ASSERT_TRUE(PumpPrepareForStateChange(window_));
        bool ok = PumpAddEventEvent(window_, BE_FILLTYPELISTBOX, PUMP_POS_END, &none, FillTypes, nullptr) &&
                  PumpAddEventEvent(window_, BE_FILLSECTIONLISTBOX, PUMP_POS_END, &none, FillList, nullptr);
        PumpFinishedStateChange(window_, ok);
        ASSERT_TRUE(ok);
    }
    void TearDown() override {
        inst_.pFirstSection = nullptr;
        g_calendars.clear();
        PrintPage::TearDown();
    }
    // The selected item's text of a list box of the dialog in front.
    static std::string ListChoice(int id) {
        HWND list = Item(id);
        LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        char text[256] = "";
        if (at >= 0)
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
        return text;
    }
    // Prints through the quick page after the sections dialog got answer.
    int32_t PrintAfterSections(std::function<void()> answer) {
        return Run([&] {
            sectionsEnabled_ = IsWindowEnabled(Item(204));
            testkit::Respond("the print sections dialog", [&] {
                types_ = ListChoice(103);
                preselected_ = ListChoice(104);
                answer();
            });
            testkit::PressButton(204);
            testkit::PumpUntilIdle();
            testkit::PressButton(IDOK);
        });
    }
    static inline std::vector<std::pair<const char *, PSECTIONINST>> g_calendars;
    SECTIONINST home_{};
    bool sectionsEnabled_ = false;
    std::string types_, preselected_;
};

TEST_F(PrintSections, TheChosenCalendarIsTheOnePrinted) {
    EXPECT_EQ(PrintAfterSections([] {
                  testkit::ChooseItem(104, "Home");
                  testkit::PressButton(IDOK);
              }),
              1);
    EXPECT_TRUE(sectionsEnabled_);
    EXPECT_EQ(types_, "Calendar");
    EXPECT_EQ(preselected_, "Work"); // the book's first calendar until one is chosen
    EXPECT_EQ(book_.last.dwSectionType, kCalendarType);
    EXPECT_EQ(book_.last.pSection, &home_);
}

TEST_F(PrintSections, CancelKeepsThePagesChoice) {
    EXPECT_EQ(PrintAfterSections([] {
                  testkit::ChooseItem(104, "Home");
                  testkit::PressButton(IDCANCEL);
              }),
              1);
    EXPECT_EQ(book_.last.pSection, &book_.other);
}

// A remembered section the list does not hold: the last one is offered.
TEST_F(PrintSections, AnUnlistedSectionPreselectsTheLast) {
    g_calendars = {{"Work", &home_}, {"Home", &home_}};
    home_.uniqueId[0] = 3;
    PrintAfterSections([] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(preselected_, "Home");
}

TEST_F(PrintPage, ALayoutOfOneTypeLeavesTheSectionsButtonDisabled) {
    bool enabled = true;
    EXPECT_EQ(Run([&] {
                  enabled = IsWindowEnabled(Item(204));
                  testkit::PressButton(IDCANCEL);
              }),
              2);
    EXPECT_FALSE(enabled);
}

// The sections page of the tabbed set-up: its tab shows the layout's
// further types, and a section chosen there is the one printed.
TEST_F(PrintSections, TheTabbedSetUpsSectionsPageChoosesTheCalendar) {
    std::string types, preselected;
    bool help = true;
    EXPECT_EQ(Run(
                  [&] {
                      HWND frame = testkit::ActiveDialog();
                      HWND tab = HWND();
                      for (int id = kSetupFirstTab; id < kSetupFirstTab + 8 && !tab; ++id)
                          if (HWND b = GetDlgItem(frame, id); b && testkit::ControlText(id) == "Sections")
                              tab = b;
                      ASSERT_TRUE(tab);
                      testkit::PressButton(GetDlgCtrlID(tab));
                      testkit::PumpUntilIdle();
                      HWND page = PageWith(104);
                      ASSERT_TRUE(page);
                      help = static_cast<bool>(GetDlgItem(page, 99));
                      auto choice = [&](int id) {
                          HWND list = GetDlgItem(page, id);
                          char text[64] = "";
                          LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
                          if (at >= 0)
                              SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
                          return std::string(text);
                      };
                      types = choice(103);
                      preselected = choice(104);
                      HWND list = GetDlgItem(page, 104);
                      RECT item{};
                      SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
                      testkit::Click(list, item.left + 2, (item.top + item.bottom) / 2);
                      testkit::PumpUntilIdle();
                      testkit::PressButton(IDOK);
                  },
                  true),
              1);
    EXPECT_FALSE(help);
    EXPECT_EQ(types, "Calendar");
    EXPECT_EQ(preselected, "Work");
    EXPECT_EQ(book_.last.pSection, &home_);
}

// ---- The set-up pages: options, layout, styles, and the frame's buttons ----------

namespace {

// The centre of a control of a page (or of the dialog in front).
void ClickControl(HWND owner, int id) {
    HWND control = GetDlgItem(owner, id);
    ASSERT_TRUE(control) << id;
    RECT r{};
    GetClientRect(control, &r);
    testkit::Click(control, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    testkit::PumpUntilIdle();
}

void TypeIn(HWND owner, int id, const char *text) {
    SetDlgItemTextA(owner, id, text);
    testkit::PumpUntilIdle();
}

// The set-up's tab button with this title.
void ShowTab(const std::string &title) {
    HWND frame = testkit::ActiveDialog();
    for (int id = kSetupFirstTab; id < kSetupFirstTab + 8; ++id)
        if (GetDlgItem(frame, id) && testkit::ControlText(id) == title) {
            testkit::PressButton(id);
            testkit::PumpUntilIdle();
            return;
        }
    ADD_FAILURE() << "no tab " << title;
}

int32_t CALLBACK PreviewPicture(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *p = reinterpret_cast<PLAYOUTPREVIEW>(block->lParam);
    if (p->dwSectionType != kAddressType)
        return PUMP_CONTINUE;
    p->hBitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    return PUMP_HANDLED;
}

int g_printerSetups = 0;
int32_t CALLBACK CountPrinterSetup(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g_printerSetups;
    return PUMP_CONTINUE;
}

class SetupPages : public PrintPage {
  protected:
    void SetUp() override {
        PrintPage::SetUp();
        g_printerSetups = 0;
        STATICEVENTDATA context{};
        context.word3 = reinterpret_cast<uintptr_t>(&printer_);
        ASSERT_TRUE(PumpPrepareForStateChange(window_));
        bool ok = PumpAddEventEvent(window_, BE_PRINTOPTIONS, PUMP_POS_END, &context, ShowPOptionsDialogBox, nullptr) &&
                  PumpAddEventEvent(window_, BE_PRINTSECTIONQUERY, PUMP_POS_END, &context, PreviewPicture, nullptr) &&
                  PumpAddEventEvent(window_, BE_PRINTERSETUP, PUMP_POS_FRONT, &context, CountPrinterSetup, nullptr);
        PumpFinishedStateChange(window_, ok);
        ASSERT_TRUE(ok);
        Paper("Four", 2, 2);
        Paper("Single", 1, 1);
        // "Test" prints four pages to a sheet, the numbers free (0x10000).
        Layout("Test", "TEST.RPT,Four,0", PL_STORE_USER, 0x10000);
    }
    void Paper(const char *name, int32_t columns, int32_t rows) {
        PAPER paper;
        RepLoadPaperDefaults(&paper);
        paper.nColumns = columns;
        paper.nRows = rows;
        std::vector<uint8_t> bytes(PAPER_FILE_SIZE);
        EncodePaperFile(paper, bytes.data());
        std::string file = std::string(name) + ".PLT";
        ASSERT_TRUE(printtest::WriteBytes(Layouts() + "/" + file, bytes));
        ASSERT_EQ(PlWriteSetting(printtest::kPaperTypeNames, name, file.c_str(), nullptr, PL_STORE_USER), TRUE);
    }
    static std::string Setting(const char *layout) {
        char value[256] = "";
        PlReadSetting(printtest::kAddressReports, layout, "", value, sizeof value, nullptr, PL_STORE_USER);
        return value;
    }
    REPORT Reload(const char *layout) {
        REPORT r{};
        EXPECT_EQ(RepLoadReport(window_, &r, "Address", layout, nullptr), 1);
        return r;
    }
    int32_t Layout2012(std::function<void()> answer) {
        testkit::Respond("the layout dialog", std::move(answer));
        EVENTPARMBLOCK block{};
        block.hwnd = window_;
        block.event = BOOK_CMD_LAYOUT;
        STATICEVENTDATA data{};
        data.word3 = reinterpret_cast<uintptr_t>(&printer_);
        int32_t result = ShowLayoutDialogBox(&block, &data);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        return result;
    }
};

// The print page's Options button: the dialog offers what the paper and
// the layout allow, and what is chosen there reaches the job and the
// layout's setting.
TEST_F(SetupPages, TheOptionsDialogChangesThePrintJob) {
    bool numbers = false, orders = false, sides = true, picture = false;
    EXPECT_EQ(Run([&] {
                  testkit::Respond("the options dialog", [&] {
                      HWND d = testkit::ActiveDialog();
                      numbers = IsWindowEnabled(GetDlgItem(d, 102)) && IsWindowEnabled(GetDlgItem(d, 603));
                      orders = IsWindowEnabled(GetDlgItem(d, 620)) && IsWindowEnabled(GetDlgItem(d, 621));
                      sides = IsWindowEnabled(GetDlgItem(d, 111)); // one-sided: no two-sided order
                      picture = SendDlgItemMessageA(d, 104, kPrintPictureGet, 0, 0) != 0;
                      ClickControl(d, 108);
                      ClickControl(d, 605);
                      ClickControl(d, 621);
                      TypeIn(d, 603, "3");
                      TypeIn(d, 102, "2");
                      testkit::PressButton(IDOK);
                  });
                  testkit::PressButton(617);
                  testkit::PumpUntilIdle();
                  testkit::PressButton(IDOK);
              }),
              1);
    EXPECT_TRUE(numbers);
    EXPECT_TRUE(orders);
    EXPECT_FALSE(sides);
    EXPECT_TRUE(picture);
    EXPECT_EQ(book_.seen.dwOption605, 1u);
    EXPECT_EQ(book_.seen.nOption603, 3);
    EXPECT_EQ(book_.seen.nOption102, 2);
    // Down first (1), colours as patterns (4), option 605 (16).
    EXPECT_EQ(Setting("Test"), "TEST.RPT,Four,21");
}

// What the options dialog keeps: a first page beyond the sheet is 1, a
// sheet of one page offers no numbers or orders, Cancel keeps all.
TEST_F(SetupPages, TheOptionsDialogsRules) {
    struct Case {
        const char *name, *paper, *first;
        bool ok;
        int32_t want603;
        bool numbers;
        uint32_t want605;
    } cases[] = {
        {"beyond the sheet", "Four", "7", true, 1, true, 1},
        {"one page a sheet", "Single", "1", true, 1, false, 1},
        {"cancel", "Four", "3", false, 1, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Layout("Test", (std::string("TEST.RPT,") + c.paper + ",0").c_str(), PL_STORE_USER, 0x10000);
        bool numbers = !c.numbers;
        Run([&] {
            testkit::Respond("the options dialog", [&] {
                HWND d = testkit::ActiveDialog();
                numbers = IsWindowEnabled(GetDlgItem(d, 603)) || IsWindowEnabled(GetDlgItem(d, 620));
                ClickControl(d, 605);
                if (c.numbers)
                    TypeIn(d, 603, c.first);
                testkit::PressButton(c.ok ? IDOK : IDCANCEL);
            });
            testkit::PressButton(617);
            testkit::PumpUntilIdle();
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(book_.seen.nOption603, c.want603);
        EXPECT_EQ(book_.seen.dwOption605, c.want605);
    }
}

// The tabbed set-up's Options page: its choices print; the frame's
// shared buttons are off while it is shown, and the frame's Printer
// button is the print page's printer set-up.
TEST_F(SetupPages, TheTabbedOptionsPageAndTheFramesButtons) {
    bool sharedOff = false, fontOff = false;
    EXPECT_EQ(Run(
                  [&] {
                      HWND frame = testkit::ActiveDialog();
                      ShowTab("Options");
                      HWND page = PageWith(605);
                      ASSERT_TRUE(page);
                      sharedOff = !IsWindowEnabled(GetDlgItem(frame, 105)) && !IsWindowEnabled(GetDlgItem(frame, 160));
                      fontOff = !IsWindowEnabled(GetDlgItem(frame, 122));
                      ClickControl(page, 605);
                      testkit::PressButton(2002);
                      testkit::PumpUntilIdle();
                      testkit::PressButton(IDOK);
                  },
                  true),
              1);
    EXPECT_TRUE(sharedOff);
    EXPECT_TRUE(fontOff);
    EXPECT_EQ(g_printerSetups, 1);
    EXPECT_EQ(book_.seen.dwOption605, 1u);
}

// Command 2012: the layout's paper, orientation and report type are saved
// (the setting keeps its file and option bits); the section type draws the
// preview.
TEST_F(SetupPages, TheLayoutDialogSavesPaperAndOptions) {
    Layout("Test", "TEST.RPT,Four,8", PL_STORE_USER, 0x10000);
    bool previewed = false, typeOn = false;
    std::string report;
    EXPECT_EQ(Layout2012([&] {
                  HWND d = testkit::ActiveDialog();
                  previewed = SendDlgItemMessageA(d, 424, kPrintPictureGet, 0, 0) != 0;
                  typeOn = IsWindowEnabled(GetDlgItem(d, 102));
                  report = testkit::ControlText(114);
                  testkit::ChooseItem(402, "Test");
                  testkit::ChooseItem(404, "Single");
                  ClickControl(d, 407);
                  ClickControl(d, 115);
                  testkit::ChooseItem(102, "Phone list");
                  testkit::PressButton(IDOK);
              }),
              1);
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(typeOn);
    EXPECT_EQ(Setting("Test"), "TEST.RPT,Single,8");
    REPORT r = Reload("Test");
    EXPECT_EQ(r.bLandscape, 1);
    EXPECT_EQ(r.dwOption8, 1u);
    EXPECT_EQ(r.nChoice, 3);
    RepUnloadReport(&r);
}

// The report type only for reports with an address frame; calendar frames
// only for reports with a month calendar; Cancel saves nothing.
TEST_F(SetupPages, TheLayoutDialogsFrameRules) {
    REPORT r{};
    r.dwMagic = REPORT_MAGIC;
    r.nChoice = 1;
    // A day frame with a month calendar inside it.
    FRAME month[1] = {};
    month[0].dwFrameId = 4;
    month[0].dwObjectId = STATIC_CALENDAR;
    month[0].nStaticKind = 1;
    month[0].wWidth = month[0].wHeight = 5000;
    FRAME frames[1] = {};
    frames[0].dwFrameId = 1;
    frames[0].dwObjectId = kCalendarType;
    frames[0].wWidth = frames[0].wHeight = 10000;
    frames[0].nChildren = 1;
    frames[0].pChildren = month;
    uint32_t tasks[] = {kCalendarType};
    r.nTasks = 1;
    r.pdwTaskIds = tasks;
    r.nFrames = 1;
    r.pFrames = frames;
    ASSERT_EQ(PlWriteSetting(printtest::kAddressReports, "Days", "DAYS.RPT,Four,0", nullptr, PL_STORE_USER), TRUE);
    ASSERT_EQ(RepSaveReport(window_, &r, "Address", "Days"), 1);
    struct Case {
        const char *report;
        bool type, calendars;
    } cases[] = {{"Days", false, true}, {"Test", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        bool type = !c.type, calendars = !c.calendars;
        EXPECT_EQ(Layout2012([&] {
                      HWND d = testkit::ActiveDialog();
                      testkit::ChooseItem(402, c.report);
                      testkit::PumpUntilIdle();
                      type = IsWindowEnabled(GetDlgItem(d, 102)) && IsWindowEnabled(GetDlgItem(d, 103));
                      calendars = IsWindowEnabled(GetDlgItem(d, 417));
                      ClickControl(d, 407);
                      testkit::PressButton(IDCANCEL);
                  }),
                  2);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(calendars, c.calendars);
        REPORT back = Reload(c.report);
        EXPECT_EQ(back.bLandscape, 0);
        RepUnloadReport(&back);
    }
}

// The print page's Layout button: the layout chosen and saved there is the
// one the page then prints.
TEST_F(SetupPages, TheLayoutButtonChoosesTheLayoutPrinted) {
    std::string chosen;
    EXPECT_EQ(Run([&] {
                  testkit::Respond("the layout dialog", [&] {
                      testkit::ChooseItem(402, "Other");
                      testkit::ChooseItem(102, "Address list");
                      testkit::PressButton(IDOK);
                  });
                  testkit::PressButton(201);
                  testkit::PumpUntilIdle();
                  chosen = Chosen(602);
                  testkit::PressButton(IDOK);
              }),
              1);
    EXPECT_EQ(chosen, "Other");
    EXPECT_EQ(book_.seen.nLayoutChoice, 2);
}

// The tabbed Layout page: a report type chosen there is saved by the
// frame's OK and printed; another report chosen there is the print page's.
TEST_F(SetupPages, TheTabbedLayoutPagePassesItsChoicesOn) {
    std::string printPageLayout;
    EXPECT_EQ(Run(
                  [&] {
                      ShowTab("Layout");
                      HWND page = PageWith(402);
                      ASSERT_TRUE(page);
                      HWND list = GetDlgItem(page, 402);
                      LRESULT other = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>("Other"));
                      RECT item{};
                      SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(other), reinterpret_cast<LPARAM>(&item));
                      testkit::Click(list, item.left + 2, (item.top + item.bottom) / 2);
                      testkit::PumpUntilIdle();
                      char text[64] = "";
                      GetDlgItemTextA(PageWith(606), 602, text, sizeof text);
                      printPageLayout = text;
                      HWND type = GetDlgItem(page, 102);
                      SendMessageA(type, CB_SETCURSEL, 1, 0);
                      testkit::PressButton(IDOK);
                  },
                  true),
              1);
    EXPECT_EQ(printPageLayout, "Other");
    REPORT r = Reload("Other");
    EXPECT_EQ(r.nChoice, 2);
    RepUnloadReport(&r);
    EXPECT_EQ(book_.seen.nLayoutChoice, 2);
}

// The style dialog: a general entry's text, background and fill pattern
// go into the report's element styles on OK; an entry without styles
// shows an empty text on white; Cancel keeps the styles.
TEST_F(SetupPages, TheStyleDialogEditsTheElementStyles) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        REPORT r = Reload("Test");
        std::string text = "x";
        COLORREF colour = 0;
        int32_t result = 0;
        testkit::Respond("the style dialog", [&] {
            HWND d = testkit::ActiveDialog();
            testkit::ChooseItem(117, "Title");
            text = testkit::ControlText(118);
            colour = static_cast<COLORREF>(SendDlgItemMessageA(d, 120, BOOK_COLOR_GET, 0, 0));
            testkit::TypeInto(118, "Page &p");
            SendDlgItemMessageA(d, 121, CB_SETCURSEL, 15, 0);
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(121, CBN_SELCHANGE), 0);
            testkit::PressButton(ok ? IDOK : IDCANCEL);
        });
        result = ShowStyleDialogBox(window_, &r, &printer_, "Test");
        EXPECT_EQ(result, ok ? 1 : 2);
        EXPECT_EQ(text, "");
        EXPECT_EQ(colour, 0xFFFFFFu);
        ELEMENT found{};
        bool has = false;
        if (r.nStyles > 0) {
            auto *records = static_cast<const ELEMENT *>(GlobalLock(r.hStyles));
            for (int32_t i = 0; i < r.nStyles; ++i)
                if (records[i].dwObjectId == 0 && records[i].wKind == 1 && records[i].dwSubKey == 0) {
                    found = records[i];
                    has = true;
                }
            GlobalUnlock(r.hStyles);
        }
        EXPECT_EQ(has, ok);
        if (ok) {
            EXPECT_STREQ(found.szText, "Page &p");
            EXPECT_EQ(found.wPattern, 15);
            EXPECT_EQ(found.crBackground, 0xFFFFFFu);
            EXPECT_GT(found.font.nPointSize, 0);
        }
        RepUnloadReport(&r);
    }
}

// The tabbed Styles page: a header text set there is saved with the
// layout by the frame's OK.
TEST_F(SetupPages, TheTabbedStylesPageSavesIntoTheLayout) {
    Layout("Other", "OTHER.RPT,Four,0", PL_STORE_MACHINE, 0);
    EXPECT_EQ(Run(
                  [&] {
                      HWND frame = testkit::ActiveDialog();
                      ShowTab("Styles");
                      HWND page = PageWith(118);
                      ASSERT_TRUE(page);
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(frame, 122)));
                      HWND elements = GetDlgItem(page, 117);
                      SendMessageA(elements, CB_SETCURSEL, 3, 0);
                      SendMessageA(page, WM_COMMAND, MAKEWPARAM(117, CBN_SELCHANGE),
                                   static_cast<LPARAM>(elements.Value()));
                      SetDlgItemTextA(page, 118, "Addresses of Ada");
                      testkit::PressButton(IDOK);
                  },
                  true),
              1);
    REPORT r = Reload("Test");
    bool found = false;
    auto *records = r.nStyles > 0 ? static_cast<const ELEMENT *>(GlobalLock(r.hStyles)) : nullptr;
    for (int32_t i = 0; records && i < r.nStyles; ++i)
        found = found || (records[i].wKind == 3 && std::string(records[i].szText) == "Addresses of Ada");
    if (records)
        GlobalUnlock(r.hStyles);
    EXPECT_TRUE(found);
    RepUnloadReport(&r);
}

} // namespace
