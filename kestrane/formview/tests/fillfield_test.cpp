// Filling a field across the found set: exactly the records of the set
// change, a memo gets its own copy per record, a formula is evaluated per
// record, a cancelled gauge keeps what was written, a refusal stops.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/formview/fillfield.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/join.h"

namespace {

using namespace records_test;

int g_cancelAt = -1;
int32_t CancelAtStep(int32_t step) { return step == g_cancelAt ? 1 : 0; }

class FillFieldTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        g_cancelAt = -1;
        JoinHooks().services.progressStep = CancelAtStep;
    }
    void TearDown() override {
        JoinHooks().services.progressStep = nullptr;
        RecordsTest::TearDown();
    }
    // The field's text of every customer 1-3, after reopening the document.
    std::vector<std::string> Values(FieldID field) {
        Reopen();
        std::vector<std::string> out;
        for (double id : {1, 2, 3})
            out.push_back(GoToCustomer(id) ? Text(field) : "<none>");
        return out;
    }
};

TEST_F(FillFieldTest, ATypedValueChangesExactlyTheRecordsOfTheFoundSet) {
    ASSERT_EQ(FoundSetLoadAll(set_), 0);
    ASSERT_TRUE(FoundSetRemoveAt(set_, 0)); // customer 1 is not found
    ASSERT_EQ(FoundSetRecordCount(set_), 2);
    FillOutcome outcome;
    EXPECT_EQ(FillFoundSetField(set_, kCustName, "Zed", nullptr, &outcome), 1);
    EXPECT_EQ(outcome.filled, 2);
    EXPECT_EQ(Values(kCustName), (std::vector<std::string>{"Ada", "Zed", "Zed"}));
}

TEST_F(FillFieldTest, MemoAndFormulaValuesAreMadeForEachRecord) {
    FillOutcome outcome;
    ASSERT_EQ(FillFoundSetField(set_, kCustNotes, "a shared note", nullptr, &outcome), 1);
    EXPECT_EQ(outcome.filled, 3);
    EXPECT_EQ(Values(kCustNotes), (std::vector<std::string>(3, "a shared note")));

    CompiledExpressionRecord *formula = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "Left(Name, 2)", kCustomers, 0, &formula), 0);
    EXPECT_EQ(FillFoundSetField(set_, kCustName, nullptr, formula, &outcome), 1);
    FreeCompiledExpression(formula);
    EXPECT_EQ(Values(kCustName), (std::vector<std::string>{"Ad", "Bo", "Cy"}));
}

TEST_F(FillFieldTest, ACancelKeepsTheRecordsWrittenAndARefusalStops) {
    g_cancelAt = 2;
    FillOutcome outcome;
    EXPECT_EQ(FillFoundSetField(set_, kCustName, "Kept", nullptr, &outcome), 0);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.filled, 2);
    EXPECT_EQ(Values(kCustName), (std::vector<std::string>{"Kept", "Kept", "Cy"}));

    g_cancelAt = -1;
    EXPECT_EQ(FillFoundSetField(set_, kCustName, "far too long for the name field", nullptr, &outcome), 0);
    EXPECT_EQ(outcome.filled, 0);
    EXPECT_NE(outcome.status, 0);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(Values(kCustName), (std::vector<std::string>{"Kept", "Kept", "Cy"}));
    // A field the join does not have fills nothing.
    EXPECT_EQ(FillFoundSetField(set_, MakeFieldID(kCustomers, 9), "x", nullptr, &outcome), 0);
}

// The fill of the document stopped through the gauge says how many records
// it changed; one that runs through, or that changes nothing because its
// formula does not compile, shows no such message.
TEST_F(FillFieldTest, AStoppedFillSaysHowManyRecordsItChanged) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    static std::vector<std::string> shown;
    shown.clear();
    MessageHooks() = ShellMessageHooks{};
    MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
        shown.push_back(text ? text : "");
        return IDOK;
    };
    DocumentData doc{};
    doc.foundSet = set_;
    AppState().currentDocumentData = &doc;
    AppState().currentJoin = join_;
    const auto fill = [](const char *text, int formula, FillOutcome *outcome) {
        HGLOBAL value = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::strlen(text) + 1);
        std::memcpy(GlobalLock(value), text, std::strlen(text) + 1);
        GlobalUnlock(value);
        const int32_t result = FillField(kCustName, value, formula, outcome);
        GlobalFree(value);
        return result;
    };
    const struct {
        int cancelAt;
        const char *text;
        int formula;
        int32_t result, filled;
        std::vector<std::string> messages;
    } cases[] = {
        {2, "Kept", 0, 0, 2, {"The fill was stopped. Records changed before it stopped: 2."}},
        {0, "None", 0, 0, 0, {"The fill was stopped. Records changed before it stopped: 0."}},
        {-1, "All", 0, 1, 3, {}},
        {-1, "Left(", 1, 0, 0, {}},
    };
    for (const auto &c : cases) {
        g_cancelAt = c.cancelAt;
        shown.clear();
        FillOutcome outcome;
        EXPECT_EQ(fill(c.text, c.formula, &outcome), c.result) << c.text;
        EXPECT_EQ(outcome.filled, c.filled) << c.text;
        EXPECT_EQ(shown, c.messages) << c.text;
    }
    EXPECT_EQ(Values(kCustName), (std::vector<std::string>(3, "All")));
    AppState().currentDocumentData = nullptr;
    AppState().currentJoin = nullptr;
    MessageHooks() = ShellMessageHooks{};
}

} // namespace
