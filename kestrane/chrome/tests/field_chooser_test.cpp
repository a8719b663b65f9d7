// The field chooser's key builder over a document of customers and their
// orders: parts in the order chosen with their directions, a field chosen
// twice kept once, fields that cannot be keys reported and left out, and
// the key stored in the caller's current slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/chrome/field_chooser.h"
#include "kestrane/chrome/tests/chrome_fixture.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"

namespace {

using namespace records_test;

std::vector<std::string> g_boxes;

class FieldChooserTest : public chrome_test::LanguageRecordsTest {
  protected:
    void SetUp() override {
        LanguageRecordsTest::SetUp();
        g_boxes.clear();
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_boxes.push_back(text);
            return IDOK;
        };
    }
    void TearDown() override {
        MessageHooks() = ShellMessageHooks{};
        FieldChooserServices() = FieldChooserHooks{};
        LanguageRecordsTest::TearDown();
    }
    // Field and direction of each part.
    std::vector<std::pair<FieldID, int32_t>> Parts(KeyExpression *key) {
        std::vector<std::pair<FieldID, int32_t>> out;
        for (int32_t i = 0; key && i < int32_t(exprPartCountS(key)); ++i) {
            uint32_t field = 0;
            int32_t direction = -1;
            EXPECT_EQ(GetSortField(key, &field, &direction, i), 0);
            out.emplace_back(field, direction);
        }
        return out;
    }
};

TEST_F(FieldChooserTest, PartsFollowTheChoice) {
    const FieldID fields[] = {kCustName, kOrderItem, kCustName, kCustNotes, kCustId};
    const int32_t directions[] = {1, 0, 0, 1, 0};
    KeyExpression *key = CollectChosenFields(fields, 5, directions, nullptr, nullptr);
    ASSERT_NE(key, nullptr);
    const std::vector<std::pair<FieldID, int32_t>> expected{{kCustName, 1}, {kOrderItem, 0}, {kCustId, 0}};
    EXPECT_EQ(Parts(key), expected) << "a field chosen twice is kept once; the memo is left out";
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("NOTES"), std::string::npos) << g_boxes[0];

    // More fields appended to a key given: those in it already are skipped.
    const FieldID more[] = {kCustId, kOrderId};
    key = CollectChosenFields(more, 2, nullptr, key, nullptr);
    ASSERT_EQ(Parts(key).size(), 4u);
    EXPECT_EQ(Parts(key).back(), std::make_pair(kOrderId, int32_t(1)));
    exprDelS(key);

    // Nothing usable: no key.
    const FieldID memo[] = {kCustNotes};
    EXPECT_EQ(CollectChosenFields(memo, 1, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(FieldChooserTest, TheSortabilityHookDecides) {
    FieldChooserServices().isFieldSortable = [](AJoin *, FieldID f) { return f != kCustName; };
    const FieldID fields[] = {kCustName, kCustId};
    KeyExpression *key = CollectChosenFields(fields, 2, nullptr, nullptr, nullptr);
    EXPECT_EQ(Parts(key), (std::vector<std::pair<FieldID, int32_t>>{{kCustId, 1}}));
    exprDelS(key);
}

TEST_F(FieldChooserTest, TheKeyGoesIntoTheCurrentSlot) {
    KeyExpression *slots[2] = {};
    FieldChoiceRecord record;
    record.kind = kChoiceKeyPerTable;
    record.table = 2;
    record.slotCount = 2;
    record.slots = slots;
    const FieldID fields[] = {kOrderItem};
    KeyExpression *key = CollectChosenFields(fields, 1, nullptr, nullptr, &record);
    EXPECT_EQ(slots[1], key);
    EXPECT_EQ(slots[0], nullptr);
    // A choice that yields nothing empties the slot.
    const FieldID memo[] = {kCustNotes};
    EXPECT_EQ(CollectChosenFields(memo, 1, nullptr, nullptr, &record), nullptr);
    EXPECT_EQ(slots[1], nullptr);
}

} // namespace
