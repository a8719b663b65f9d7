// The table fields dialog over the customers table of the two-table
// document: Add only for a driver that can add fields, Add then Remove
// then OK adds nothing, the new field's name past the names taken, and OK
// only with a field chosen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/assist/table_fields.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/base/byteio.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "zvsqry01/driver_vector.h"
#include "zvsqry01/xapi.h"

namespace {

class TableFieldsTest : public winmgr_test::RecordViewTest {
  protected:
    std::vector<uint8_t> Records() {
        std::vector<uint8_t> records;
        EXPECT_EQ(PrepareTableFields(Doc()->join, 1, 0, &records), 0);
        // As the dialog gets them: every field shown selected.
        for (size_t at = 0; at + kTableWriteFieldSize <= records.size(); at += kTableWriteFieldSize)
            kst::StoreLE32(records.data() + at + kKeepMarkOffset, kKeepShow);
        return records;
    }
    static size_t Count(const std::vector<uint8_t> &records) { return records.size() / kTableWriteFieldSize; }
    static uint32_t Mark(const std::vector<uint8_t> &records, size_t i) {
        return kst::LoadLE32(records.data() + i * kTableWriteFieldSize + kKeepMarkOffset);
    }
    static std::string Name(const std::vector<uint8_t> &records, size_t i) {
        return reinterpret_cast<const char *>(records.data() + i * kTableWriteFieldSize + 12);
    }
};

struct FieldsShown {
    bool add = false, remove = false, ok = false;
    std::vector<std::string> items;
};

// Clicks a button of the dialog at once (what PressButton queues runs only
// with the next input).
void Click(int id) {
    HWND dialog = testkit::ActiveDialog();
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id).Value()));
}

FieldsShown Look() {
    HWND dialog = testkit::ActiveDialog();
    FieldsShown s;
    s.add = IsWindowVisible(GetDlgItem(dialog, 3)) != 0;
    s.remove = IsWindowVisible(GetDlgItem(dialog, 4)) != 0;
    s.ok = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != 0;
    HWND list = GetDlgItem(dialog, 102);
    for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
        char text[64] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        s.items.push_back(text);
    }
    return s;
}

TEST_F(TableFieldsTest, AddRemoveAndOkKeepTheChosenFields) {
    AJoin *join = Doc()->join;
    ASSERT_TRUE(XIsSupported(JoinGetTable(join, 1)->driverIndex, kSlotAlterTable));
    std::vector<uint8_t> records = Records();
    const size_t count = Count(records);
    ASSERT_GE(count, 2u);
    FieldsShown start, added, removed;
    testkit::Respond("the fields", [&] {
        start = Look();
        Click(3);
        added = Look();
        Click(4);
        removed = Look();
        // Adding chose the new field alone; now every field but the first.
        HWND list = GetDlgItem(testkit::ActiveDialog(), 102);
        SendMessageA(list, LB_SETSEL, TRUE, -1);
        SendMessageA(list, LB_SETSEL, FALSE, 0);
        Click(IDOK);
    });
    EXPECT_EQ(RunTableFieldsDialog(join, 1, &records), kTableFieldsConfirmed);
    EXPECT_TRUE(start.add);
    EXPECT_FALSE(start.remove);
    EXPECT_TRUE(start.ok);
    EXPECT_EQ(start.items.size(), count);
    EXPECT_FALSE(added.add);
    EXPECT_TRUE(added.remove);
    EXPECT_EQ(added.items.size(), count + 1);
    EXPECT_EQ(added.items[0], "NEWFIELD");
    EXPECT_TRUE(removed.add);
    EXPECT_EQ(removed.items.size(), count);
    ASSERT_EQ(Count(records), count);
    EXPECT_EQ(Mark(records, 0), kKeepNo);
    for (size_t i = 1; i < count; ++i)
        EXPECT_EQ(Mark(records, i), kKeepYes) << i;
}

TEST_F(TableFieldsTest, TheNewFieldGetsAFreeName) {
    AJoin *join = Doc()->join;
    ATableDescriptor *t = JoinGetTable(join, 1);
    ASSERT_GE(t->fieldCount, 2);
    const struct {
        std::vector<const char *> taken;
        const char *name;
    } cases[] = {{{"NEWFIELD"}, "NEWFIELD0"}, {{"NEWFIELD", "NEWFIELD0"}, "NEWFIELD1"}};
    for (const auto &c : cases) {
        for (size_t i = 0; i < c.taken.size(); ++i)
            std::snprintf(t->fields[i].desc.name, sizeof t->fields[i].desc.name, "%s", c.taken[i]);
        std::vector<uint8_t> records = Records();
        const size_t count = Count(records);
        testkit::Respond("the fields", [] {
            testkit::PressButton(3);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(RunTableFieldsDialog(join, 1, &records), kTableFieldsConfirmedWithNew);
        ASSERT_EQ(Count(records), count + 1);
        EXPECT_EQ(Name(records, count), c.name);
        EXPECT_EQ(Mark(records, count), kKeepNew);
        EXPECT_EQ(kst::LoadLE32(records.data() + count * kTableWriteFieldSize + 4),
                  JoinHooks().drivers[t->driverIndex].kind);
    }
}

TEST_F(TableFieldsTest, AddIsHiddenForADriverThatCannotAddAndOkNeedsAField) {
    AJoin *join = Doc()->join;
    ATableDescriptor *t = JoinGetTable(join, 1);
    const int32_t own = t->driverIndex;
    // Every driver of this program can add fields; a table without one
    // cannot.
    t->driverIndex = -1;
    std::vector<uint8_t> records = Records();
    FieldsShown start, none;
    testkit::Respond("the fields", [&] {
        start = Look();
        SendMessageA(GetDlgItem(testkit::ActiveDialog(), 102), LB_SETSEL, FALSE, -1);
        SendMessageA(testkit::ActiveDialog(), WM_COMMAND, MAKEWPARAM(102, LBN_SELCHANGE), 0);
        none = Look();
        Click(IDCANCEL);
    });
    EXPECT_EQ(RunTableFieldsDialog(join, 1, &records), kTableFieldsCancelled);
    t->driverIndex = own;
    EXPECT_FALSE(start.add);
    EXPECT_FALSE(start.remove);
    EXPECT_TRUE(start.ok);
    EXPECT_FALSE(none.ok);
    // The hook answers the cancel as a refusal.
    testkit::Respond("the fields again", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_FALSE(TableFieldsDialogHook(join, 1, &records));
}

} // namespace
