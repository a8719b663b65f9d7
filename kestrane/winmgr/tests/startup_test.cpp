// Start-up and shut-down, the command line, the idle work.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/winmgr/cmdline.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/user/dialog.h"
#include "kestrane/winmgr/helpers.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "kestrane/shell/modules.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#include "platform/user/cursor_image.h"

using namespace winmgr_test;

TEST(CommandLineTest, SwitchesAndFilesAreReadAndCheckedForLength) {
    struct Case {
        std::vector<std::string> args;
        CommandLineError error;
        std::string bad;
    } cases[] = {
        {{"-USER=ann", "/pwd=secret", "/INI=other.ini", "-L=ENG", "/Embedding", "-nologo", "a.ksr", "/tmp/b.ksr"},
         CommandLineError::kNone,
         ""},
        {{"-X"}, CommandLineError::kUnknownSwitch, "-X"},
        {{"-USER=" + std::string(65, 'u')}, CommandLineError::kTooLong, "-USER=" + std::string(65, 'u')},
        {{std::string(300, 'p')}, CommandLineError::kTooLong, std::string(300, 'p')},
        {{"/notaswitch"}, CommandLineError::kNone, ""}, // an absolute path
    };
    for (const Case &c : cases) {
        CommandLine cl;
        std::string bad;
        EXPECT_EQ(ParseCommandLine(c.args, &cl, &bad), c.error) << c.args[0];
        EXPECT_EQ(bad, c.bad);
    }
    CommandLine cl;
    std::string bad;
    ParseCommandLine(cases[0].args, &cl, &bad);
    EXPECT_EQ(cl.userName, "ann");
    EXPECT_EQ(cl.password, "secret");
    EXPECT_EQ(cl.iniFile, "other.ini");
    EXPECT_EQ(cl.language, "ENG");
    EXPECT_TRUE(cl.embedding);
    EXPECT_TRUE(cl.noLogo);
    EXPECT_FALSE(cl.automation);
    EXPECT_EQ(cl.files, (std::vector<std::string>{"a.ksr", "/tmp/b.ksr"}));
}

TEST_F(ProgramTest, StartsAndEndsInOrder) {
    Start({});
    EXPECT_TRUE(AppState().mainFrame);
    EXPECT_TRUE(AppState().mdiClient);
    EXPECT_TRUE(AppState().driverTable);
    EXPECT_GT(AppState().driverCount, 0);
    EXPECT_TRUE(IsWindowVisible(AppState().mainFrame));
    StopProgram();
    started_ = false;
    const std::vector<std::string> expected = {
        "switches",
        "heap",
        "command line",
        "language",
        "language module",
        "foundation",
        "framework",
        "classes root",
        "reset current state",
        "formulas",
        "window classes",
        "menu system",
        "palette bind",
        "data access",
        "sounds",
        "main window",
        "script host",
        "desktop worker",
        "sound end",
        "exit menu system",
        "data access end",
        "palette module",
        "typefaces",
        "classes root end",
        "formulas end",
        "net library",
        "heap end",
        "language module end",
    };
    EXPECT_EQ(Steps(), expected);
    EXPECT_FALSE(AppState().driverTable);
    EXPECT_FALSE(AppState().languageModule);
}

// The program's own start binds the palette module ahead of the main
// window and lets it go at the end; a missing module is reported there,
// once per run, and the program starts all the same.
// The splash screen disables the frame as it closes, which takes the focus
// away; once the start is done the frame has it back, so that the
// program's keys work with no document open (Ctrl+O).
TEST_F(ProgramTest, TheFrameHasTheFocusBackOnceTheStartIsDone) {
    Start({});
    HWND frame = AppState().mainFrame;
    ASSERT_TRUE(frame);
    ASSERT_EQ(GetActiveWindow(), frame);
    EnableWindow(frame, FALSE);
    ASSERT_FALSE(GetFocus());
    SendMessageA(frame, kMsgStartupDone, 0, 0);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(IsWindowEnabled(frame));
    const HWND focus = GetFocus();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(focus == frame || IsChild(frame, focus));
}

