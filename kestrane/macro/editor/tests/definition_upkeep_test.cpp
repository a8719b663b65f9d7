// The dialogs' duties towards the rest of the program: the definition
// dialog prints its step grid; the Macros dialog keeps document windows
// open while it runs and tells the frame when it ends; deleting macros
// renumbers what the views and their objects hold of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/formview/viewpages.h"
#include "kestrane/macro/editor/tests/editor_fixture.h"
#include "kestrane/macro/model/macro_runner.h"
#include "kestrane/objects/object.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/winmgr/app.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"

namespace fs = std::filesystem;

namespace {

using DefinitionUpkeep = MacroEditor;
constexpr UINT kFrameCommandRelay = 1058;

TEST_F(DefinitionUpkeep, PrintWritesTheStepGridHeadedByTheMacroName) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    const std::string out = testkit::TempDir() + "/printed";
    fs::create_directories(out);
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out).c_str()));
    const auto kept = PrintServices().runPrintDialog;
    PrintServices().runPrintDialog = [](PRINTDLGA *) -> BOOL { return TRUE; };
    const int32_t index = Add("Printed Tour", {Step(kStepRecords, 0, 560), Step(kStepRecords, 0, 550)});
    Define(index, nullptr, [](AMacroDefinitionDialog *d) {
        Press(d->window, kDefinitionPrint);
        return false;
    });
    PrintServices().runPrintDialog = kept;
    std::vector<std::string> files;
    for (const auto &e : fs::directory_iterator(out))
        files.push_back(e.path().string());
    ASSERT_EQ(files.size(), 1u);
    int status = 0;
    const std::string text = testkit::RunCommand("pdftotext '" + files[0] + "' -", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("Printed Tour"), std::string::npos) << "[" << text << "]";
    EXPECT_EQ(Array()->At(index)->Count(), 3) << "printing changes no step";
}

// A Print step with a stored set-up prints without the dialog; without a
// set-up the dialog asks.
TEST_F(DefinitionUpkeep, APrintStepWithASetUpPrintsWithoutTheDialog) {
    const std::string out = testkit::TempDir() + "/stepprinted";
    fs::create_directories(out);
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out).c_str()));
    SetMacroRunner(nullptr);
    InstallMacroRunner();
    const auto kept = PrintServices().runPrintDialog;
    static int asked;
    asked = 0;
    PrintServices().runPrintDialog = [](PRINTDLGA *) -> BOOL {
        ++asked;
        return FALSE;
    };
    MMSTEP stored = Step(kStepPrint, 0, 1, 1);
    stored.print = NewPrintSetupBlock();
    stored.print->flags = 0;
    stored.print->copies = 1;
    const int32_t withSetUp = Add("Stored", {std::move(stored)});
    const int32_t without = Add("Asking", {Step(kStepPrint)});
    EXPECT_EQ(RunMacroByIndex(join_, withSetUp, nullptr), 0);
    EXPECT_EQ(asked, 0);
    size_t files = 0;
    for (const auto &e : fs::directory_iterator(out))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(RunMacroByIndex(join_, without, nullptr), 0);
    EXPECT_EQ(asked, 1);
    PrintServices().runPrintDialog = kept;
}

TEST_F(DefinitionUpkeep, DocumentWindowsStayOpenWhileTheMacrosDialogRuns) {
    HWND frame = frame_;
    Macros([frame](AMacrosDialog *) {
        SendMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(frame)) << "refused while the dialog runs";
    });
    EXPECT_FALSE(MacrosDialogOpen());
    // Afterwards the frame's control 1540 was told (notification 1).
    static std::vector<WPARAM> relayed;
    relayed.clear();
    testkit::Respond("macros", [] { Press(CurrentMacrosDialog()->window, IDOK); });
    RunMacrosCommand(join_, -1);
    MSG msg{};
    while (PeekMessageA(&msg, AppState().mainFrame, kFrameCommandRelay, kFrameCommandRelay, PM_REMOVE))
        relayed.push_back(msg.wParam);
    EXPECT_EQ(relayed, std::vector<WPARAM>{MAKEWPARAM(1540, 1)});
}

// Views hold enter and leave macros, objects three macro slots, each as
// number + 1: deleting macro B (1) clears what named it and lowers C's.
TEST_F(DefinitionUpkeep, DeletingAMacroRenumbersWhatViewsAndObjectsHold) {
    for (const char *n : {"A", "B", "C"})
        Add(n);
    View()->enterMacro = 2;
    View()->leaveMacro = 3;
    static int objects;
    objects = 0;
    ForEachViewObject(
        [](DesignObject *o, void *) {
            o->macroSlot[0] = 3;
            o->macroSlot[1] = 2;
            o->macroSlot[2] = 1;
            ++objects;
        },
        nullptr);
    ASSERT_GT(objects, 0);
    g_answers = {IDYES};
    Macros([](AMacrosDialog *d) {
        Select(d, {"B"});
        Press(d->window, kMacrosDelete);
    });
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(View()->enterMacro, 0);
    EXPECT_EQ(View()->leaveMacro, 2);
    static std::vector<std::vector<uint16_t>> slots;
    slots.clear();
    ForEachViewObject(
        [](DesignObject *o, void *) {
            slots.push_back({o->macroSlot[0], o->macroSlot[1], o->macroSlot[2]});
        },
        nullptr);
    ASSERT_EQ(slots.size(), size_t(objects));
    for (const auto &s : slots)
        EXPECT_EQ(s, (std::vector<uint16_t>{2, 0, 1}));
}

// F1-F12 run the macro bound to the key (commands 5958-5969); a key no
// macro has stays the program's.
TEST_F(DefinitionUpkeep, AFunctionKeyRunsTheMacroBoundToIt) {
    Add("Plain");
    const int32_t keyed = Add("Keyed");
    Array()->At(keyed)->key = 3;
    MSG msg{};
    msg.hwnd = view_;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F3;
    ASSERT_TRUE(IdleHooks().macroKey);
    EXPECT_TRUE(IdleHooks().macroKey(&msg));
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_runs, std::vector<int32_t>{keyed});
    msg.wParam = VK_F4;
    EXPECT_FALSE(IdleHooks().macroKey(&msg));
    Doc()->modeWord |= kModeFind;
    msg.wParam = VK_F3;
    EXPECT_FALSE(IdleHooks().macroKey(&msg)) << "not in find mode";
    Doc()->modeWord &= uint16_t(~kModeFind);
}

} // namespace
