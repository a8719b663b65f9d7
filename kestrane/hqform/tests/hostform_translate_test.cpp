// Display formats from edit codes, formula fields, the markers of heading
// and footing variables, the translation of form expressions and the
// collection and substitution of free variables, over the customers and
// orders of the document core's tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kestrane/datadlg/formatcode.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/summary_fields.h"
#include "kestrane/hqform/hostform_formats.h"
#include "kestrane/hqform/hostform_variables.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

using namespace records_test;

AQcfColumn Column(int32_t number, int32_t type, const std::string &edit, int32_t width = 10) {
    AQcfColumn c;
    c.number = number;
    c.dataType = type;
    c.edit = edit;
    c.width = width;
    return c;
}

TEST(HostFormFormats, EditCodesGiveFormatTexts) {
    RefreshIntlSettings(); // comma and point
    struct Case {
        const char *edit;
        int32_t width;
        const char *text;
    } cases[] = {
        {"K2", 10, "#,##0.00;-#,##0.00"},
        {"K0", 10, "#,##0;-#,##0"},
        {"L", 10, " ###0;-###0"},
        {"E", 10, "#######e+00"},
        {"E2", 6, "0.##e+00"},
        {"P1", 8, "#,##0.0%;-#,##0.0%"},
        {"J2", 6, "000.00;000.00"},
        {"I0", 4, "000;-000"},
        {"D2", 8, "\"$\"#,##0.00;-\"$\"#,##0.00"},
        {"C", 10, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EditCodeNumberFormatText(Column(1, kQcfTypeNumeric, c.edit, c.width)), c.text) << c.edit;
    EXPECT_EQ(EditCodeDatePattern("TDMA"), "MM DD YY");
    EXPECT_EQ(EditCodeDatePattern("TDY/"), "YYYY/MM/DD");
    EXPECT_EQ(EditCodeDatePattern("TDD"), "DD MM YYYY");
    EXPECT_EQ(EditCodeDatePattern("TDMA-"), "MM-DD-YY");
    const QcfTimeFormat s = EditCodeTimeFormat("TTSN");
    EXPECT_EQ(s.style, 2);
    EXPECT_EQ(s.flag, 1);
    EXPECT_EQ(s.separator, "");
    const QcfTimeFormat u = EditCodeTimeFormat("TTU:");
    EXPECT_EQ(u.style, 3);
    EXPECT_EQ(u.flag, 0);
    EXPECT_EQ(u.first, "AM");
    EXPECT_EQ(u.second, "PM");
    EXPECT_EQ(u.separator, ":");
}

class HostFormFieldsTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        InstallStoredFinds();
        InstallDisplayFormatTable(); // the join frees its formats
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        RefreshIntlSettings();
        const char *names[] = {"SAvg", "SCount", "SSum", "SMin", "SMax", "SStdDev", "SVar", "SNPV"};
        for (int i = 0; i < 8; ++i)
            locale_.functionNames[61 + i] = names[i];
        locale_.functionNames[54] = "Today";
        locale_.functionNames[78] = "Now";
        locale_.keywordTexts[0] = "AND";
        locale_.keywordTexts[1] = "NOT";
        locale_.keywordTexts[2] = "OR";
        AppState().exprLocale = &locale_;
        const char *markers[] = {"Date", "Page", "Time"};
        for (int i = 0; i < 3; ++i)
            std::strcpy(AppState().markerNames[i], markers[i]);
        // Three columns over the customers' fields.
        for (int32_t n = 1; n <= 3; ++n) {
            form_.columns.push_back(std::make_unique<AQcfColumn>(Column(n, kQcfTypeNumeric, "K2")));
            form_.columns.back()->fieldId = MakeFieldID(kCustomers, uint16_t(n));
        }
    }
    void TearDown() override {
        AppState().exprLocale = nullptr;
        FreeLanguageModule();
        RecordsTest::TearDown();
    }
    std::string Name(FieldID field, int32_t options) {
        char name[80] = "";
        JoinFieldDisplayName(join_, field, name, sizeof name, options);
        return name;
    }
    std::string NameOf(FieldID field) {
        const AFieldEntry *e = JoinGetField(join_, field);
        return e ? e->desc.name : "";
    }
    std::string Translated(const std::string &text) {
        std::string t = text;
        TranslateFormExpression(form_, join_, t);
        return t;
    }
    AQcfTextLine *AddLine(AQcfTextBlock &block, int32_t number, const std::string &text) {
        block.lines.push_back(std::make_unique<AQcfTextLine>());
        block.lines.back()->lineNumber = number;
        block.lines.back()->text = text;
        return block.lines.back().get();
    }
    ExprLocale locale_{};
    AQcfForm form_;
};

