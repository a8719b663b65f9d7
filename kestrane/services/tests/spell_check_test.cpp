// The spell check: the words a text is split into, which of them reach the
// engine and the check dialog, the replacements, the settings, and the
// options, language and user-dictionary dialogs in the running program.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kestrane/res/kestrane_commands.h"
#include "kestrane/services/spell_check.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"

namespace {

namespace fs = std::filesystem;

// A fake engine: knows the words of g_known, records every call.
std::set<std::string> g_known;
std::vector<std::string> g_calls;
std::vector<std::string> g_shown;
uint16_t g_answer = kSpellSkip;
const char *g_answerText = "";

void FakeClearPrevious(void *, int32_t) { g_calls.push_back("ClearPrevious"); }
int32_t FakeVerify(void *, const char *word, int32_t, int32_t, char *) {
    g_calls.push_back(std::string("QuickVerify ") + word);
    return g_known.count(word) ? 1 : 0;
}
int32_t FakeCorrect(void *, const char *word, int32_t, char *, int32_t, int32_t) {
    g_calls.push_back(std::string("NewCorrect ") + word);
    return 0;
}
uint16_t Answer(SpellCheckState *s, const char *word) {
    g_shown.push_back(word);
    strcpy(s->replacement, g_answerText);
    return g_answer;
}

// A text of its own for the scan, replaced in place as a text object
// would (messages 87 and 88).
struct OneText {
    TextScanBoundObject object;
    std::string text;
};
int32_t TextMessage(TextScanBoundObject *self, uint16_t message, uint32_t, TextScanState *state) {
    auto *t = reinterpret_cast<OneText *>(self);
    if (message == 87) {
        state->textBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, t->text.size() + 1);
        memcpy(GlobalLock(state->textBlock), t->text.c_str(), t->text.size() + 1);
        GlobalUnlock(state->textBlock);
        return 1;
    }
    if (message == 88) {
        t->text.replace(size_t(state->replaceStart), size_t(state->replaceEnd - state->replaceStart),
                        state->replacement);
        return 1;
    }
    return 0;
}

class SpellWords : public ::testing::Test {
  protected:
    void SetUp() override {
        g_known.clear();
        g_calls.clear();
        g_shown.clear();
        g_answer = kSpellSkip;
        g_answerText = "";
        s_ = new SpellCheckState{};
        s_->engine.clearPrevious = FakeClearPrevious;
        s_->engine.quickVerify = FakeVerify;
        s_->engine.newCorrect = FakeCorrect;
        s_->scan.scope = kScanScopeAll;
        SpellCheckButtonChooser() = Answer;
    }
    void TearDown() override {
        SpellCheckButtonChooser() = nullptr;
        Drop();
        delete s_;
    }
    void Drop() {
        if (s_->scan.textBlock) {
            if (s_->scan.text)
                GlobalUnlock(s_->scan.textBlock);
            GlobalFree(s_->scan.textBlock);
        }
        s_->scan.textBlock = HGLOBAL();
        s_->scan.text = nullptr;
    }
    // Loads text into the scan as the scan does, through the text object.
    void Load(const std::string &text) {
        Drop();
        one_.object = {TextMessage, nullptr, 0};
        one_.text = text;
        s_->scan.boundObject = &one_.object;
        s_->scan.boundObjectScan = 1;
        s_->scan.flags = kScanFlagBound;
        // The scan frees the block a replacement reloads over.
        s_->scan.freeAfterCallback = 1;
        ASSERT_TRUE(TextMessage(&one_.object, 87, 0, &s_->scan));
        s_->scan.text = static_cast<char *>(GlobalLock(s_->scan.textBlock));
        s_->position = 0;
    }
    std::vector<std::string> Words(const std::string &text) {
        Load(text);
        std::vector<std::string> out;
        char word[kSpellSlotBytes];
        while (NextSpellWord(s_, word))
            out.emplace_back(word);
        return out;
    }

    SpellCheckState *s_ = nullptr;
    OneText one_;
};

