#include <cstring>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/tests/shell_fixture.h"

namespace {

class MessagesTest : public ShellTest {};

bool JoinNames(const DbErrorRecord &r, char *field, size_t fieldSize, char *table, size_t tableSize) {
    std::snprintf(field, fieldSize, "F%d", r.fieldId);
    std::snprintf(table, tableSize, "T%d", r.tableId);
    return true;
}

} // namespace

TEST(MessageFormat, ConversionsAreCheckedAgainstTheArguments) {
    struct Case {
        const char *text;
        std::vector<MsgArg> args;
        const char *expected;
        bool mismatch;
    } cases[] = {
        {"%s has %d rows", {MsgArg("T"), MsgArg(3)}, "T has 3 rows", false},
        {"%-4s|%04x|%c|%%", {MsgArg("ab"), MsgArg(255), MsgArg('z')}, "ab  |00ff|z|%", false},
        {"%.2f cm", {MsgArg(2.5)}, "2.50 cm", false},
        {"%ld %lu", {MsgArg(-5), MsgArg(7)}, "-5 7", false},
        {"%s and %s", {MsgArg("one")}, "one and %s", true}, // too few arguments
        {"%d rows", {MsgArg("text")}, "%d rows", true},     // wrong kind
        {"%s %d", {MsgArg(1), MsgArg(2)}, "%s 2", true},    // kind skipped, the next still in place
        {"%n%p %*d", {MsgArg(1)}, "%n%p %*d", true},        // conversions that are never served
        {"ends with %", {}, "ends with %", true},
        {"%s", {MsgArg(static_cast<const char *>(nullptr))}, "", false},
    };
    for (const Case &c : cases) {
        char out[64];
        bool mismatch = false;
        FormatMessageText(c.text, c.args.data(), c.args.size(), out, sizeof out, &mismatch);
        EXPECT_STREQ(out, c.expected) << c.text;
        EXPECT_EQ(mismatch, c.mismatch) << c.text;
    }
    char small[6];
    EXPECT_EQ(FormatMessageText("%s!", std::vector<MsgArg>{MsgArg("abcdefgh")}.data(), 1, small, sizeof small), 5u);
    EXPECT_STREQ(small, "abcde");
}

TEST_F(MessagesTest, DatabaseErrorNamesFieldAndTableAndIsShownOnce) {
    DbErrorRecord r;
    r.code = -9904;
    r.fieldName = "NAME";
    r.tableName = "CUSTOMER";
    EXPECT_EQ(ReportDbError(&r), IDOK);
    ASSERT_EQ(RecordedBoxes().size(), 1u);
    EXPECT_EQ(RecordedBoxes()[0].text, "The field NAME of the table CUSTOMER cannot be changed here.");
    EXPECT_EQ(r.code, kErrorAlreadyReported);
    EXPECT_EQ(ReportDbError(&r), 0); // already reported: not shown again
    EXPECT_EQ(RecordedBoxes().size(), 1u);

    // Another error is still shown: the mark is on the record, not global.
    DbErrorRecord other;
    other.code = -9904;
    other.join = &other;
    other.fieldId = 3;
    other.tableId = 1;
    MessageHooks().errorNames = JoinNames;
    NextAnswer() = IDCANCEL; // the user leaves the field
    EXPECT_EQ(ReportDbError(&other), IDCANCEL);
    ASSERT_EQ(RecordedBoxes().size(), 2u);
    EXPECT_EQ(RecordedBoxes()[1].text, "The field F3 of the table T1 cannot be changed here.");
}