TEST_F(HostFormFieldsTest, EditCodesCompileIntoTheirTemplates) {
    uint8_t record[kFormatRecordSize];
    // An empty number format still goes through its template.
    EXPECT_GT(EditCodeDisplayFormat(Column(1, kQcfTypeNumeric, "C"), record), 0);
    EXPECT_GT(EditCodeDisplayFormat(Column(1, kQcfTypeDate, "TDY/"), record), 0);
    EXPECT_GT(EditCodeDisplayFormat(Column(1, kQcfTypeTime, "TTU:"), record), 0);
    EXPECT_EQ(EditCodeDisplayFormat(Column(1, kQcfTypeChar, "C"), record), 0);
    // A width from the file too wide for the template: no format, not a cut one.
    EXPECT_EQ(EditCodeDisplayFormat(Column(1, kQcfTypeNumeric, "E", 5000), record), 0);
    EXPECT_NE(DateDisplayFormatNumber(join_), 0);
    EXPECT_NE(TimeDisplayFormatNumber(join_), 0);
}

TEST_F(HostFormFieldsTest, PercentAndFormulaFieldsAreSharedAndNamedApart) {
    const FieldID percent = MakePercentField(join_, kCustId);
    ASSERT_NE(percent, 0u);
    EXPECT_EQ(NameOf(percent), "Calculation_ID");
    EXPECT_EQ(MakePercentField(join_, kCustId), percent); // a second column reuses it
    // Other formulas over the same base: the name numbered on.
    const FieldID second = FindOrAddFormulaField(join_, "\"cust.dbf\".ID * 3", kCustId, 0);
    const FieldID third = FindOrAddFormulaField(join_, "\"cust.dbf\".ID * 4", kCustId, 0);
    EXPECT_EQ(NameOf(second), "Calculation_ID_2");
    EXPECT_EQ(NameOf(third), "Calculation_ID_3");
    // New-always makes another field even for an equal formula.
    EXPECT_NE(FindOrAddFormulaField(join_, "\"cust.dbf\".ID * 3", kCustId, 1), second);
    EXPECT_EQ(FindOrAddFormulaField(join_, "no such (", 0, 0), 0u);
}

TEST_F(HostFormFieldsTest, TextVariablesBecomeMarkers) {
    std::vector<QcfMarkerRecord> markers;
    int32_t time = 0, date = 0, page = 0;
    std::string text = "&DATE &TIME page &PAGE";
    ExpandFormTextVariables(join_, text, &time, &date, &page, markers, form_.columns, form_.calcColumns);
    EXPECT_EQ(text, "<<Date>> <<Time>> page <<Page>>");
    EXPECT_TRUE(time && date && page);
    EXPECT_TRUE(markers.empty());

    text = "&3 &9 &12 &3.";
    ExpandFormTextVariables(join_, text, &time, &date, &page, markers, form_.columns, form_.calcColumns);
    const std::string notes =
        "<<" + Name(MakeFieldID(kCustomers, 3), kDisplayNameQualified | kDisplayNameFormula) + ">>";
    EXPECT_EQ(text, notes + " &9 &12 " + notes + ".");
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].position, 1);
    EXPECT_EQ(markers[0].length, int32_t(notes.size()));
    EXPECT_EQ(markers[0].column, form_.columns[2].get());

    // Summary references: the kind each names.
    struct Case {
        const char *token;
        uint32_t kind;
        FieldID field;
    } cases[] = {{"&AVG2", kQcfSummaryAvg, kCustName},   {"&SUM2", kQcfSummarySum, kCustName},
                 {"&COUNT1", kQcfSummaryCount, kCustId}, {"&STDEV1", kQcfSummaryStdev, kCustId},
                 {"&SUMSQ1", kQcfSummaryStdev, kCustId}, {"&MAX1", kQcfSummaryMax, kCustId}};
    for (const Case &c : cases) {
        markers.clear();
        text = std::string("x ") + c.token;
        ExpandFormTextVariables(join_, text, &time, &date, &page, markers, form_.columns, form_.calcColumns);
        const FieldID summary = FindOrMakeSummaryField(join_, c.kind, c.field, 0);
        EXPECT_EQ(text, "x <<" + Name(summary, 0) + ">>") << c.token;
        ASSERT_EQ(markers.size(), 1u);
        EXPECT_EQ(markers[0].position, 3);
    }
    text = "&XSUM2";
    ExpandFormTextVariables(join_, text, &time, &date, &page, markers, form_.columns, form_.calcColumns);
    EXPECT_EQ(text, "&XSUM2");
}

