// Field editing in a form view of the running program: a click puts the
// focus into the field under the pointer, Tab and Shift+Tab follow the tab
// order, Enter writes the record to its table (read back by another
// program), Escape drops the typing, New Record adds a record after the
// found set and Escape drops it again.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kestrane/formview/fieldcodes.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/tabmove.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/query/formula_page.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/intl.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"

using namespace winmgr_test;

namespace {

constexpr uint32_t kBoundsValueDevice = 2 | 0x40;
constexpr UINT kNextDialogControl = 0x0028; // WM_NEXTDLGCTL
// The first field of Orders, the related table, and the variable Rate.
constexpr FieldID kOrderField = MakeFieldID(2, 1);
constexpr FieldID kRateField = MakeFieldID(kTableVars, 1);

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
        testkit::Click(view_, p.x, p.y);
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
    // Types text over the whole text of the focus field's edit window.
    void Type(const char *text) {
        HWND edit = Doc()->focusEditWindow;
        ASSERT_TRUE(edit);
        EXPECT_EQ(GetFocus(), edit);
        SendMessageA(edit, EM_SETSEL, 0, -1);
        for (const char *c = text; *c; ++c)
            SendMessageA(edit, WM_CHAR, WPARAM(uint8_t(*c)), 1);
        testkit::PumpUntilIdle();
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
    std::vector<std::string> TableRows(const char *table = "Customers.dbf") {
        const std::string command =
            "/usr/bin/python3 -c \"import dbfread,sys\n"
            "for r in dbfread.DBF(sys.argv[1]): print('|'.join(str(v) for v in r.values()))\" '" +
            dir_ + "/" + table + "'";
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
    // The fields of the page's tab order.
    std::vector<FieldID> Order() {
        Doc();
        std::vector<FieldID> order;
        ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = t ? t->tabFirst : 0; i && order.size() < 50; i = ObjectAt(i)->nextTab)
            order.push_back(FieldID(SendObjectMessage(ObjectAt(i), ObjMsgFieldRef, kMsgQuery, 0)));
        return order;
    }
    void ShiftTab() {
        testkit::KeyDown(VK_SHIFT);
        testkit::PumpUntilIdle();
        Key('\t');
        testkit::KeyUp(VK_SHIFT);
        testkit::PumpUntilIdle();
        ASSERT_GE(GetKeyState(VK_SHIFT), 0);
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
    Command(IDM_NEXT_RECORD);
    ASSERT_EQ(Shown(), "Bob");
    Click(Field("Name"));
    EXPECT_EQ(Focus(), Field("Name"));
    EXPECT_EQ(Doc()->focusFieldId, Field("Name"));
    // The edit window lies over the value, in the view's pixels (not its
    // logical units), with a font of the value's size in pixels.
    HWND edit = Doc()->focusEditWindow;
    ASSERT_TRUE(edit);
    const POINT clicked = PointOf(Field("Name"));
    RECT place{}, client{};
    GetWindowRect(edit, &place);
    MapWindowPoints(HWND(), view_, reinterpret_cast<POINT *>(&place), 2);
    GetClientRect(view_, &client);
    EXPECT_TRUE(PtInRect(&place, clicked)) << place.left << "," << place.top << " " << place.right << ","
                                           << place.bottom << " misses " << clicked.x << "," << clicked.y;
    EXPECT_LE(place.right, client.right);
    EXPECT_LE(place.bottom, client.bottom);
    LOGFONTA font{};
    ASSERT_GT(GetObjectA(HFONT::FromValue(uint32_t(SendMessageA(edit, WM_GETFONT, 0, 0))), sizeof font, &font), 0);
    EXPECT_LE(std::abs(font.lfHeight), place.bottom - place.top + 2);
    Click(Field("City"));
    EXPECT_EQ(Focus(), Field("City"));
    // A click beside every field leaves the focus nowhere: the edit ended.
    SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    testkit::PumpUntilIdle();
    EXPECT_EQ(Focus(), 0u);
    EXPECT_EQ(Shown(), "Bob");
}

TEST_F(FieldEditTest, TabAndShiftTabFollowTheTabOrder) {
    // The page's order: the customer's fields, the fields of the first
    // related order, the variable Rate.
    ASSERT_EQ(Order(), (std::vector<FieldID>{Field("Id"), Field("Name"), Field("City"), kOrderField, MakeFieldID(2, 2),
                                             MakeFieldID(2, 3), kRateField}));
    // From no focus, Tab goes to the first stop; then along the order. A
    // field's edit window hands its Tab to the frame, which passes it on.
    SendMessageA(frame_, WM_CHAR, '\t', 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Focus(), Field("Id"));
    Key('\t');
    EXPECT_EQ(Focus(), Field("Name"));
    // WM_NEXTDLGCTL with a non-zero W goes back, as Shift+Tab does.
    SendMessageA(view_, kNextDialogControl, 1, 0);
    EXPECT_EQ(Focus(), Field("Id"));
    ShiftTab();
    EXPECT_EQ(Focus(), Field("Id")) << "before the first stop of the first record: no move";
    EXPECT_EQ(Shown(), "Ada");
    SendMessageA(view_, kNextDialogControl, 0, 0);
    EXPECT_EQ(Focus(), Field("Name"));
}

TEST_F(FieldEditTest, TabSkipsCalculatedAndReadOnlyFields) {
    // City becomes read-only: Tab goes from Name past it.
    AFieldEntry *city = const_cast<AFieldEntry *>(JoinGetField(Doc()->join, Field("City")));
    ASSERT_TRUE(city);
    city->options |= kFieldOptReadOnly;
    Click(Field("Name"));
    ASSERT_EQ(Focus(), Field("Name"));
    Key('\t');
    EXPECT_EQ(Focus(), kOrderField);
    // A calculated field's box joins the order at its end: Shift+Tab from
    // the next record's first stop comes back to Rate, past it.
    uint16_t calculated = 0;
    ObjectTableDescriptor *t = CurrentObjectTable();
    for (uint16_t i = 1; t && i <= t->highestIndex && !calculated; ++i)
        if (DesignObject *o = ObjectAt(i);
            o && o->proc && FieldTable(FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0))) == kTableCalc)
            calculated = i;
    ASSERT_NE(calculated, 0);
    AppendToTabOrder(calculated);
    ASSERT_EQ(Order().back(), FieldID(SendObjectMessage(ObjectAt(calculated), ObjMsgFieldRef, kMsgQuery, 0)));
    Command(IDM_NEXT_RECORD);
    ASSERT_EQ(Shown(), "Bob");
    Key('\t');
    ASSERT_EQ(Focus(), Field("Id"));
    ShiftTab();
    EXPECT_EQ(Shown(), "Ada");
    EXPECT_EQ(Focus(), kRateField);
}

