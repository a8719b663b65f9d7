// Code stored in documents from someone else (headless): the question
// before a received document's DocumentOpened runs, its remembered answer
// and digest, the preferences' switch, DeleteFile kept to the document's
// folder, DeleteFoundSet's question, DoMenuCommand of a grey command, a
// linked table beside the document preferred to the stored path, and the
// stop offer and memory cap of a running script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/macro/scripthost/document_trust.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/scriptobj/document_scripts.h"
#include "kestrane/scriptobj/event_queue.h"
#include "kestrane/scriptobj/tests/script_source.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/tests/box_texts.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docclose.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "zscript/engine.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;

constexpr char kWritesRan[] = "Sub DocumentOpened(document)\n"
                              "    CurrentApplication.ActiveDocWindow.FillField \"Name\", \"RAN\"\n"
                              "End Sub\n";

// A document whose opening shows a script dialog with buttons (the script
// dialog extension's end-to-end test receives it).
constexpr char kShowsOrder[] = "Dim d\nDim Gift\nDim Courier\n"
                               "Sub DocumentOpened(document)\n"
                               "    Set d = New ZorvaDialog(\"Order\")\n"
                               "    d.Caption = \"Order\"\n"
                               "    Set Gift = New ZorvaCheckBox(\"Gift\", d)\n"
                               "    Gift.Caption = \"&Gift\"\n"
                               "    Gift.Move 300, 2700, 2400, 360\n"
                               "    Set Post = New ZorvaOptionButton(\"Post\", d)\n"
                               "    Post.Caption = \"&Post\"\n"
                               "    Post.Move 300, 2100, 2400, 360\n"
                               "    Post.Value = 1\n"
                               "    Set Courier = New ZorvaOptionButton(\"Courier\", d)\n"
                               "    Courier.Caption = \"&Courier\"\n"
                               "    Courier.Move 300, 1500, 2400, 360\n"
                               "    Set OK = New ZorvaCommandButton(\"OK\", d)\n"
                               "    OK.Caption = \"OK\"\n"
                               "    OK.Move 300, 300, 1500, 450\n"
                               "    OK.Default = -1\n"
                               "    d.Show 1\n"
                               "End Sub\n"
                               "Sub OK_Click()\n"
                               "    CurrentApplication.ActiveDocWindow.FillField \"Name\", "
                               "\"Gift \" & Gift.Value & \" Courier \" & Courier.Value\n"
                               "    d.Close\n"
                               "End Sub\n";

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Ran(const std::string &table) { return ReadAll(table).find("RAN") != std::string::npos; }

class DocumentTrustTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        sent_ = testkit::TempDir() + "/sender";
        received_ = testkit::TempDir() + "/received";
        CopySheet(sent_);
        CopySheet(received_);
        StartWith(false);
        ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
    }
    void TearDown() override {
        ClearScriptEventQueue();
        SetDocumentCodeEnabled(true);
        ScriptHostTest::TearDown();
    }
    static void CopySheet(const std::string &dir) {
        // The shell's sample document over the worksheet fixture's tables
        // (five customers; the same fields as the sample's).
        fs::create_directories(dir);
        fs::copy_file(fs::path(KST_SCRIPTOBJ_DOCUMENTS) / "a.ksr", fs::path(dir) / "a.ksr",
                      fs::copy_options::overwrite_existing);
        for (const char *f : {"Customers.dbf", "Orders.dbf"})
            fs::copy_file(fs::path(KST_SCRIPTOBJ_DOCUMENTS) / "sheet" / f, fs::path(dir) / f,
                          fs::copy_options::overwrite_existing);
    }
    HWND Open(const std::string &path) {
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        auto window = HWND::FromValue(
            uint32_t(SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request))));
        testkit::PumpUntilIdle();
        IdleHooks().scriptEvents();
        testkit::PumpUntilIdle();
        return window;
    }
    AJoin *Join() { return static_cast<AJoin *>(AppState().currentJoin); }
    // The sender's document with script as its Application object's
    // module, saved as name in the sender's folder, and closed.
    std::string SaveScripted(const std::string &name, const std::string &script) {
        HWND window = Open(sent_ + "/a.ksr");
        EXPECT_TRUE(window);
        AJoin *join = Join();
        WriteScriptSource(join, FindDocumentScriptObjects(join)->application, script);
        const std::string path = sent_ + "/" + name;
        EXPECT_EQ(SaveDocumentFile(FindOpenDocument(join), path.c_str()), 0);
        CloseDocumentWindow(window);
        testkit::PumpUntilIdle();
        return path;
    }
    // The sent document as the receiver gets it: a copy in another folder,
    // beside that folder's own tables.
    std::string Receive(const std::string &sent, const std::string &name = "got.ksr") {
        const std::string path = received_ + "/" + name;
        fs::copy_file(sent, path, fs::copy_options::overwrite_existing);
        return path;
    }
    void FreshTable() {
        fs::copy_file(fs::path(KST_SCRIPTOBJ_DOCUMENTS) / "sheet" / "Customers.dbf", received_ + "/Customers.dbf",
                      fs::copy_options::overwrite_existing);
    }
    // Queues the answer to the trust question: Run (IDOK) or Don't Run
    // (IDCANCEL), with "Always trust this document" when always.
    void AnswerTrust(int button, bool always = false) {
        testkit::Respond("answer the trust question", [this, button, always] {
            questions_.push_back(testkit::ControlText(IDC_TRUST_TEXT));
            if (always)
                testkit::PressButton(IDC_TRUST_ALWAYS);
            testkit::PressButton(button);
        });
    }
    // Runs Main with body on the current document window; the texts of the
    // script's boxes (boxes of them answered).
    std::vector<std::string> Run(const std::string &body, int boxes) {
        texts_.clear();
        AnswerBoxes(boxes);
        const std::string path = testkit::TempDir() + "/main.zss";
        EXPECT_TRUE(
            testkit::WriteFile(path, "Sub Main\nSet w = CurrentApplication.ActiveDocWindow\n" + body + "End Sub\n"));
        EXPECT_TRUE(RunScriptFileMain(path.c_str()));
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        testkit::ClearResponses();
        return texts_;
    }
    int32_t FoundCount() {
        int32_t count = -1;
        if (DocumentData *d = Doc())
            GetFoundSetCount(static_cast<AFoundSet *>(d->foundSet), &count, 1);
        return count;
    }

    std::string sent_, received_;
    std::vector<std::string> questions_;
};