TEST_F(ProgramTest, ThePaletteModuleIsBoundAtTheStartAndAMissingOneReportedOnce) {
    ASSERT_TRUE(testkit::CopyFromBuild("zvuir21.so"));
    const std::string report = "Kestrane could not load the properties palette.";
    struct Case {
        bool present;
        int reports;
    } cases[] = {{true, 0}, {false, 1}, {false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.present ? "present" : "missing");
        if (!c.present)
            std::remove((testkit::ProgramDir() + "/zvuir21.so").c_str());
        InstallProgramHooks();
        StartHooks().record = RecordStep;
        StartHooks().startScriptHost = nullptr;
        StartHooks().showSplash = nullptr;
        Boxes().clear();
        MessageHooks().messageBox = RecordBox;
        ASSERT_TRUE(StartProgram({}));
        EXPECT_EQ(bool(GetModuleHandleA(HelperDllName(4))), c.present);
        EXPECT_EQ(std::count_if(Boxes().begin(), Boxes().end(),
                                [&](const std::string &box) { return box.find(report) == 0; }),
                  c.reports);
        StopProgram();
        EXPECT_FALSE(GetModuleHandleA(HelperDllName(4)));
        EndProgram(false);
    }
}

TEST_F(ProgramTest, AFailedScriptHostUndoesTheStartInReverse) {
    StartHooks().startScriptHost = [](bool) { return false; };
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    // The frame exists by then: the start-failed message is a box of its own.
    testkit::Respond("answer the start-failed message", [] { testkit::KeyPress(VK_RETURN); });
    EXPECT_FALSE(StartProgram({}));
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    ASSERT_GE(Steps().size(), 3u);
    EXPECT_EQ(Steps().back(), "language module end");
    EXPECT_NE(std::find(Steps().begin(), Steps().end(), "data access end"), Steps().end());
    // The frame was made before the script host (which needs it) and is gone.
    EXPECT_NE(std::find(Steps().begin(), Steps().end(), "main window"), Steps().end());
    EXPECT_FALSE(AppState().mainFrame);
    EXPECT_FALSE(GetApplication()->mainWnd);
}

TEST_F(ProgramTest, TheIniSwitchNamesTheSettingsFile) {
    SetSettingsFileName("OTHER.INI");
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    // The settings need the key texts: write them with the module loaded.
    ASSERT_TRUE(StartProgram({}));
    SetSettingsFileName("OTHER.INI");
    ASSERT_TRUE(WriteIniInt(IDK_VIEW_SHOW_RULERS, 7));
    StopProgram();
    SetSettingsFileName(nullptr);

    Start({"/INI=OTHER.INI"});
    EXPECT_EQ(ReadIniInt(IDK_VIEW_SHOW_RULERS, 0), 7);
    StopProgram();
    started_ = false;
    SetSettingsFileName(nullptr);
    Start({});
    EXPECT_EQ(ReadIniInt(IDK_VIEW_SHOW_RULERS, 0), 0); // KESTRANE.INI has no such value
}

TEST_F(ProgramTest, ABadCommandLineGivesAMessageAndTheEmptyFrame) {
    Start({"-BOGUS", "a.ksr"});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("-BOGUS"), std::string::npos);
    EXPECT_FALSE(GetWindow(AppState().mdiClient, GW_CHILD)); // nothing opened
}

TEST_F(ProgramTest, AMissingFileIsReportedAndTheFrameStaysEmpty) {
    // A document and a table alike: the message names the file and says
    // it is not there.
    Start({"missing.ksr", "gone.dbf"});
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[0].find("missing.ksr"), std::string::npos);
    EXPECT_NE(Boxes()[1].find("gone.dbf"), std::string::npos);
    for (const std::string &box : Boxes())
        EXPECT_NE(box.find("does not exist"), std::string::npos) << box;
    EXPECT_FALSE(GetWindow(AppState().mdiClient, GW_CHILD));
}

