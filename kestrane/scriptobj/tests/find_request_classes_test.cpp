// The find request classes FindDuplicate, FindDistinct and FindTopLowest,
// Find's special request, and stored finds converted to and from query
// objects, in the running program (headless) on the five customers of the
// worksheet fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/find/find_mode.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/scriptobj/request_classes.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/frame.h"
#include "kstrexpr/key.h"
#include "platform/testkit/user_kit.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;

class FindRequestClassesTest : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        dir_ = testkit::TempDir() + "/sheet";
        fs::create_directories(dir_);
        for (const char *f : {"sheet.ksr", "Customers.dbf", "Orders.dbf"})
            fs::copy_file(fs::path(KST_SCRIPTOBJ_DOCUMENTS) / "sheet" / f, fs::path(dir_) / f,
                          fs::copy_options::overwrite_existing);
        StartWith(false);
        ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
        const std::string path = dir_ + "/sheet.ksr";
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request));
        testkit::PumpUntilIdle();
        join_ = static_cast<AJoin *>(AppState().currentJoin);
        ASSERT_TRUE(join_);
        name_ = JoinFindFieldByName(join_, "Name", 1);
        id_ = JoinFindFieldByName(join_, "Id", 1);
        ASSERT_TRUE(name_ && id_);
    }
    std::vector<std::string> Run(const std::string &body, int boxes) {
        texts_.clear();
        AnswerBoxes(boxes);
        const std::string path = testkit::TempDir() + "/main.zss";
        EXPECT_TRUE(testkit::WriteFile(path, "Sub Main\n" + body + "End Sub\n"));
        EXPECT_TRUE(RunScriptFileMain(path.c_str()));
        testkit::ClearResponses();
        return texts_;
    }
    // The engine's property messages, as a script's reads and writes.
    static void SetProperty(AScriptObject *object, int32_t id, ScriptObjectNode *value) {
        ZsValue cell{};
        cell.type = ZS_TYPE_OBJECT;
        cell.value.object = value;
        ZsPropertyRecord property{&cell, id, nullptr};
        object->HandleEngineMessage(nullptr, ZS_MSG_PROP_SET, nullptr, &property);
    }
    static void Drop(AScriptObject *object) {
        ZsValue cell{};
        cell.type = ZS_TYPE_OBJECT;
        cell.value.object = object;
        object->HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, &cell, nullptr);
    }
    KeyExpression *KeyOf(FieldID field) {
        KeyExpression *key = nullptr;
        EXPECT_EQ(exprCreateS(&key), 0);
        CompiledExpressionRecord *code = JoinCompileFieldExpression(join_, field, 0);
        EXPECT_TRUE(code);
        if (code) {
            exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, 1, &key);
            FreeCompiledExpression(code);
        }
        return key;
    }

    std::string dir_;
    AJoin *join_ = nullptr;
    FieldID name_ = 0, id_ = 0;
};