TEST_F(HostFormFieldsTest, ExpressionsTranslateEveryReference) {
    const std::string id = Name(kCustId, kDisplayNameQualified | kDisplayNameFormula);
    const std::string name = Name(kCustName, kDisplayNameQualified | kDisplayNameFormula);
    EXPECT_EQ(Translated("&DATE + 30"), "Today() + 30");
    EXPECT_EQ(Translated("&TIME"), "Now()");
    EXPECT_EQ(Translated("&1 & &2"), id + " AND " + name);
    EXPECT_EQ(Translated("&1 | \xAA&2"), id + " OR NOT " + name);
    // Operators never run into the names beside them.
    EXPECT_EQ(Translated("&1|&2"), id + " OR " + name);
    EXPECT_EQ(Translated("&1&&2"), id + " AND " + name);
    // A reference longer than its name, then another one: both translated.
    EXPECT_EQ(Translated("&000000000000000001+&2"), id + "+" + name);
    EXPECT_EQ(Translated("&1+&12"), id + "+&12"); // no column 12; "&1" is no part of it
    const FieldID avg = FindOrMakeSummaryField(join_, kQcfSummaryAvg, kCustName, 0);
    const FieldID count = FindOrMakeSummaryField(join_, kQcfSummaryCount, kCustName, 0);
    EXPECT_EQ(Translated("&AVG2 / &COUNT2"), Name(avg, 0) + " / " + Name(count, 0));
    EXPECT_EQ(Translated("&WORD + 1"), "&WORD + 1");
    EXPECT_EQ(Translated("&AVG7"), "&AVG7"); // no column 7
}

TEST_F(HostFormFieldsTest, FreeVariablesAreCollectedAndSubstituted) {
    form_.calcs.push_back(std::make_unique<AQcfCalc>());
    form_.calcs.back()->id = 5;
    form_.calcs.back()->edit = "K2  ";
    form_.calcs.back()->expression = "&1 * 2";
    form_.finalSummaryLine = 0;
    AddLine(form_.pageHeading, 1, "&HEAD");
    AddLine(form_.finalText, 1, "&FINAL");
    AQcfTextLine *a = AddLine(form_.pageFooting, 1, "&A and &AB, &CALC5 &CALC5 &PAGE &2");
    AQcfTextLine *b = AddLine(form_.pageFooting, 1, "again &A");
    form_.breaks[1] = std::make_unique<AQcfBreak>();
    AddLine(form_.breaks[1]->footing, 3, "Total for &WHO: &SUM1");

    QcfVariableTable table;
    CollectFormVariables(form_, join_, table);
    ASSERT_EQ(table.list.count(), 3);
    EXPECT_EQ(table.list.nameAt(1), "A");
    EXPECT_EQ(table.list.nameAt(2), "AB");
    EXPECT_EQ(table.list.nameAt(3), "WHO");
    // Both mentions of calculation 5 made a column of their own.
    ASSERT_EQ(form_.calcColumns.size(), 2u);
    EXPECT_EQ(form_.calcColumns[0]->number, 5);
    EXPECT_EQ(form_.calcColumns[0]->dataType, kQcfTypeNumeric);
    EXPECT_EQ(form_.calcColumns[0]->edit, "K2");

    table.list.set("A", "x", "");
    table.list.set("AB", "yy", "");
    table.list.set("WHO", "Ada", "");
    SubstituteVariables(table);
    EXPECT_EQ(a->text, "x and yy, &CALC5 &CALC5 &PAGE &2");
    EXPECT_EQ(b->text, "again x"); // the second line of the same number too
    EXPECT_EQ(form_.breaks[1]->footing.lines[0]->text, "Total for Ada: &SUM1");
    EXPECT_EQ(form_.pageHeading.lines[0]->text, "&HEAD");

    // With a summary line the final text is asked too.
    form_.finalSummaryLine = 1;
    QcfVariableTable withFinal;
    CollectFormVariables(form_, join_, withFinal);
    int32_t at = 0;
    EXPECT_EQ(withFinal.list.find("FINAL", &at), 1);
    EXPECT_EQ(withFinal.list.find("HEAD", &at), 0);

    // Without the dialog module the texts stay as written.
    ResolveFormVariables(form_, join_, HWND());
    EXPECT_EQ(form_.finalText.lines[0]->text, "&FINAL");
}

// With the variable dialog module in the program folder: OK writes the
// values typed into the texts, Cancel leaves them as written.
TEST_F(HostFormFieldsTest, TheVariableDialogAsksForTheValues) {
    ASSERT_TRUE(testkit::CopyFromBuild("dbvrd.so"));
    AQcfTextLine *line = AddLine(form_.pageFooting, 1, "For &WHO in &YEAR");
    testkit::Respond("cancel the variables", [] { testkit::PressButton(IDCANCEL); });
    ResolveFormVariables(form_, join_, HWND());
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(line->text, "For &WHO in &YEAR");
    testkit::Respond("type the variables", [] {
        HWND dialog = testkit::ActiveDialog();
        // One field each, in name order: WHO, then YEAR.
        SetDlgItemTextA(dialog, 600, "Ada");
        SetDlgItemTextA(dialog, 601, "2026");
        testkit::PressButton(IDOK);
    });
    ResolveFormVariables(form_, join_, HWND());
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(line->text, "For Ada in 2026");
}

} // namespace
