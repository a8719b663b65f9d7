// A field-bound object asks to be redrawn (message 21) when the record it
// is visited with holds a pending change of its field, or, for a field box
// keeping a list box whose values show a second field, of that field.
#include <gtest/gtest.h>

#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/hooks.h"

namespace {

using records_test::kCustId;
using records_test::kCustName;
using records_test::kOrderItem;

class ChangedFieldTest : public records_test::RecordsTest {
  protected:
    // A field box over a hand-made kind-data block: field, list kind bits
    // and the list's second field.
    DesignObject Box(FieldID field, uint16_t listKind, FieldID second) {
        blocks_.emplace_back(kFieldDataPrefix + kFbLabel + 1, uint8_t(0));
        DesignObject o{};
        SetObjectKindProc(ObjField, &o);
        o.kindData = reinterpret_cast<uintptr_t>(blocks_.back().data());
        o.flags = listKind;
        SetFieldDataWord(&o, kFbFieldId, field);
        for (uint32_t i = 0; i < 4; ++i)
            SetFieldDataWord(&o, kFbListFieldIds + 4 * i, kNoField);
        SetFieldDataWord(&o, kFbListFieldIds + 4, second);
        return o;
    }
    ObjectResult Changed(DesignObject &o, void *record) {
        RecordInstance visit{};
        visit.record = record;
        return SendObjectMessage(&o, ObjMsgVisit, 0, reinterpret_cast<uintptr_t>(&visit));
    }
    std::vector<std::vector<uint8_t>> blocks_;
};

TEST_F(ChangedFieldTest, TheFieldOrAKeptListsSecondFieldAsksForTheRedraw) {
    ASSERT_TRUE(GoToCustomer(2));
    struct Case {
        const char *name;
        FieldID field;
        uint16_t listKind;
        FieldID second;
        ObjectResult changed;
    } cases[] = {
        {"the changed field", kCustName, 0, kNoField, 1},
        {"another field", kCustId, 0, kNoField, 0},
        {"a kept list showing the changed field", kCustId, kFieldListBox, kCustName, 1},
        {"a combo showing the changed field", kCustId, kFieldListCombo, kCustName, 0},
        {"a drop-down list showing the changed field", kCustId, kFieldListKind, kCustName, 0},
        {"a kept list without a second field", kCustId, kFieldListBox, kNoField, 0},
        {"a kept list showing an unchanged field", kCustId, kFieldListBox, kOrderItem, 0},
    };
    {
        DesignObject o = Box(kCustName, 0, kNoField);
        EXPECT_EQ(Changed(o, record_), 0) << "nothing changed yet";
    }
    ASSERT_EQ(PrepareFieldChange(record_, kCustName, nullptr, nullptr, nullptr), 1);
    FieldConversion conv{};
    ASSERT_EQ(SetRecordFieldValue(record_, kCustName, "Bobby", &conv, 0), 0);
    for (const Case &c : cases) {
        DesignObject o = Box(c.field, c.listKind, c.second);
        EXPECT_EQ(Changed(o, record_), c.changed) << c.name;
    }
    DesignObject o = Box(kCustName, 0, kNoField);
    EXPECT_EQ(Changed(o, nullptr), 0) << "a visit without a record";
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgVisit, 0, 0), 0) << "no visit";
    int32_t reverted = 0;
    RevertRecord(record_, &reverted);
    EXPECT_EQ(Changed(o, record_), 0) << "the change dropped";
}

} // namespace