// The document keeps its dialog script as written.
TEST_F(DocumentTrustTest, ADocumentKeepsItsDialogScript) {
    const std::string sent = SaveScripted("order.ksr", kShowsOrder);
    if (const char *fixture = std::getenv("KST_CONTROLS_WRITE_ORDER_FIXTURE"))
        fs::copy_file(sent, fs::path(fixture) / "order.ksr", fs::copy_options::overwrite_existing);
    EXPECT_NE(ReadAll(sent).find("New ZorvaDialog(\"Order\")"), std::string::npos);
}

TEST_F(DocumentTrustTest, AReceivedDocumentsCodeRunsOnlyWhenTheUserSaysSo) {
    const std::string table = received_ + "/Customers.dbf";
    const std::string sent = SaveScripted("ran.ksr", kWritesRan);
    // The script host's end-to-end test receives this document (its data
    // directory's README).
    if (const char *fixture = std::getenv("KST_SCRIPTHOST_WRITE_RECEIVED_FIXTURE"))
        fs::copy_file(sent, fs::path(fixture) / "received.ksr", fs::copy_options::overwrite_existing);
    const std::string got = Receive(sent);

    // Don't Run: the document opens as data; nothing ran, nothing waits.
    AnswerTrust(IDCANCEL);
    HWND window = Open(got);
    ASSERT_TRUE(window);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_NE(questions_[0].find("This document contains scripts. Run them?"), std::string::npos) << questions_[0];
    EXPECT_NE(questions_[0].find(got), std::string::npos) << questions_[0];
    EXPECT_EQ(GetDocumentTrust(Join()), DocumentTrust::kRefused);
    EXPECT_EQ(QueuedScriptEventCount(), 0);
    EXPECT_FALSE(Ran(table));
    CloseDocumentWindow(window);

    // Opened again it asks again; Run (this once) runs DocumentOpened.
    AnswerTrust(IDOK);
    window = Open(got);
    EXPECT_EQ(questions_.size(), 2u);
    EXPECT_EQ(GetDocumentTrust(Join()), DocumentTrust::kAllowed);
    CloseDocumentWindow(window);
    EXPECT_TRUE(Ran(table));

    // Run with "Always trust": the next opening asks nothing (an unanswered
    // question would fail the test) and runs.
    FreshTable();
    AnswerTrust(IDOK, true);
    CloseDocumentWindow(Open(got));
    EXPECT_EQ(questions_.size(), 3u);
    EXPECT_TRUE(Ran(table));
    FreshTable();
    window = Open(got);
    EXPECT_EQ(questions_.size(), 3u);
    EXPECT_EQ(GetDocumentTrust(Join()), DocumentTrust::kOwn);
    CloseDocumentWindow(window);
    EXPECT_TRUE(Ran(table));

    // Other scripts under the same path: a new digest asks again.
    FreshTable();
    Receive(SaveScripted("other.ksr", std::string(kWritesRan) + "' changed\n"));
    AnswerTrust(IDCANCEL);
    CloseDocumentWindow(Open(got));
    EXPECT_EQ(questions_.size(), 4u);
    EXPECT_FALSE(Ran(table));

    // Document code turned off: nothing asks and nothing runs.
    SetDocumentCodeEnabled(false);
    CloseDocumentWindow(Open(got));
    EXPECT_EQ(questions_.size(), 4u);
    EXPECT_FALSE(Ran(table));
}

