// Macro lookup and the run queue: what reaches the runner slot, and when.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/chrome/hooks.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/macro/model/macro_records.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object.h"
#include "kestrane/query/named_find_list.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/testkit/testkit.h"
#include "platform/user/input.h"

namespace {

struct QueueDocumentDeleter {
    void operator()(ADocumentFile *doc) const { FreeDocumentFile(doc); }
};

std::vector<int32_t> &Journal() {
    static std::vector<int32_t> journal;
    return journal;
}

int32_t JournalRunner(AJoin *, int32_t n, AJoinRecord *) {
    Journal().push_back(n);
    return 0;
}

void SetLeftButton(bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_LBUTTON] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

class MacroQueue : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        RegisterMacroRecords();
        InstallMacroServices();
        InstallDocumentScriptStorage(); // the join frees its script record
        doc_.reset(NewDocumentFile());
        ASSERT_NE(doc_, nullptr);
        array_ = JoinMacroArray(doc_->join);
        for (const char *name : {"OPEN", "Sales", "Report"}) {
            auto *m = new Macro30();
            SetMacroName(m, name);
            array_->Append(m);
        }
        array_->macros[2]->key = 3;
        AppState().currentJoin = doc_->join;
        Journal().clear();
    }
    void TearDown() override {
        SetMacroRunner(nullptr);
        SetLeftButton(false);
        SetMacroQueueReady(1);
        AppState().currentJoin = nullptr;
        AppState().currentDocumentData = nullptr;
        doc_.reset();
        UnregisterMacroRecords();
        FreeLanguageModule();
    }
    std::unique_ptr<ADocumentFile, QueueDocumentDeleter> doc_;
    AMacroArray *array_ = nullptr;
};

TEST_F(MacroQueue, Lookup) {
    EXPECT_EQ(FindMacroByName(doc_->join, " Open "), 0);
    EXPECT_EQ(FindOpenMacro(doc_->join), 0);
    EXPECT_EQ(FindCloseMacro(doc_->join), -2);
    EXPECT_EQ(FindMacroByName(doc_->join, "  "), -6);
    EXPECT_EQ(FindMacroExact(doc_->join, "Open"), -2) << "exact: byte for byte";
    EXPECT_EQ(FindMacroByKey(doc_->join, 3), 2);
    EXPECT_EQ(FindMacroByKey(doc_->join, 4), -2);
    EXPECT_EQ(GetMacroCount(doc_->join), 3);
    EXPECT_EQ(GetMacroCount(nullptr), 0);

    DocumentScripts *scripts = GetDocumentScripts(doc_->join, true);
    ASSERT_NE(scripts, nullptr);
    scripts->procedures = {"First", "Second"};
    ASSERT_NE(GetMacroName(array_, 8001), nullptr);
    EXPECT_STREQ(GetMacroName(array_, 8001), "First");
    EXPECT_STREQ(GetMacroName(array_, 8002), "Second");
    EXPECT_EQ(GetMacroName(array_, 8000), nullptr);
    EXPECT_EQ(GetMacroName(array_, 8003), nullptr);
    EXPECT_STREQ(GetMacroName(array_, 1), "Sales");
}

TEST_F(MacroQueue, KeyedNamesInLists) {
    SetMacroName(array_->macros[2], std::string(29, 'R').c_str());
    array_->macros[2]->key = 2;
    EXPECT_EQ(MacroListText(*array_->macros[2]), std::string(20, 'R') + "...  [F2]");
    EXPECT_EQ(MacroListText(*array_->macros[1]), "Sales");
}

TEST_F(MacroQueue, UnsetRunnerAnswersMinus2) {
    EXPECT_EQ(RunMacroByIndex(doc_->join, 1, nullptr), -2);
    SetMacroRunner(JournalRunner);
    EXPECT_EQ(RunMacroByIndex(doc_->join, 1, nullptr), 0);
    EXPECT_EQ(Journal(), std::vector<int32_t>{1});
}

TEST_F(MacroQueue, RequestsWaitForTheLeftButton) {
    SetMacroRunner(JournalRunner);
    SetMacroQueueReady(0); // a field took the mouse
    SetLeftButton(true);
    EXPECT_EQ(QueueMacroRun(doc_->join, 1, nullptr), 1);
    RunQueuedMacros(nullptr);
    EXPECT_TRUE(Journal().empty()) << "the button is still down";
    SetLeftButton(false);
    RunQueuedMacros(nullptr); // the button is up: ready again
    EXPECT_TRUE(Journal().empty());
    RunQueuedMacros(nullptr);
    EXPECT_EQ(Journal(), std::vector<int32_t>{1});
    EXPECT_TRUE(array_->queue.empty());
}