TEST_F(ProgramTest, ADamagedTableIsNamedAndSaidWhatIsWrong) {
    // The sample table cut inside its field descriptors.
    std::ifstream sample(testkit::BuildBinDir() + "/samples/customers.dbf", std::ios::binary);
    std::string bytes(100, '\0');
    ASSERT_TRUE(sample.read(&bytes[0], std::streamsize(bytes.size())));
    const std::string bad = testkit::TempDir() + "/damaged.dbf";
    ASSERT_TRUE(testkit::WriteFile(bad, bytes));
    Start({bad});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("damaged.dbf"), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[0].find("damaged or is not a table"), std::string::npos) << Boxes()[0];
    EXPECT_FALSE(GetWindow(AppState().mdiClient, GW_CHILD));
}

// A stored password hash of another cost than the program writes (its
// check would never return) is refused at once as a damaged record, in a
// document and in a table's password file alike.
TEST_F(ProgramTest, APasswordHashOfAnotherCostIsRefusedAtOnceAndSaidSo) {
    const std::string crafted =
        "$argon2id$v=19$m=8,t=4294967295,p=1$" + std::string(22, 'A') + "$" + std::string(43, 'A');
    ADocumentFile *doc = NewDocumentFile();
    ASSERT_TRUE(doc);
    JoinDocument(doc->join)->password.encoded = crafted;
    const std::string document = testkit::TempDir() + "/crafted.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, document.c_str()), 0);
    FreeDocumentFile(doc);
    const std::string table = testkit::TempDir() + "/locked.dbf";
    std::ifstream sample(testkit::BuildBinDir() + "/samples/customers.dbf", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(testkit::WriteFile(table, bytes));
    constexpr size_t kSlot = 1 + 128; // a set byte and the hash, padded
    std::string kpw = "KPW1" + std::string(2 * kSlot, '\0');
    kpw[4 + kSlot] = 1; // the primary password is set
    kpw.replace(4 + kSlot + 1, crafted.size(), crafted);
    ASSERT_TRUE(testkit::WriteFile(testkit::TempDir() + "/locked.kpw", kpw));
    const auto start = std::chrono::steady_clock::now();
    Start({document, table});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)); // the program's start included
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[0].find("crafted.ksr"), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[1].find("locked.dbf"), std::string::npos) << Boxes()[1];
    for (const std::string &box : Boxes())
        EXPECT_NE(box.find("This password record is damaged"), std::string::npos) << box;
    EXPECT_FALSE(GetWindow(AppState().mdiClient, GW_CHILD));
}

