// Field editing in a form view of the running program: a click puts the
// focus into the field under the pointer, Tab and Shift+Tab follow the tab
// order, Enter writes the record to its table (read back by another
// program), Escape drops the typing, New Record adds a record after the
// found set and Escape drops it again.
#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/tabmove.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"

using namespace winmgr_test;

namespace {

constexpr uint32_t kBoundsValueDevice = 2 | 0x40;

class FieldEditTest : public RecordViewTest {
  protected:
    // The middle of a field box's value, in the view window's client
    // pixels.
    POINT PointOf(FieldID field) {
        Doc();
        const uint16_t box = BoxOf(field);
        EXPECT_NE(box, 0);
        DesignObject *o = ObjectAt(box);
        POINT p{};
        if (!o)
            return p;
        SetAreaOriginFromRef(o->area);
        RECT r{};
        SendObjectMessage(o, ObjMsgGetBounds, kBoundsValueDevice, reinterpret_cast<uintptr_t>(&r));
        p = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        LPtoDP(AppState().viewDC, &p, 1);
        return p;
    }
    void Click(FieldID field) {
        const POINT p = PointOf(field);
        SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageA(view_, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        testkit::PumpUntilIdle();
    }
    void Key(WPARAM key) {
        SendMessageA(view_, WM_CHAR, key, 0);
        testkit::PumpUntilIdle();
    }
    // The field of the object with the focus (0 without one).
    FieldID Focus() {
        DocumentData *d = Doc();
        DesignObject *o = d && d->focusObject ? ObjectAt(d->focusObject) : nullptr;
        return o ? FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) : 0;
    }
    // Types text into the field with the focus: what its edit control
    // stores in the record when its edit ends.
    void Type(const char *text) {
        auto *r = static_cast<AJoinRecord *>(Doc()->editState.record);
        ASSERT_TRUE(r);
        FieldConversion conv{};
        ASSERT_EQ(SetRecordFieldValue(r, Focus(), text, &conv, 0), 0);
    }
    std::string ShownField(const char *name) {
        auto *r = static_cast<AJoinRecord *>(Doc()->editState.record);
        char buf[64] = "";
        if (!r || GetFieldText(buf, sizeof buf, Field(name), 0, r) < 0)
            return "";
        return buf;
    }
    // The table as another program reads it: one line per record, its
    // fields joined by '|'.
    std::vector<std::string> TableRows() {
        const std::string command =
            "/usr/bin/python3 -c \"import dbfread,sys\n"
            "for r in dbfread.DBF(sys.argv[1]): print('|'.join(str(v) for v in r.values()))\" '" +
            dir_ + "/Customers.dbf'";
        std::vector<std::string> rows;
        FILE *pipe = popen(command.c_str(), "r");
        if (!pipe)
            return rows;
        char line[256];
        while (fgets(line, sizeof line, pipe)) {
            std::string s = line;
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
                s.pop_back();
            rows.push_back(s);
        }
        EXPECT_EQ(pclose(pipe), 0) << "python3-dbfread reads the table";
        return rows;
    }
    std::vector<uint8_t> TableBytes() {
        std::vector<uint8_t> bytes;
        if (FILE *f = std::fopen((dir_ + "/Customers.dbf").c_str(), "rb")) {
            int c;
            while ((c = std::fgetc(f)) != EOF)
                bytes.push_back(uint8_t(c));
            std::fclose(f);
        }
        return bytes;
    }
};

TEST_F(FieldEditTest, AClickPutsTheFocusIntoTheFieldUnderThePointer) {
    Command(kCmdNextRecord);
    ASSERT_EQ(Shown(), "Bob");
    Click(Field("Name"));
    EXPECT_EQ(Focus(), Field("Name"));
    EXPECT_EQ(Doc()->focusFieldId, Field("Name"));
    Click(Field("City"));
    EXPECT_EQ(Focus(), Field("City"));
    // A click beside every field leaves the focus nowhere: the edit ended.
    SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    testkit::PumpUntilIdle();
    EXPECT_EQ(Focus(), 0u);
    EXPECT_EQ(Shown(), "Bob");
}

TEST_F(FieldEditTest, TabAndShiftTabFollowTheTabOrder) {
    // The order of the page: the field boxes as the form lists them.
    Doc();
    std::vector<FieldID> order;
    ObjectTableDescriptor *t = CurrentObjectTable();
    ASSERT_TRUE(t);
    for (uint16_t i = t->tabFirst; i; i = ObjectAt(i)->nextTab)
        order.push_back(FieldID(SendObjectMessage(ObjectAt(i), ObjMsgFieldRef, kMsgQuery, 0)));
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], Field("Id"));
    EXPECT_EQ(order[1], Field("Name"));
    EXPECT_EQ(order[2], Field("City"));
    // From no focus, Tab goes to the first stop; then along the order.
    Key('\t');
    EXPECT_EQ(Focus(), Field("Id"));
    Key('\t');
    EXPECT_EQ(Focus(), Field("Name"));
    // WM_NEXTDLGCTL with a non-zero W goes back, as Shift+Tab does.
    SendMessageA(view_, WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(Focus(), Field("Id"));
    testkit::KeyDown(VK_SHIFT);
    Key('\t');
    testkit::KeyUp(VK_SHIFT);
    EXPECT_EQ(Focus(), Field("Id")) << "before the first stop of the first record: no move";
    EXPECT_EQ(Shown(), "Ada");
    SendMessageA(view_, WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(Focus(), Field("Name"));
}

TEST_F(FieldEditTest, TabSkipsFieldsThatCannotBeChanged) {
    // City becomes read-only: Tab goes from Name past it to the next
    // record's first field.
    AFieldEntry *city = const_cast<AFieldEntry *>(JoinGetField(Doc()->join, Field("City")));
    ASSERT_TRUE(city);
    const auto options = city->options;
    city->options |= kFieldOptReadOnly;
    Click(Field("Name"));
    ASSERT_EQ(Focus(), Field("Name"));
    Key('\t');
    EXPECT_EQ(Shown(), "Bob");
    EXPECT_EQ(Focus(), Field("Id"));
    // Back: from the first stop of Bob to the last stop of Ada (Name).
    SendMessageA(view_, WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(Shown(), "Ada");
    EXPECT_EQ(Focus(), Field("Name"));
    city->options = options;
}

TEST_F(FieldEditTest, TabOnTheLastFieldOfTheLastRecordStays) {
    Command(kCmdLastRecord);
    ASSERT_EQ(Shown(), "Eve");
    Click(Field("City"));
    ASSERT_EQ(Focus(), Field("City"));
    Type("Oslo");
    Key('\t');
    EXPECT_EQ(Shown(), "Eve");
    EXPECT_EQ(Focus(), Field("City")) << "the focus stays where it was";
    EXPECT_EQ(ShownField("City"), "Oslo") << "and so does the typed text";
}

TEST_F(FieldEditTest, EnterWritesTheValueToTheTable) {
    Command(kCmdNextRecord);
    Click(Field("City"));
    Type("Lyon");
    Key('\r');
    EXPECT_EQ(Focus(), 0u);
    EXPECT_EQ(ShownField("City"), "Lyon");
    const std::vector<std::string> rows = TableRows();
    ASSERT_EQ(rows.size(), size_t(kCustomerCount));
    EXPECT_EQ(rows[1], "2|Bob|Lyon");
}

TEST_F(FieldEditTest, EscapeDropsTheTypingAndLeavesTheTableAlone) {
    const std::vector<uint8_t> before = TableBytes();
    Click(Field("Name"));
    Type("Zed");
    Key(VK_ESCAPE);
    EXPECT_EQ(Focus(), 0u);
    EXPECT_EQ(Shown(), "Ada");
    Command(kCmdNextRecord);
    Command(kCmdPreviousRecord);
    EXPECT_EQ(Shown(), "Ada");
    EXPECT_EQ(TableBytes(), before);
}

TEST_F(FieldEditTest, NewRecordIsShownAfterTheFoundSetAndEscapeDropsIt) {
    Command(kCmdNextRecord);
    Command(kCmdNewRecord);
    EXPECT_EQ(Number(), kCustomerCount + 1);
    EXPECT_TRUE(JoinRecordIsNew(static_cast<AJoinRecord *>(Doc()->editState.record)));
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Focus(), Field("Id")) << "the first tab stop takes the focus";
    Key(VK_ESCAPE);
    EXPECT_EQ(Shown(), "Eve");
    EXPECT_EQ(Number(), kCustomerCount);
    EXPECT_EQ(TableRows().size(), size_t(kCustomerCount));

    // Typed, stored with Enter: a sixth customer in the table.
    Command(kCmdNewRecord);
    Type("6");
    Key('\t');
    ASSERT_EQ(Focus(), Field("Name"));
    Type("Fay");
    Key('\r');
    const std::vector<std::string> rows = TableRows();
    ASSERT_EQ(rows.size(), size_t(kCustomerCount + 1));
    EXPECT_EQ(rows.back(), "6|Fay|");
}

TEST_F(FieldEditTest, TabPastTheLastFieldOfANewRecordStartsAnother) {
    Command(kCmdNewRecord);
    Type("6");
    Key('\t');
    Key('\t');
    ASSERT_EQ(Focus(), Field("City"));
    Key('\t');
    EXPECT_TRUE(JoinRecordIsNew(static_cast<AJoinRecord *>(Doc()->editState.record)));
    EXPECT_EQ(Number(), kCustomerCount + 2);
    EXPECT_EQ(Focus(), Field("Id"));
    EXPECT_EQ(TableRows().size(), size_t(kCustomerCount + 1));
}

} // namespace