TEST_F(FindRequestClassesTest, ExcludeFirstAndTheFindTypesReadBack) {
    const auto texts = Run("Set d = NEW FindDuplicate(\"Name\")\nMsgBox d.ExcludeFirst\n"
                           "d.ExcludeFirst = -1\nMsgBox d.ExcludeFirst\n"
                           "d.ExcludeFirst = 1\nMsgBox d.ExcludeFirst\n"
                           "d.ExcludeFirst = 0\nMsgBox d.ExcludeFirst\n"
                           "d.Add \"Id\"\nDim a\nx = d.GetAt(1, a)\nMsgBox d.GetCount & \" \" & x & \" \" & a\n"
                           "Set t = NEW FindTopLowest(\"Id\", 2, KsrFindLowest)\nDim f, n, k\n"
                           "x = t.GetAt(f, n, k)\nMsgBox x & \" \" & f & \" \" & n & \" \" & k\n",
                           6);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "-1", "-1", "0", "2 -1 Customers.dbf.Id",
                                               "-1 Customers.dbf.Id 2 " + std::to_string(0x3F100242)}));
    // The constants and the types, both ways.
    struct Case {
        int32_t constant;
        uint16_t type;
    } cases[] = {{0, 1}, {0x3F100240, 1}, {0x3F100241, 2}, {0x3F100242, 3}, {0x3F100243, 4}, {0x3F100244, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(FindTypeOfConstant(c.constant), c.type) << std::hex << c.constant;
    EXPECT_EQ(ConstantOfFindType(3), 0x3F100242);
    EXPECT_EQ(ConstantOfFindType(7), 0x3F100240);
}

TEST_F(FindRequestClassesTest, WritingFindSpecialAttachesOneAndLetsTheOtherGo) {
    auto *find = new AFindScriptObject(join_, 0);
    auto *dups = new AFindDuplicateScriptObject(join_);
    dups->AddField(name_);
    const uint16_t dupsFind = dups->FindNumber();
    ASSERT_TRUE(JoinStoredFind(join_, dupsFind));
    auto *distinct = new AFindDistinctScriptObject(join_);
    distinct->AddField(name_);
    SetProperty(find, 7600, dups);
    EXPECT_EQ(find->Special(), dups);
    SetProperty(find, 7600, distinct);
    EXPECT_EQ(find->Special(), distinct);
    // The FindDuplicate went with its last reference, and its stored find
    // with it.
    const StoredFind *left = JoinStoredFind(join_, dupsFind);
    EXPECT_TRUE(!left || left->useCount == 0);
    // A value of another class changes nothing.
    auto *sort = new ASortScriptObject(join_);
    SetProperty(find, 7600, sort);
    EXPECT_EQ(find->Special(), distinct);
    Drop(sort);
    Drop(find);
}

TEST_F(FindRequestClassesTest, AUniqueFilterExportsAFindDistinctOnly) {
    const uint16_t n = FindAllocate(join_, false);
    StoredFind *stored = JoinStoredFind(join_, n);
    stored->duplicatesKey = KeyOf(name_);
    stored->duplicatesKind = kDuplicatesFirstOnly;
    JoinFindAddRef(join_, n);
    auto *query = new AFindScriptObject(join_, 0);
    EXPECT_EQ(ExportStoredFindToScript(n, query), query);
    ASSERT_TRUE(query->Special());
    EXPECT_EQ(query->Special()->GetClassNumber(), kScriptClassFindDistinct);
    EXPECT_EQ(query->Special()->Fields(), std::vector<FieldID>{name_});
    EXPECT_TRUE(query->Conditions().empty());
    Drop(query);
    JoinFindRelease(join_, n);
}

TEST_F(FindRequestClassesTest, ConditionsOfRequests001MakeTwoRows) {
    auto *query = new AFindScriptObject(join_, 0);
    query->AddConditionInRequest(id_, ">1", 0);
    query->AddConditionInRequest(name_, "Bob", 0);
    query->AddConditionInRequest(id_, "5", 1);
    ASSERT_TRUE(ImportScriptFind(query));
    const StoredFind *stored = JoinStoredFind(join_, query->FindNumber());
    ASSERT_TRUE(stored && stored->requestGrid);
    EXPECT_EQ(FindRequestCount(stored), 2);
    EXPECT_STREQ(GetRequestCell(stored->requestGrid, id_, 0), ">1");
    EXPECT_STREQ(GetRequestCell(stored->requestGrid, name_, 0), "Bob");
    EXPECT_STREQ(GetRequestCell(stored->requestGrid, id_, 1), "5");
    // Performed: Bob (Id 2) and Eve (Id 5).
    EXPECT_EQ(RunScriptFind(query), 1);
    EXPECT_EQ(Run("MsgBox CurrentApplication.ActiveDocWindow.NumRecordsFound\n", 1), std::vector<std::string>{"2"});
    Drop(query);
}

TEST_F(FindRequestClassesTest, AQueryWithoutConditionsRunsNothing) {
    auto *query = new AFindScriptObject(join_, 0);
    const uint16_t mode = Doc()->modeWord;
    EXPECT_EQ(RunScriptFind(query), 0);
    EXPECT_EQ(Doc()->modeWord, mode);
    Drop(query);
}

} // namespace
} // namespace scripthost_test