TEST_F(MacroQueue, FindModeAndQueuingOffRefuseAndReturnPointsAreDropped) {
    SetMacroRunner(JournalRunner);
    DocumentData d{};
    d.modeWord = kModeFind;
    AppState().currentDocumentData = &d;
    QueueMacroRun(doc_->join, 1, nullptr);
    EXPECT_TRUE(array_->queue.empty()) << "find mode";
    d.modeWord = kModeRecordsShown;
    SetMacroQueueEnabled(0);
    QueueMacroRun(doc_->join, 1, nullptr);
    EXPECT_TRUE(array_->queue.empty()) << "queuing off (a Tab step)";
    SetMacroQueueEnabled(1);
    AppState().currentDocumentData = nullptr;

    auto *returnPoint = new MacroRunRequest();
    returnPoint->number = 2;
    returnPoint->start = 3;
    array_->queue.push_back(returnPoint);
    QueueMacroRun(doc_->join, 0, nullptr);
    RunQueuedMacros(nullptr);
    EXPECT_EQ(Journal(), std::vector<int32_t>{0}) << "the leftover return point is dropped unrun";
    EXPECT_TRUE(array_->queue.empty());
}

TEST_F(MacroQueue, ObjectMessage36QueuesTheSlotsMacro) {
    SetMacroRunner(JournalRunner);
    DesignObject o{};
    o.proc = DefaultObjectProc;
    o.macroSlot[1] = 2 + 1;
    SendObjectMessage(&o, ObjMsgRunMacro, 1, 0);
    ASSERT_EQ(array_->queue.size(), 1u);
    EXPECT_EQ(array_->queue.front()->number, 2);
    RunQueuedMacros(nullptr);
    EXPECT_EQ(Journal(), std::vector<int32_t>{2});
}

// The Macros submenu: keyed macros first in key order, then the others by
// name, flagged ones left out, at most 14.
TEST_F(MacroQueue, MacrosSubmenuEntries) {
    ASSERT_NE(ChromeHooksTable().macroMenuEntries, nullptr);
    array_->macros[0]->key = 5; // OPEN on F5, Report on F3
    for (int i = 0; i < 20; ++i) {
        auto *m = new Macro30();
        SetMacroName(m, ("m" + std::to_string(100 + i)).c_str());
        array_->Append(m);
    }
    array_->macros[3]->options = kMacroFlagged; // m100
    std::vector<ChromeHooks::MacroMenuEntry> entries;
    ChromeHooksTable().macroMenuEntries(&entries);
    ASSERT_EQ(entries.size(), 14u);
    EXPECT_EQ(entries[0].name, "Report");
    EXPECT_EQ(entries[0].keyCode, 114);
    EXPECT_EQ(entries[1].name, "OPEN");
    EXPECT_EQ(entries[1].keyCode, 116);
    EXPECT_EQ(entries[2].name, "m101") << "the flagged m100 stays out";
    EXPECT_EQ(entries[3].name, "m102");
    EXPECT_EQ(entries[13].name, "m112");
    EXPECT_EQ(entries[13].keyCode, 0);
    // The Sales macro sorts after the m's: it is past the 14th entry.
}

TEST_F(MacroQueue, TheNamedFindListSeesMacroFinds) {
    MMSTEP find;
    ResetMacroStep(&find, kStepFind);
    find.SetLow(1, kFindNamed);
    find.SetHigh(1, 4);
    InsertMacroSteps(array_->macros[1], 0, &find, 1);
    ASSERT_NE(NamedFindListServices().forEachMacroFindReference, nullptr);
    std::vector<uint16_t> seen;
    NamedFindListServices().forEachMacroFindReference(
        doc_->join,
        [](void *context, uint16_t *n) {
            static_cast<std::vector<uint16_t> *>(context)->push_back(*n);
            *n = 6;
        },
        &seen);
    EXPECT_EQ(seen, std::vector<uint16_t>{4});
    EXPECT_EQ(array_->macros[1]->steps[0].High(1), 6);
    // What the named find list asks before it deletes or moves a find.
    EXPECT_TRUE(MacroRefersToFind(doc_->join, 6));
    EXPECT_FALSE(MacroRefersToFind(doc_->join, 4));
    EXPECT_EQ(MoveMacroFindReferences(doc_->join, 6, 7), 1);
    EXPECT_EQ(array_->macros[1]->steps[0].High(1), 7);
    array_->macros[1]->steps[0].SetHigh(1, 0); // no use of a find to drop
}

} // namespace