TEST_F(FieldEditTest, TabOnTheLastFieldOfTheLastRecordStays) {
    Command(IDM_LAST_RECORD);
    ASSERT_EQ(Shown(), "Eve");
    Click(Field("City"));
    ASSERT_EQ(Focus(), Field("City"));
    Type("Oslo");
    for (int i = 0; i < 4; ++i)
        Key('\t');
    ASSERT_EQ(Focus(), kRateField);
    Key('\t');
    EXPECT_EQ(Shown(), "Eve");
    EXPECT_EQ(Focus(), kRateField) << "the focus stays where it was";
    EXPECT_EQ(ShownField("City"), "Oslo") << "and so does the typed text";
    // Passing through the fields of the empty order row made no order.
    EXPECT_TRUE(TableRows("Orders.dbf").empty());
}

TEST_F(FieldEditTest, EnterWritesTheValueToTheTable) {
    Command(IDM_NEXT_RECORD);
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
    Command(IDM_NEXT_RECORD);
    Command(IDM_PREVIOUS_RECORD);
    EXPECT_EQ(Shown(), "Ada");
    EXPECT_EQ(TableBytes(), before);
}

TEST_F(FieldEditTest, NewRecordIsShownAfterTheFoundSetAndEscapeDropsIt) {
    Command(IDM_NEXT_RECORD);
    Command(IDM_NEW_RECORD);
    EXPECT_EQ(Number(), kCustomerCount + 1);
    EXPECT_TRUE(JoinRecordIsNew(static_cast<AJoinRecord *>(Doc()->editState.record)));
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Focus(), Field("Id")) << "the first tab stop takes the focus";
    Key(VK_ESCAPE);
    EXPECT_EQ(Shown(), "Eve");
    EXPECT_EQ(Number(), kCustomerCount);
    EXPECT_EQ(TableRows().size(), size_t(kCustomerCount));

    // Typed, stored with Enter: a sixth customer in the table.
    Command(IDM_NEW_RECORD);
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
    Command(IDM_NEW_RECORD);
    Type("6");
    for (int i = 0; i < 6; ++i)
        Key('\t');
    ASSERT_EQ(Focus(), kRateField);
    Key('\t');
    EXPECT_TRUE(JoinRecordIsNew(static_cast<AJoinRecord *>(Doc()->editState.record)));
    EXPECT_EQ(Number(), kCustomerCount + 2);
    EXPECT_EQ(Focus(), Field("Id"));
    EXPECT_EQ(TableRows().size(), size_t(kCustomerCount + 1));
    EXPECT_TRUE(TableRows("Orders.dbf").empty());
}

