// The print engine on the book window: what its start registers, the
// printer set-up command and event over the shared printer selection, the
// text question of the style dialog, and the events a job's tasks raise.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "book/print/print_private.h"
#include "book/print/tests/print_test_util.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"

namespace {

using printtest::Job;

class Engine : public printtest::PrintTest {
  protected:
    void TearDown() override {
        testkit::ClearResponses();
        PrintTest::TearDown();
    }
    // The device name a printer selection's DEVNAMES holds.
    static std::string Device(const PRINTERDATA &printer) {
        auto *base = static_cast<const char *>(GlobalLock(printer.hDevNames));
        if (!base)
            return "";
        DEVNAMES names;
        std::memcpy(&names, base, sizeof names);
        std::string device = base + names.wDeviceOffset;
        GlobalUnlock(printer.hDevNames);
        return device;
    }
    // Event 6043 from a print dialog's page (here the book window).
    int32_t SetupFromDialog(PRINTERDATA *copy) {
        return PumpRaiseObjectEvent(window_, BE_PRINTERSETUP, static_cast<WPARAM>(window_.Value()),
                                    reinterpret_cast<LPARAM>(copy), nullptr, nullptr);
    }
};

TEST_F(Engine, TheStartRegistersTheSetUpCommandAndTheFrameServices) {
    EXPECT_FALSE(PumpIsCommandEnabled(window_, BOOK_CMD_PRINTERSETUP));
    ASSERT_EQ(PrintEngineStart(window_), 1);
    EXPECT_TRUE(PumpIsCommandEnabled(window_, BOOK_CMD_PRINTERSETUP));
    TEXTENABLE question{0, STATIC_NOTELINES, 1, 0};
    EXPECT_EQ(
        PumpRaiseObjectEvent(window_, BE_PRINTTEXTENABLE, 0, reinterpret_cast<LPARAM>(&question), nullptr, nullptr),
        PUMP_HANDLED);
    EXPECT_EQ(question.bAnswer, 1);
    // An open book adds its commands until it closes; none of them fails.
    EXPECT_NE(PumpRaiseObjectEvent(window_, BE_FILEOPENED, 0, 0, nullptr, nullptr), PUMP_FAILED);
    EXPECT_NE(PumpRaiseObjectEvent(window_, BE_FILECLOSED, 0, 0, nullptr, nullptr), PUMP_FAILED);
    // A window without an engine takes nothing (and keeps no selection).
    HWND plain = CreateWindowExA(0, "VoDoza", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    EXPECT_EQ(PrintEngineStart(plain), 0);
    DestroyWindow(plain);
    PlClearError();
}

TEST_F(Engine, OnlyTheNoteLineTitleTakesText) {
    struct Case {
        int32_t element, frameType, staticKind;
        int32_t answer, result;
    };
    const Case cases[] = {
        {0, STATIC_NOTELINES, 1, 1, PUMP_HANDLED},
        {1, STATIC_NOTELINES, 1, 0, PUMP_HANDLED},
        {0, STATIC_CALENDAR, 1, 0, PUMP_HANDLED},
        {0, STATIC_NOTELINES, 0, 0, PUMP_CONTINUE},
    };
    for (const Case &c : cases) {
        TEXTENABLE question{c.element, c.frameType, c.staticKind, 0};
        EVENTPARMBLOCK block{};
        block.lParam = reinterpret_cast<LPARAM>(&question);
        EXPECT_EQ(PE_OnTextEnable(&block, nullptr), c.result);
        EXPECT_EQ(question.bAnswer, c.answer);
    }
}

TEST_F(Engine, PrinterSetUpChoosesThePrinterTheDialogsSee) {
    std::string folder = testkit::TempDir();
    WriteProfileStringA("devices", "Office PDF", ("KSTPDF," + folder).c_str());
    ASSERT_EQ(PrintEngineStart(window_), 1);
    // Before any set-up the dialog starts from the default printer; OK
    // keeps it, and the dialog's copy gets the selection's handles.
    PRINTERDATA copy{};
    testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
    EXPECT_EQ(SetupFromDialog(&copy), PUMP_CONTINUE);
    EXPECT_EQ(Device(copy), "PDF Printer");
    // The set-up command chooses another printer.
    testkit::Respond("choose Office PDF", [folder] {
        testkit::ChooseItem(cmb1, "Office PDF on " + folder);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(PumpRaiseObjectEvent(window_, WM_COMMAND, BOOK_CMD_PRINTERSETUP, 0, nullptr, nullptr), PUMP_CONTINUE);
    PRINTERDATA after{};
    testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
    EXPECT_EQ(SetupFromDialog(&after), PUMP_CONTINUE);
    EXPECT_EQ(Device(after), "Office PDF");
    // Cancel changes nothing and fails the event; a null copy changes only
    // the engine's selection.
    PRINTERDATA untouched{};
    testkit::Respond("Cancel", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(SetupFromDialog(&untouched), PUMP_FAILED);
    EXPECT_FALSE(untouched.hDevNames);
    testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
    EXPECT_EQ(SetupFromDialog(nullptr), PUMP_CONTINUE);
    // The dialog's help query is answered only while it runs.
    BookHelpRequest request{};
    auto ask = [&] {
        EVENTPARMBLOCK block{};
        PumpRaiseObjectEvent(window_, g.helpMessage, 0, reinterpret_cast<LPARAM>(&request), nullptr, &block);
        return block.result;
    };
    EXPECT_EQ(ask(), 0);
    LRESULT during = 0;
    testkit::Respond("ask for help", [&] {
        during = ask();
        testkit::PressButton(IDCANCEL);
    });
    SetupFromDialog(nullptr);
    EXPECT_EQ(during, static_cast<LRESULT>(kHelpPrinterSetup));
    EXPECT_EQ(request.number, kHelpFileString);
    PlClearError();
}

TEST_F(Engine, AForgottenPrinterIsDroppedAndTheDialogStartsFromTheDefault) {
    PRINTERDATA printer{};
    testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
    ASSERT_EQ(PrinterSetup(window_, &printer), 1);
    EXPECT_EQ(Device(printer), "PDF Printer");
    // A DEVNAMES naming a printer that is gone.
    const char gone[] = "KSTPDF\0Gone\0PDF:";
    HGLOBAL names = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES) + sizeof gone);
    auto *base = static_cast<uint8_t *>(GlobalLock(names));
    DEVNAMES dn{sizeof(DEVNAMES), sizeof(DEVNAMES) + 7, sizeof(DEVNAMES) + 12, 0};
    std::memcpy(base, &dn, sizeof dn);
    std::memcpy(base + sizeof dn, gone, sizeof gone);
    GlobalUnlock(names);
    GlobalFree(printer.hDevNames);
    printer.hDevNames = names;
    testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
    ASSERT_EQ(PrinterSetup(window_, &printer), 1);
    EXPECT_EQ(Device(printer), "PDF Printer");
    GlobalFree(printer.hDevNames);
    GlobalFree(printer.hDevMode);
}

class JobEvents : public Engine {
  protected:
    void SetUp() override {
        Engine::SetUp();
        job_ = std::make_unique<Job>(HDC());
        job_->report.nTasks = 2;
        job_->report.pdwTaskIds = static_cast<uint32_t *>(std::calloc(2, sizeof(uint32_t)));
        job_->report.pdwTaskIds[0] = 1024;
        job_->report.pdwTaskIds[1] = 1296;
    }
    void TearDown() override {
        job_.reset();
        Engine::TearDown();
    }
    int32_t Raise(uint32_t event, WPARAM first = 0) {
        EVENTPARMBLOCK block{};
        block.hwnd = window_;
        block.event = event;
        block.wParam = first;
        block.lParam = reinterpret_cast<LPARAM>(&job_->print);
        switch (event) {
        case BE_PRINTNEWPAGE:
            return Rep_OnNewPageEventEvent(&block, nullptr);
        case BE_PRINTHOLDTASK:
            return Rep_OnHoldTaskEventEvent(&block, nullptr);
        case BE_PRINTTASKDONE:
            return Rep_OnTaskDoneEventEvent(&block, nullptr);
        default:
            return Print_OnAddTask(&block, nullptr);
        }
    }
    std::unique_ptr<Job> job_;
};

TEST_F(JobEvents, AddingATaskTwiceOnlySetsItsStateAgain) {
    ASSERT_EQ(RepSetupDispatcherInternals(&job_->dispatcher), 1);
    job_->print.dwObjectId = 512;
    ASSERT_EQ(Raise(BE_PRINTADDTASK, 77), PUMP_CONTINUE);
    ASSERT_EQ(job_->report.nTasks, 3);
    EXPECT_EQ(job_->report.pdwTaskIds[2], 512u);
    EXPECT_EQ(job_->report.nAddedTasks, 1);
    EXPECT_EQ(job_->report.pdwAddedKeys[0], 77u);
    EXPECT_EQ(job_->dispatcher.pTasks->pnState[2], TASK_WAITING);
    job_->dispatcher.pTasks->pnState[2] = TASK_RUNNING;
    ASSERT_EQ(Raise(BE_PRINTADDTASK, 77), PUMP_CONTINUE);
    EXPECT_EQ(job_->report.nTasks, 3);
    EXPECT_EQ(job_->dispatcher.pTasks->pnState[2], TASK_WAITING);
    // A new key that is already done: a task of its own, done.
    ASSERT_EQ(Raise(BE_PRINTADDTASK2, 78), PUMP_CONTINUE);
    ASSERT_EQ(job_->report.nTasks, 4);
    EXPECT_EQ(job_->dispatcher.pTasks->pnState[3], TASK_DONE);
    EXPECT_EQ(job_->dispatcher.pTasks->phThread[3], HANDLE());
}

TEST_F(JobEvents, AnAddedTaskMakesTheTaskTableWhenThereIsNone) {
    job_->print.dwObjectId = 512;
    ASSERT_EQ(Raise(BE_PRINTADDTASK2, 5), PUMP_CONTINUE);
    ASSERT_TRUE(job_->dispatcher.pTasks);
    EXPECT_EQ(job_->dispatcher.pTasks->hHeap, -1);
    EXPECT_EQ(job_->dispatcher.pTasks->pnState[0], TASK_WAITING);
    EXPECT_EQ(job_->dispatcher.pTasks->pnState[2], TASK_DONE);
}

TEST_F(JobEvents, ProgressCountsUnitsUpToTheTotal) {
    EXPECT_EQ(Raise(BE_PRINTTASKDONE), PUMP_CONTINUE);
    EXPECT_EQ(job_->dispatcher.nProgressPercent, 5); // a total of 0 stays at 5
    job_->dispatcher.nProgressTotal = 4;
    job_->dispatcher.nProgressDone = 0;
    Raise(BE_PRINTTASKDONE);
    Raise(BE_PRINTTASKDONE);
    EXPECT_EQ(job_->dispatcher.nProgressPercent, 10);
    for (int i = 0; i < 5; ++i)
        Raise(BE_PRINTTASKDONE);
    EXPECT_EQ(job_->dispatcher.nProgressDone, 4u);
    EXPECT_EQ(job_->dispatcher.nProgressPercent, 15);
    // A cancelled job's percentage stays.
    job_->print.bAbort = 1;
    job_->dispatcher.nProgressPercent = 0;
    Raise(BE_PRINTTASKDONE);
    EXPECT_EQ(job_->dispatcher.nProgressPercent, 0);
}

TEST_F(JobEvents, ANewPageWakesHeldTasksAndAHoldWaitsForIt) {
    ASSERT_EQ(RepSetupDispatcherInternals(&job_->dispatcher), 1);
    PTASKTABLE t = job_->dispatcher.pTasks;
    t->nCurrent = 1;
    // No job runs here to give way to: the task's print code is told to stop.
    EXPECT_EQ(Raise(BE_PRINTHOLDTASK), PUMP_FAILED);
    EXPECT_EQ(t->pnState[1], TASK_HELD);
    EXPECT_EQ(job_->dispatcher.bHold, 1u);
    t->pnState[0] = TASK_HELD;
    EXPECT_EQ(Raise(BE_PRINTNEWPAGE), PUMP_FAILED);
    EXPECT_EQ(t->pnState[0], TASK_RUNNING);
    EXPECT_EQ(t->pnState[1], TASK_RUNNING);
    EXPECT_EQ(job_->dispatcher.bNewPageRequested, 1u);
    EXPECT_EQ(job_->dispatcher.bHold, 0u);
    // With a new page asked for, a hold no longer sets the flag.
    Raise(BE_PRINTHOLDTASK);
    EXPECT_EQ(job_->dispatcher.bHold, 0u);
    EXPECT_EQ(t->pnState[1], TASK_HELD);
}

} // namespace