// A table shut by a password record no check may compute is opened
// without it when the user agrees (the question's default is No): the
// record is gone and the table opens; declined, the table stays shut and
// its record stays.
TEST_F(ProgramTest, ADamagedTablePasswordRecordIsRemovedOnlyWhenTheUserAgrees) {
    const std::string crafted =
        "$argon2id$v=19$m=8,t=4294967295,p=1$" + std::string(22, 'A') + "$" + std::string(43, 'A');
    const std::string table = testkit::TempDir() + "/locked.dbf";
    std::ifstream sample(testkit::BuildBinDir() + "/samples/customers.dbf", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(testkit::WriteFile(table, bytes));
    constexpr size_t kSlot = 1 + 128;
    std::string kpw = "KPW1" + std::string(2 * kSlot, '\0');
    kpw[4 + kSlot] = 1;
    kpw.replace(4 + kSlot + 1, crafted.size(), crafted);
    const std::string record = testkit::TempDir() + "/locked.kpw";
    ASSERT_TRUE(testkit::WriteFile(record, kpw));
    Start({});
    static int answer = IDNO;
    static std::vector<UINT> styles;
    MessageHooks().messageBox = [](HWND owner, const char *text, const char *caption, UINT style) {
        styles.push_back(style);
        RecordBox(owner, text, caption, style);
        return answer;
    };
    for (int given : {IDNO, IDYES}) {
        answer = given;
        Boxes().clear();
        styles.clear();
        const HWND opened = OpenDocumentFile(table.c_str());
        testkit::PumpUntilIdle();
        ASSERT_EQ(Boxes().size(), 1u) << given;
        EXPECT_NE(Boxes()[0].find("This password record is damaged"), std::string::npos) << Boxes()[0];
        EXPECT_NE(Boxes()[0].find("Remove the table's passwords"), std::string::npos) << Boxes()[0];
        EXPECT_EQ(styles[0] & MB_TYPEMASK, UINT(MB_YESNO));
        EXPECT_EQ(styles[0] & MB_DEFMASK, UINT(MB_DEFBUTTON2));
        EXPECT_EQ(bool(opened), given == IDYES);
        EXPECT_EQ(std::ifstream(record).good(), given == IDNO);
    }
}

// The program starts in the directory of setting 38103 when there is one.
TEST_F(ProgramTest, TheProgramStartsInTheChosenStartDirectory) {
    const std::string chosen = testkit::TempDir() + "/start here";
    ASSERT_TRUE(CreateDirectoryA(chosen.c_str(), nullptr));
    // The process's current directory may be one an earlier test made and
    // removed, where nobody can go back: this test starts from its own and
    // goes back to the one it found at the end.
    char found[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(sizeof found, found);
    ASSERT_TRUE(SetCurrentDirectoryA(testkit::TempDir().c_str()));
    char before[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(sizeof before, before);
    struct Case {
        std::string setting;
        bool moves;
    } cases[] = {{chosen, true}, {chosen + "/gone", false}, {"", false}};
    for (const Case &c : cases) {
        ASSERT_TRUE(StartProgram({}));
        WriteIniString(IDK_WORK_DIRECTORY, c.setting.empty() ? nullptr : c.setting.c_str());
        StopProgram();
        SetCurrentDirectoryA(before);
        Start({});
        char now[MAX_PATH + 1] = {};
        GetCurrentDirectoryA(sizeof now, now);
        const std::string current = now;
        EXPECT_EQ(current.size() >= 10 && current.substr(current.size() - 10) == "start here", c.moves)
            << c.setting << " -> " << current;
        if (!c.moves) {
            EXPECT_EQ(current, before) << c.setting;
        }
        StopProgram();
        started_ = false;
        SetCurrentDirectoryA(before);
    }
    SetCurrentDirectoryA(found);
}

namespace {
std::vector<int> g_served;
template <int N> void Serve() { g_served.push_back(N); }
} // namespace

TEST_F(ProgramTest, IdleServesOneRequestPerCallInItsOrder) {
    g_served.clear();
    ApplicationIdleHooks saved = IdleHooks();
    IdleHooks().serve[0] = Serve<0>;
    IdleHooks().serve[1] = Serve<1>;
    IdleHooks().serve[4] = Serve<4>;
    IdleHooks().serve[5] = Serve<5>;
    IdleHooks().serve[7] = Serve<7>;
    IdleHooks().serve[8] = Serve<8>;
    AApplication *app = GetApplication();
    app->RequestAddFieldListRefresh();
    app->RequestStatusBarUpdate();
    app->RequestPaletteRefresh();
    app->RequestToolBarRestore();
    app->RequestIconStateUpdate();
    app->RequestViewBarUpdate();
    LONG count = 0;
    while (app->OnIdle(count++) && count < 20) {
    }
    EXPECT_EQ(g_served, (std::vector<int>{0, 1, 4, 5, 8, 7}));
    EXPECT_EQ(app->PendingIdleRequests(), 0u);
    IdleHooks() = saved;
}

TEST_F(ProgramTest, TheIdleFileCountsEachTimeTheLoopRunsOutOfWork) {
    std::string file = testkit::TempDir() + "/idle";
    DestroyApplication();
    setenv("KESTRANE_IDLE_FILE", file.c_str(), 1);
    Start({});
    unsetenv("KESTRANE_IDLE_FILE");
    AApplication *app = GetApplication();
    for (int round = 1; round <= 2; ++round) {
        LONG count = 0;
        while (app->OnIdle(count++)) {
        }
        std::ifstream in(file);
        int value = 0;
        in >> value;
        EXPECT_EQ(value, round);
    }
}

namespace {
int g_previousCalls = 0;
LRESULT CALLBACK Previous(HWND, UINT, WPARAM, LPARAM) {
    ++g_previousCalls;
    return 42;
}
} // namespace

TEST(WindowHelpersTest, DefaultProcedureByKindAndTheChildClassName) {
    HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(DefaultWindowProc(kDefaultSubclassed, w, WM_USER, 0, 0, HWND(), Previous), 42);
    EXPECT_EQ(g_previousCalls, 1);
    EXPECT_EQ(DefaultWindowProc(kDefaultSubclassed, w, WM_USER, 0, 0), 0); // no previous: the plain default
    EXPECT_EQ(DefaultWindowProc(kDefaultPlain, w, WM_USER, 0, 0), 0);
    EXPECT_EQ(g_previousCalls, 1);
    DestroyWindow(w);

    HINSTANCE saved = AppState().programInstance;
    AppState().programInstance = HINSTANCE::FromValue(0x2AF);
    EXPECT_EQ(GetDocumentChildClassName(), "FFchild2AF");
    AppState().programInstance = saved;
}

// Every cursor the program loads from its language module is there, with
// a picture of its own and the hot spot its use needs (a pointer's tip, a
// cross's or a bar's middle, an arrow's point). A missing one would show
// the plain arrow, or nothing at all where no fallback is taken.
TEST_F(ProgramTest, TheLanguageModuleHasEveryCursorTheProgramLoads) {
    Start({});
    const HMODULE module = AppState().languageModule;
    ASSERT_TRUE(module);
    const struct {
        int id;
        const char *use;
        int hotX, hotY;
    } cursors[] = {
        {2, "what moves in a design view; a grid's selected band", 15, 15},
        {3, "a grid's row header that selects the record", 27, 15},
        {4, "a grid's row boundary", 15, 15},
        {7, "a field dragged from a field list or a table list", 0, 0},
        {8, "a grid's column boundary in the outer third", 15, 15},
        {9, "a grid's new-column gesture", 7, 7},
        {13, "a table list's field that a drop relates", 0, 0},
        {14, "the field map's mark lists", 0, 0},
        {16, "no drop here", 0, 0},
        {18, "the format painter holding a look", 0, 0},
        {19, "a grid's column boundary", 15, 15},
        {21, "a tab's drop place", 0, 0},
        {22, "the button tool", 7, 7},
        {23, "the check box tool", 7, 7},
        {24, "the ellipse tool", 7, 7},
        {25, "the field tool", 7, 7},
        {26, "the line tool", 7, 7},
        {27, "the picture tool", 7, 7},
        {28, "the radio button tool", 7, 7},
        {29, "the rectangle tool", 7, 7},
        {30, "the rounded rectangle tool", 7, 7},
        {31, "the text tool", 7, 7},
        {32, "the chart tool", 7, 7},
        {29993, "the style page's print-only picture", 0, 0},
        {29994, "the style page's read-only picture", 0, 0},
        {29995, "the style page's size picture", 0, 0},
    };
    std::vector<std::vector<uint32_t>> pictures;
    for (const auto &c : cursors) {
        SCOPED_TRACE(std::to_string(c.id) + ": " + c.use);
        EXPECT_TRUE(FindResourceA(module, MAKEINTRESOURCEA(c.id), RT_CURSOR));
        kst::res::CursorImage image;
        ASSERT_TRUE(KstUserGetCursorImage(LoadCursorA(module, MAKEINTRESOURCEA(c.id)), &image));
        EXPECT_EQ(image.width, 32);
        EXPECT_EQ(image.height, 32);
        EXPECT_EQ(image.hot_x, c.hotX);
        EXPECT_EQ(image.hot_y, c.hotY);
        EXPECT_TRUE(std::any_of(image.argb.begin(), image.argb.end(), [](uint32_t p) { return p == 0xFF000000u; }))
            << "something is drawn";
        EXPECT_EQ(std::count(pictures.begin(), pictures.end(), image.argb), 0) << "a picture of its own";
        pictures.push_back(image.argb);
    }
}