TEST_F(MessagesTest, ErrorCodesMapToTheirTexts) {
    struct Case {
        int32_t code;
        int32_t count;
        const char *text0;
        const char *expected;
    } cases[] = {
        {-9995, 0, "ORDERS.DBF", "ORDERS.DBF could not be opened (error -9995)."},
        {-9998, 0, "ORDERS.DBF", "ORDERS.DBF is not available."},
        {33620, 4, nullptr, "Only 4 fields could be placed."},
        {5, 0, nullptr, "The operating system reported error 5."},
        {-4242, 0, nullptr, "The database reported error -4242."},                       // no text of its own
        {-5505, 0, nullptr, "This name is reserved for a device. Choose another name."}, // mapped to 32939
        // The SQL-server driver's statuses, met at a login, an open or an edit.
        {-5101, 0, nullptr, "The server refused the login. Check the user name and password."},
        {-5102, 0, nullptr, "The table has no primary key: it is open read-only."},
        {-5103, 0, nullptr, "The record was changed by another user since it was read. Your change was not saved."},
        {-5104, 0, nullptr, "The server refused the statement."},
    };
    for (const Case &c : cases) {
        RecordedBoxes().clear();
        DbErrorRecord r;
        r.code = c.code;
        r.count = c.count;
        r.texts[0] = c.text0;
        ReportDbError(&r);
        ASSERT_EQ(RecordedBoxes().size(), 1u) << c.code;
        EXPECT_EQ(RecordedBoxes()[0].text, c.expected);
    }
    DbErrorRecord none;
    EXPECT_EQ(ReportDbError(&none), 0);
    EXPECT_EQ(ReportDbError(nullptr), 0);
}

TEST_F(MessagesTest, MessagesByIdAndMissingTexts) {
    AppState().waitCursorDepth = 2;
    MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT style) {
        RecordedBoxes().push_back({text, style});
        return AppState().waitCursorDepth == 0 ? IDYES : IDNO;
    };
    EXPECT_EQ(ShowMessageById(-9904, MB_YESNO, "X", "Y"), IDYES); // negative id: low 16 bits
    EXPECT_EQ(AppState().waitCursorDepth, 2);
    EXPECT_EQ(RecordedBoxes().back().text, "The field X of the table Y cannot be changed here.");
    EXPECT_EQ(RecordedBoxes().back().style, static_cast<UINT>(MB_YESNO));

    RecordedBoxes().clear();
    EXPECT_EQ(ShowMessageById(4711, MB_OK), 0);
    ASSERT_EQ(RecordedBoxes().size(), 1u);
    EXPECT_EQ(RecordedBoxes()[0].text, "Internal error: text 4711 is missing from the language module.");

    char buffer[16] = "junk";
    EXPECT_EQ(LoadResString(4712, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(RecordedBoxes().size(), 2u);
    EXPECT_EQ(LoadResString(IDS_TYPE_MEMO, buffer, 3), 2);
    EXPECT_STREQ(buffer, "Me");

    // Without any language module the built-in internal-error text is used.
    FreeLanguageModule();
    RecordedBoxes().clear();
    EXPECT_EQ(LoadResString(IDS_TYPE_MEMO, buffer, sizeof buffer), 0);
    ASSERT_EQ(RecordedBoxes().size(), 1u);
    EXPECT_EQ(RecordedBoxes()[0].text, "Internal error: text 149 is missing.");
}

TEST_F(MessagesTest, EmergencyMessageAndTheDefaultBox) {
    LoadEmergencyTexts();
    HandleEmergencyMessages(3);
    ASSERT_EQ(RecordedBoxes().size(), 1u);
    EXPECT_EQ(RecordedBoxes()[0].text, "There is not enough memory to finish this operation.");
    EXPECT_EQ(RecordedBoxes()[0].style, static_cast<UINT>(MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL));
    HandleEmergencyMessages(1);
    EXPECT_EQ(RecordedBoxes().size(), 1u);

    // The default box writes to standard error and answers the default button.
    MessageHooks().messageBox = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageById(IDS_SYSTEM_ERROR, MB_YESNO | MB_DEFBUTTON2, 32), IDNO);
    EXPECT_EQ(ShowMessageById(IDS_SYSTEM_ERROR, MB_OKCANCEL, 33), IDOK);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Kestrane: The operating system reported error 32."), std::string::npos) << err;
}

TEST_F(MessagesTest, ListSeparatorIsPutIntoTemplates) {
    SetIntl([](DriverIntlSettings &s) {
        s.decimalSeparator = ',';
        s.listSeparator = ',';
    });
    EXPECT_EQ(IntlListSeparator(), ';'); // never the decimal separator
    char buffer[32];
    // Text 101 names "," as the separator of templates.
    ASSERT_GT(LoadStringWithListSeparator(IDS_ARG_SEPARATOR, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, ";");
}