// The scripts a user saves are the user's own: opened again from where
// they were saved, nothing is asked.
TEST_F(DocumentTrustTest, ADocumentSavedHereOpensWithoutTheQuestion) {
    const std::string saved = SaveScripted("own.ksr", kWritesRan);
    HWND window = Open(saved);
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(GetDocumentTrust(Join()), DocumentTrust::kOwn);
    CloseDocumentWindow(window);
    EXPECT_TRUE(Ran(sent_ + "/Customers.dbf"));
}

// A received document binds to the table beside it, not to the receiver's
// table of the stored path; without one beside it, the stored table outside
// its folder is opened only when the user says so.
TEST_F(DocumentTrustTest, LinkedTablesBesideTheDocumentComeFirst) {
    const std::string got = Receive(SaveScripted("ran.ksr", kWritesRan));
    AnswerTrust(IDOK);
    HWND window = Open(got);
    ASSERT_TRUE(window);
    CloseDocumentWindow(window);
    EXPECT_TRUE(Ran(received_ + "/Customers.dbf"));
    EXPECT_FALSE(Ran(sent_ + "/Customers.dbf"));

    // Alone in a third folder: the question names both files; the test's
    // boxes answer OK, which is no.
    const std::string alone = testkit::TempDir() + "/alone";
    fs::create_directories(alone);
    fs::copy_file(got, alone + "/ran.ksr");
    Boxes().clear();
    EXPECT_FALSE(Open(alone + "/ran.ksr"));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_NE(Boxes()[0].find(alone + "/ran.ksr"), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[0].find(sent_ + "/Customers.dbf"), std::string::npos) << Boxes()[0];
    // A yes is remembered with the trust answers.
    EXPECT_TRUE(PathInFolder(sent_ + "/Customers.dbf", sent_));
    EXPECT_FALSE(PathInFolder(sent_ + "/../x/Customers.dbf", sent_));
    EXPECT_FALSE(PathInFolder("Customers.dbf", sent_));
    EXPECT_FALSE(PathInFolder(sent_ + "x/Customers.dbf", sent_));
}

TEST_F(DocumentTrustTest, DeleteFileStaysInTheDocumentsFolder) {
    const std::string outside = testkit::TempDir() + "/victim.txt";
    const std::string below = received_ + "/sub/inner.txt";
    const std::string inside = received_ + "/inside.txt";
    ASSERT_TRUE(testkit::WriteFile(outside, "x"));
    fs::create_directories(received_ + "/sub");
    ASSERT_TRUE(testkit::WriteFile(below, "x"));
    ASSERT_TRUE(testkit::WriteFile(inside, "x"));
    ASSERT_TRUE(Open(received_ + "/a.ksr"));
    auto tried = [](const std::string &path) {
        return "Err.Clear\nMsgBox w.DeleteFile(\"" + path + "\", -1)\nMsgBox Err.Number\n";
    };
    const std::string refused = std::to_string(IDS_DELETE_OUTSIDE_FOLDER);
    // The refused call raises its error (the MsgBox around it is skipped).
    auto texts = Run("On Error Resume Next\n" + tried(outside) + tried(received_ + "/../victim.txt") + tried(below) +
                         tried("victim.txt"),
                     4);
    EXPECT_EQ(texts, (std::vector<std::string>{refused, refused, refused, refused}));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(below));
    // The user's own document deletes in its folder quietly, as asked.
    Boxes().clear();
    texts = Run("MsgBox w.DeleteFile(\"" + inside + "\", -1)\n", 1);
    EXPECT_EQ(texts, std::vector<std::string>{"-1"});
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(fs::exists(inside));
}

// A document allowed to run this once still asks before its script deletes
// a file in its folder, NoDialogs or not.
TEST_F(DocumentTrustTest, DeleteFileAsksForADocumentAllowedOnce) {
    const std::string got = Receive(SaveScripted("ran.ksr", kWritesRan));
    const std::string inside = received_ + "/inside.txt";
    ASSERT_TRUE(testkit::WriteFile(inside, "x"));
    AnswerTrust(IDOK);
    ASSERT_TRUE(Open(got));
    ASSERT_EQ(GetDocumentTrust(Join()), DocumentTrust::kAllowed);
    Boxes().clear();
    auto texts = Run("MsgBox w.DeleteFile(\"" + inside + "\", -1)\n", 1);
    EXPECT_EQ(texts, std::vector<std::string>{"0"});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("inside.txt"), std::string::npos) << Boxes()[0];
    EXPECT_TRUE(fs::exists(inside));
}