TEST_F(SpellWords, SplitsTextIntoWords) {
    struct Case {
        const char *text;
        std::vector<std::string> words;
    } cases[] = {
        {"  ,.;: !? ", {}},
        {"<<Name>> is here", {"is", "here"}},
        {"is <<Name here", {"is"}},
        {"word, e.g. (it)", {"word", "e.g", "it"}},
        {"don't stop.", {"don't", "stop"}},
        {"one\r\ntwo", {"one", "two"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Words(c.text), c.words) << c.text;
}

TEST_F(SpellWords, LongWordIsCheckedIn64ByteParts) {
    const std::string letters(70, 'x');
    EXPECT_EQ(Words(letters), (std::vector<std::string>{std::string(64, 'x'), std::string(6, 'x')}));
}

TEST_F(SpellWords, BlanksAndPunctuationCallOnlyClearPrevious) {
    Load(" . , ;\n-- ! ");
    EXPECT_EQ(CheckTextForSpelling(s_), 1);
    for (const std::string &call : g_calls)
        EXPECT_EQ(call, "ClearPrevious");
    EXPECT_FALSE(g_calls.empty());
}

TEST_F(SpellWords, CapitalsAndDigitsPassUnlessTheOptionsAskForThem) {
    struct Case {
        uint16_t options;
        std::vector<std::string> shown;
    } cases[] = {
        {0, {"PARIS"}},
        {kSpellCheckDigits, {"abc1", "PARIS"}},
        {kSpellCheckCapitals, {"Paris", "PARIS"}},
    };
    for (const Case &c : cases) {
        g_shown.clear();
        s_->options = c.options;
        Load("abc1 Paris PARIS");
        EXPECT_EQ(CheckTextForSpelling(s_), 1);
        EXPECT_EQ(g_shown, c.shown) << c.options;
    }
}

TEST_F(SpellWords, RepeatedOneLetterWordIsShownOnlyWithTheOption) {
    g_known = {"is"};
    for (uint16_t options : {uint16_t(0), uint16_t(kSpellReportRepeated)}) {
        g_shown.clear();
        s_->options = options;
        Load("a a\na is");
        EXPECT_EQ(CheckTextForSpelling(s_), 1);
        // The one-letter rule survives the line break.
        const std::vector<std::string> repeated = {"a", "a"};
        EXPECT_EQ(g_shown, options ? repeated : std::vector<std::string>()) << options;
    }
}

TEST_F(SpellWords, EmptyReplacementOfARepeatedWordTakesTheBlankBefore) {
    s_->options = kSpellReportRepeated;
    g_answer = kSpellReplace;
    g_answerText = "";
    Load("a a cat");
    g_known = {"cat"};
    EXPECT_EQ(CheckTextForSpelling(s_), 1);
    EXPECT_EQ(one_.text, "a cat");
}

TEST_F(SpellWords, ReplacementIsWrittenIntoTheText) {
    g_known = {"the", "cat"};
    g_answer = kSpellReplace;
    g_answerText = "the";
    Load("teh cat");
    EXPECT_EQ(CheckTextForSpelling(s_), 1);
    EXPECT_EQ(one_.text, "the cat");
    EXPECT_EQ(g_shown, std::vector<std::string>{"teh"});
}

TEST_F(SpellWords, CancelStopsTheScan) {
    g_answer = kSpellCancel;
    Load("xyzzy plugh");
    EXPECT_EQ(CheckTextForSpelling(s_), 0);
    EXPECT_EQ(g_shown, std::vector<std::string>{"xyzzy"});
}

TEST(SpellSettings, OlderLanguageIndicesAreTranslated) {
    EXPECT_EQ(SpellLanguageFromSetting(2), 2057);
    EXPECT_EQ(SpellLanguageFromSetting(0), 1033);
    EXPECT_EQ(SpellLanguageFromSetting(28), 0x8C09);
    EXPECT_EQ(SpellLanguageFromSetting(1036), 1036);
}

std::string ReadText(const fs::path &p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The dialogs with the real engine over word files of the test.
class SpellDialogs : public winmgr_test::RunningProgramTest {
  protected:
    void SetUp() override {
        // The bars' modules too: a missing one is reported in a box.
        for (const char *f : {"zvsplo04.so", "zvsbo61.so", "zvicno72.so", "zvcprr10.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        RunningProgramTest::SetUp();
        dir_ = fs::path(testkit::TempDir()) / "spell";
        fs::create_directories(dir_);
        std::ofstream(dir_ / "1033.dic") << "cat\nthe\n";
        std::ofstream(dir_ / "2057.dic") << "colour\n";
        std::ofstream(dir_ / "user.udc") << "zork\n";
        module_ = LoadLibraryA("zvsplo04.dll");
        ASSERT_TRUE(module_);
        s_ = new SpellCheckState{};
        ASSERT_TRUE(BindSpellEngine(module_, &s_->engine));
        ic_.assign(size_t(s_->engine.icBuffSize()), 0);
        pd_.assign(size_t(s_->engine.pdBuffSize()), 0);
        s_->ic = ic_.data();
        s_->pd = pd_.data();
        s_->language = 1033;
        snprintf(s_->mainDirectory, sizeof s_->mainDirectory, "%s", dir_.string().c_str());
        snprintf(s_->userPath, sizeof s_->userPath, "%s", (dir_ / "user.udc").string().c_str());
    }
    void TearDown() override {
        FreeWordList(&s_->addedWords);
        FreeWordList(&s_->deletedWords);
        delete s_;
        FreeLibrary(module_);
        RunningProgramTest::TearDown();
    }
    std::string User() { return ReadText(dir_ / "user.udc"); }

    fs::path dir_;
    HMODULE module_{};
    SpellCheckState *s_ = nullptr;
    std::vector<char> ic_, pd_;
};

TEST_F(SpellDialogs, AddingAndDeletingTheSameWordChangesNothing) {
    struct Case {
        const char *name;
        std::vector<std::pair<bool, const char *>> steps; // true: add
    } cases[] = {
        {"add then delete", {{true, "blorb"}, {false, "blorb"}}},
        {"delete then add", {{false, "zork"}, {true, "zork"}}},
    };
    for (const Case &c : cases) {
        testkit::Respond(c.name, [&c] {
            for (const auto &[add, word] : c.steps) {
                if (add) {
                    testkit::TypeInto(102, word);
                    testkit::PressButton(104);
                } else {
                    testkit::ChooseItem(103, word);
                    testkit::PressButton(105);
                }
            }
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(RunUserDictionaryDialog(s_), 1) << c.name;
        EXPECT_EQ(User(), "zork\n") << c.name;
    }
}

TEST_F(SpellDialogs, AddedWordsReachTheUserDictionaryOnceOnOk) {
    HWND listed = HWND();
    LRESULT count = 0;
    testkit::Respond("add twice", [&] {
        testkit::TypeInto(102, "zork");
        testkit::PressButton(104);
        testkit::TypeInto(102, "blorb");
        testkit::PressButton(104);
    });
    testkit::Respond("count and OK", [&] {
        listed = GetDlgItem(testkit::ActiveDialog(), 103);
        count = SendMessageA(listed, LB_GETCOUNT, 0, 0);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunUserDictionaryDialog(s_), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(User(), "zork\nblorb\n");
}

TEST_F(SpellDialogs, CancelOfTheOptionsRestoresThem) {
    s_->options = kSpellReportRepeated;
    testkit::Respond("options", [] {
        testkit::PressButton(101);
        testkit::PressButton(102);
        testkit::PressButton(IDCANCEL);
    });
    RunSpellOptionsDialog(s_);
    EXPECT_EQ(s_->options, kSpellReportRepeated);
    testkit::Respond("options", [] {
        testkit::PressButton(103);
        testkit::PressButton(IDOK);
    });
    RunSpellOptionsDialog(s_);
    EXPECT_EQ(s_->options, kSpellReportRepeated | kSpellCheckCapitals);
}

TEST_F(SpellDialogs, LanguageDialogListsTheDictionariesPresent) {
    std::string items;
    testkit::Respond("choose British", [&items] {
        HWND combo = GetDlgItem(testkit::ActiveDialog(), 102);
        items = std::to_string(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        testkit::ChooseItem(102, "English (United Kingdom)");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunLanguageDialog(s_), 1);
    EXPECT_EQ(items, "2");
    EXPECT_EQ(s_->language, 2057);
    s_->language = 1036; // no such dictionary: nothing selected
    testkit::Respond("ok", [] { testkit::PressButton(IDOK); });
    EXPECT_EQ(RunLanguageDialog(s_), 1);
    EXPECT_EQ(s_->language, 1);
}

// Edit > Check Spelling in a form's records: the engine is loaded, the
// start dialog opens; its Cancel ends the run and the options are saved.
TEST_F(SpellDialogs, TheMenuCommandOpensTheStartDialogInAFormsRecords) {
    fs::copy_file(fs::path(KST_DOCUMENT_CORE_DATA) / "Customers.dbf", dir_ / "Customers.dbf",
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(OpenDocumentFile((dir_ / "Customers.dbf").string().c_str()));
    testkit::PumpUntilIdle();
    const CommandEntry *entry = FindCommand(IDM_SPELL_CHECK);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->enabled(IDM_SPELL_CHECK));
    WriteIniInt(424, 0x11);
    std::string caption;
    testkit::Respond("start", [&caption] {
        char text[64] = {};
        GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
        caption = text;
        testkit::PressButton(IDCANCEL);
    });
    entry->handler(IDM_SPELL_CHECK, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(caption, "Spelling");
    EXPECT_EQ(testkit::PendingResponses(), size_t(0));
    // Bit 4 went into the scan's option and comes back from it.
    EXPECT_EQ(ReadIniInt(424, -1), 0x11);
}

// A dBASE III table of one field NOTE C(20) holding text in one record.
void WriteNotes(const fs::path &path, const std::string &text) {
    std::string head(32, '\0');
    head[0] = 3;
    head[1] = 126;
    head[2] = head[3] = 1;
    const uint32_t count = 1;
    const uint16_t headLength = 32 + 32 + 1, recordLength = 1 + 20;
    memcpy(&head[4], &count, 4);
    memcpy(&head[8], &headLength, 2);
    memcpy(&head[10], &recordLength, 2);
    std::string field(32, '\0');
    memcpy(&field[0], "NOTE", 4);
    field[11] = 'C';
    field[16] = 20;
    std::string value = text;
    value.resize(20, ' ');
    std::ofstream(path, std::ios::binary) << head << field << '\r' << ' ' << value << '\x1a';
}

// The texts of a dialog's controls, one a line.
std::string ControlTexts(HWND dialog) {
    std::string texts;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char text[128] = {};
        GetWindowTextA(c, text, sizeof text);
        texts += std::string(text) + "\n";
    }
    return texts;
}

// Cancel in the check dialog stops the scan at the first doubtful word;
// the finished dialog is still shown and the settings are saved. A stored
// language 2 (an older settings index) opens the British dictionary (the
// one that knows "cat") and is saved as 2057.
TEST_F(SpellDialogs, CancelInTheCheckStillShowsTheEndAndSavesTheSettings) {
    // The main dictionaries of the program's directory, which the engine's
    // registered directory falls back to.
    const fs::path program(testkit::ProgramDir());
    std::ofstream(program / "1033.dic") << "the\n";
    std::ofstream(program / "2057.dic") << "the\ncat\n";
    WriteNotes(dir_ / "notes.dbf", "cat teh xyzzy");
    ASSERT_TRUE(OpenDocumentFile((dir_ / "notes.dbf").string().c_str()));
    testkit::PumpUntilIdle();
    WriteIniInt(427, 2);
    WriteIniInt(424, kSpellReportRepeated | kSpellCheckCapitals);
    static std::vector<std::string> asked;
    asked.clear();
    SpellCheckButtonChooser() = [](SpellCheckState *, const char *word) -> uint16_t {
        asked.push_back(word);
        return kSpellCancel;
    };
    std::string finished;
    int language = 0;
    testkit::Respond("start", [] { testkit::PressButton(IDOK); });
    testkit::Respond("finished", [&] {
        finished = ControlTexts(testkit::ActiveDialog());
        language = ReadIniInt(427, -1);
        testkit::PressButton(IDOK);
    });
    const CommandEntry *entry = FindCommand(IDM_SPELL_CHECK);
    ASSERT_TRUE(entry && entry->enabled(IDM_SPELL_CHECK));
    entry->handler(IDM_SPELL_CHECK, 0);
    testkit::PumpUntilIdle();
    SpellCheckButtonChooser() = nullptr;
    EXPECT_EQ(testkit::PendingResponses(), size_t(0));
    EXPECT_EQ(asked, std::vector<std::string>{"teh"}) << "Cancel stops at the first doubtful word";
    EXPECT_NE(finished.find("finished"), std::string::npos) << finished;
    EXPECT_EQ(language, 2) << "the settings are saved after the finished dialog";
    EXPECT_EQ(ReadIniInt(427, -1), 2057);
    EXPECT_EQ(ReadIniInt(424, -1), kSpellReportRepeated | kSpellCheckCapitals);
    fs::remove(program / "1033.dic");
    fs::remove(program / "2057.dic");
}

// Edit > Check Spelling in a report's records checks the record's words
// as in a form.
TEST_F(SpellDialogs, CheckSpellingInAReportChecksItsRecords) {
    const fs::path program(testkit::ProgramDir());
    std::ofstream(program / "1033.dic") << "the\ncat\n";
    WriteNotes(dir_ / "notes.dbf", "the cat teh");
    ASSERT_TRUE(OpenDocumentFile((dir_ / "notes.dbf").string().c_str()));
    testkit::PumpUntilIdle();
    ViewData *v = View();
    ASSERT_TRUE(v);
    v->viewFlags = uint16_t((v->viewFlags & ~kViewKindMask) | kViewKindReport);
    WriteIniInt(427, 1033);
    WriteIniInt(424, 0);
    static std::vector<std::string> asked;
    asked.clear();
    SpellCheckButtonChooser() = [](SpellCheckState *, const char *word) -> uint16_t {
        asked.push_back(word);
        return kSpellSkip;
    };
    testkit::Respond("start", [] { testkit::PressButton(IDOK); });
    testkit::Respond("finished", [] { testkit::PressButton(IDOK); });
    const CommandEntry *entry = FindCommand(IDM_SPELL_CHECK);
    ASSERT_TRUE(entry && entry->enabled(IDM_SPELL_CHECK));
    entry->handler(IDM_SPELL_CHECK, 0);
    testkit::PumpUntilIdle();
    SpellCheckButtonChooser() = nullptr;
    EXPECT_EQ(testkit::PendingResponses(), size_t(0));
    testkit::ClearResponses();
    EXPECT_EQ(asked, std::vector<std::string>{"teh"});
    fs::remove(program / "1033.dic");
}

} // namespace