// The expression the formula operator starts from, for a selection in a
// request's text: the selection when it compiles, else the argument around
// it, else the call around it; quoted separators belong to their argument.
TEST_F(FieldEditTest, TheFormulaOperatorTakesTheExpressionAroundTheCaret) {
    AJoin *join = Doc()->join;
    const std::string sep(1, IntlListSeparator());
    const std::string call = "Left(Name" + sep + " 2)";
    struct Case {
        const char *what;
        std::string text;
        int32_t start, end;
        std::string expression;
        int32_t from, to;
    };
    const Case cases[] = {
        {"the selection compiles", call, 5, 9, "Name", 5, 9},
        {"the caret in the first argument", call, 7, 7, "Name", 5, 9},
        {"the caret in the second argument", call, 12, 12, "2", 11, 12},
        {"the caret on the call's name", call, 2, 2, call, 0, int32_t(call.size())},
        {"an argument that does not compile, in a call that does not", "Left(Name" + sep + " Nothing)", 13, 13, "", 13,
         13},
        {"a nested call", "Left(Upper(Name)" + sep + " 2)", 12, 12, "Name", 11, 15},
        {"a separator in a quoted text", "Left('a" + sep + "b'" + sep + " 2)", 7, 7, "'a" + sep + "b'", 5, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int32_t start = c.start, end = c.end;
        EXPECT_EQ(SelectExpressionAtCaret(join, 1, c.text, &start, &end), c.expression);
        EXPECT_EQ(start, c.from);
        EXPECT_EQ(end, c.to);
    }
    EXPECT_EQ(MatchCallParentheses("Left(Upper(Name)" + sep + " 2)", 4), 19);
    EXPECT_EQ(MatchCallParentheses("Left(Upper(Name)" + sep + " 2)", 10), 15);
    EXPECT_EQ(MatchCallParentheses("Left(Name", 4), -1);
    EXPECT_EQ(MatchCallParentheses("Left(Name)", 3), -1);
}

// In a find request the Find > Operators entries go into the field being
// edited at its caret; Formula... starts the formula dialog from the
// argument the caret stands in and puts the chosen formula in its place.
// Outside find mode, or with no field being edited, they are not offered.
TEST_F(FieldEditTest, FindOperatorsGoIntoTheRequestsFieldAtTheCaret) {
    EXPECT_FALSE(IsCommandEnabled(IDM_FIND_OP_ANY_CHARACTERS));
    Command(IDM_FIND);
    ASSERT_TRUE(Doc()->modeWord & kModeFind);
    EXPECT_FALSE(IsCommandEnabled(IDM_FIND_OP_FORMULA)) << "no field is edited yet";
    Click(Field("Name"));
    ASSERT_EQ(Focus(), Field("Name"));
    HWND edit = Doc()->focusEditWindow;
    ASSERT_TRUE(edit);
    auto text = [edit] {
        char buffer[128] = "";
        GetWindowTextA(edit, buffer, sizeof buffer);
        return std::string(buffer);
    };
    Type("Sm");
    EXPECT_TRUE(IsCommandEnabled(IDM_FIND_OP_ANY_CHARACTERS));
    Command(IDM_FIND_OP_ANY_CHARACTERS);
    EXPECT_EQ(text(), "Sm*");

    const std::string sep(1, IntlListSeparator());
    Type(("Left(Name" + sep + " 2)").c_str());
    SendMessageA(edit, EM_SETSEL, 7, 7); // in "Name"
    std::string started;
    testkit::Respond("the formula dialog: Upper(Name), OK", [&started] {
        HWND page = GetWindow(testkit::ActiveDialog(), GW_CHILD);
        HWND entry = GetDlgItem(page, kFormulaEntry);
        char shown[128] = "";
        GetWindowTextA(entry, shown, sizeof shown);
        started = shown;
        SetFocus(entry);
        SendMessageA(entry, EM_SETSEL, 0, -1);
        testkit::TypeText("Upper(Name)");
        testkit::PumpUntilIdle();
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    });
    Command(IDM_FIND_OP_FORMULA);
    EXPECT_EQ(started, "Name");
    EXPECT_EQ(text(), "Left(Upper(Name)" + sep + " 2)");
}

} // namespace