// A script's OpenDocument goes through the same question.
TEST_F(DocumentTrustTest, OpenDocumentFromAScriptAsksToo) {
    Receive(SaveScripted("ran.ksr", kWritesRan));
    ASSERT_TRUE(Open(received_ + "/a.ksr"));
    AnswerTrust(IDCANCEL);
    auto texts = Run("Set d = CurrentApplication.OpenDocument(\"got.ksr\", \"" + received_ +
                         "\")\nIf d Is Nothing Then MsgBox \"nothing\" Else MsgBox \"object\"\n",
                     1);
    EXPECT_EQ(texts, std::vector<std::string>{"object"});
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_NE(questions_[0].find("got.ksr"), std::string::npos) << questions_[0];
    IdleHooks().scriptEvents();
    EXPECT_EQ(QueuedScriptEventCount(), 0);
    EXPECT_FALSE(Ran(received_ + "/Customers.dbf"));
}

TEST_F(DocumentTrustTest, DeleteFoundSetAsksUnlessToldNotTo) {
    ASSERT_TRUE(Open(received_ + "/a.ksr"));
    ASSERT_EQ(FoundCount(), 5);
    Boxes().clear();
    Run("w.DeleteFoundSet\n", 0);
    EXPECT_EQ(Boxes().size(), 1u) << "the question, answered no";
    EXPECT_EQ(FoundCount(), 5);
    Boxes().clear();
    Run("w.DeleteFoundSet True\n", 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(FoundCount(), 0);
    // Nothing is left to delete: Delete Record is grey, and a script cannot
    // choose it.
    auto texts = Run("On Error Resume Next\nCurrentApplication.ApplicationWindow.DoMenuCommand " +
                         std::to_string(IDM_DELETE_RECORD) + "\nMsgBox Err.Number\n",
                     1);
    EXPECT_EQ(texts, std::vector<std::string>{std::to_string(IDS_COMMAND_NOT_ENABLED)});
    EXPECT_EQ(FoundCount(), 0);
}

// A script that never returns to the message loop is offered to stop after
// ten seconds; Yes stops it and the program goes on.
TEST_F(DocumentTrustTest, ALongRunningScriptIsOfferedToStop) {
    static std::vector<std::string> offers;
    offers.clear();
    MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
        offers.push_back(text ? text : "");
        return IDYES;
    };
    testkit::VirtualClock clock;
    clock.SetAutoStep(200);
    ClearScriptBreakFlag();
    const std::string loop = testkit::TempDir() + "/loop.zss";
    ASSERT_TRUE(testkit::WriteFile(loop, "Sub Main\nDo\nLoop\nEnd Sub\n"));
    RunScriptFileMain(loop.c_str());
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0], "The script is still running. Stop it?");
    EXPECT_TRUE(ScriptBreakFlag());
    ClearScriptBreakFlag();
    testkit::ClearResponses();
    MessageHooks().messageBox = RecordBox;
    // The program runs scripts again.
    texts_.clear();
    AnswerBoxes(1);
    const std::string after = testkit::TempDir() + "/after.zss";
    ASSERT_TRUE(testkit::WriteFile(after, "Sub Main\nMsgBox \"again\"\nEnd Sub\n"));
    EXPECT_TRUE(RunScriptFileMain(after.c_str()));
    EXPECT_EQ(texts_, std::vector<std::string>{"again"});
}

// Texts that grow past the values' total cap end with "Out of memory".
TEST_F(DocumentTrustTest, ScriptValuesStopAtTheTotalCap) {
    EXPECT_EQ(ZS_LIMIT_VALUE_BYTES, uint64_t(256) << 20);
    ZsSetValueMemoryCap(ZsValueMemoryHeld() + (4u << 20));
    const std::string grow = testkit::TempDir() + "/grow.zss";
    ASSERT_TRUE(testkit::WriteFile(grow, "Sub Main\nOn Error Resume Next\ns = \"x\"\n"
                                         "For i = 1 To 23\ns = s & s\n"
                                         "If Err.Number <> 0 Then Exit For\nNext\n"
                                         "MsgBox Err.Number & \" \" & Err.Description\nEnd Sub\n"));
    AnswerBoxes(1);
    RunScriptFileMain(grow.c_str());
    ZsSetValueMemoryCap(ZS_LIMIT_VALUE_BYTES);
    EXPECT_EQ(texts_, std::vector<std::string>{"7 Out of memory"});
}

} // namespace
} // namespace scripthost_test
