// Cost codes and customers: names registered once, known names (case
// ignored), and renames and deletes carried into the dated sections only.
#include <string>
#include <vector>

#include "alm32b/section.h"
#include "book/tables/tests/tables_fixture.h"

namespace {

constexpr uint32_t kCosted = 10, kCode = 11, kCustomer = 12;

class CostCodes : public BookTables {
  protected:
    void SetUp() override {
        BookTables::SetUp();
        NewBook();
        ASSERT_EQ(CostCode_CreateTables(inst_.hFile), 1);
        inst_.tables.costCodes = Open("__COSTCODE");
        inst_.tables.customers = Open("__COSTCOST");
        ASSERT_TRUE(inst_.tables.costCodes && inst_.tables.customers);
        // The names other modules open the tables by.
        EXPECT_STREQ(CostCodeTableName, "__COSTCODE");
        EXPECT_STREQ(CustTableName, "__COSTCOST");
    }
    void TearDown() override {
        inst_.pFirstSection = nullptr;
        for (MEMREC *r : held_)
            RsReleaseRecord(r, 0);
        for (MEMTABLE *t :
             {inst_.tables.costCodes, inst_.tables.customers, sections_, dated_.mainTable, plain_.mainTable})
            if (t)
                RsCloseTable(t, 0);
        inst_.tables.costCodes = inst_.tables.customers = nullptr;
        BookTables::TearDown();
    }
    std::vector<std::string> Names(MEMTABLE *t) {
        std::vector<std::string> names;
        for (MEMREC *r = RsFetchRecord(t, 2, RS_FETCH_FIRST); r && r != RS_FAILED_RECORD;
             r = RsFetchRecord(t, 2, RS_FETCH_NEXT)) {
            names.emplace_back(static_cast<const char *>(RsGetField(r, 2)));
            RsReleaseRecord(r, 0);
        }
        return names;
    }
    // Two sections behind their tabs: "Calendar" dated (flag 2) and
    // "Notes" not, each with an entry table of the cost fields.
    void Sections() {
        const FIELDDEF flagField{BOOK_SECTION_FIELD_HEURISTICS, "Heuristics", RS_FIELD_DWORD, 1};
        ASSERT_TRUE(RsCreateTable(inst_.hFile, "Sections", 0x200));
        sections_ = Open("Sections");
        ASSERT_EQ(RsDefineFields(sections_, &flagField, 1), 1);
        const FIELDDEF fields[] = {{kCosted, "Costed", RS_FIELD_DWORD, 1},
                                   {kCode, "Cost Code", RS_FIELD_TEXT, 1},
                                   {kCustomer, "Customer", RS_FIELD_TEXT, 1}};
        struct {
            SECTIONINST *section;
            SECTIONINST *tab;
            DIVIDERDATA *divider;
            const char *name;
            uint32_t flags;
        } rows[] = {{&plain_, &plainTab_, &plainDivider_, "Notes", 0}, {&dated_, &datedTab_, &datedDivider_, "Cal", 2}};
        for (auto &row : rows) {
            MEMREC *r = RsNewRecord(sections_);
            ASSERT_TRUE(RsSetField(r, BOOK_SECTION_FIELD_HEURISTICS, &row.flags, 1) && RsWriteRecord(r));
            held_.push_back(r);
            row.section->record = r;
            ASSERT_TRUE(RsCreateTable(inst_.hFile, row.name, 0x100));
            row.section->mainTable = Open(row.name);
            ASSERT_EQ(RsDefineFields(row.section->mainTable, fields, 3), 3);
            row.divider->divided = row.section;
            row.tab->fDivider = 1;
            row.tab->typeData = row.divider;
        }
        inst_.pFirstSection = &plainTab_;
        plainTab_.next = &datedTab_;
    }
    MEMREC *Entry(SECTIONINST &s, uint32_t costed, const char *code, const char *customer) {
        MEMREC *r = RsNewRecord(s.mainTable);
        EXPECT_TRUE(RsSetField(r, kCosted, &costed, 1) && RsSetField(r, kCode, code, -1) &&
                    RsSetField(r, kCustomer, customer, -1) && RsWriteRecord(r));
        held_.push_back(r);
        return r;
    }
    std::string Text(MEMREC *r, uint32_t field) {
        MEMREC *fresh = RsFindRecord(RsGetRecordTable(r), 0, RsGetField(r, 0), 8);
        std::string text =
            fresh && fresh != RS_FAILED_RECORD ? static_cast<const char *>(RsGetField(fresh, field)) : "?";
        if (fresh && fresh != RS_FAILED_RECORD)
            RsReleaseRecord(fresh, 0);
        return text;
    }
    MEMTABLE *sections_ = nullptr;
    SECTIONINST dated_{}, plain_{}, datedTab_{}, plainTab_{};
    DIVIDERDATA datedDivider_{}, plainDivider_{};
    std::vector<MEMREC *> held_;
};

TEST_F(CostCodes, ANameTypedOnThePageIsRegisteredOnce) {
    const struct {
        const char *text;
        std::vector<std::string> codes;
    } steps[] = {
        {"Acme", {"Acme"}}, {"Acme", {"Acme"}}, {"", {"Acme"}}, {"acme", {"Acme", "acme"}}, // the store's exact search
    };
    for (const auto &step : steps) {
        EXPECT_EQ(CostCode_OnPageRegisterNewCostCode(window_, nullptr, step.text), 1);
        EXPECT_EQ(Names(inst_.tables.costCodes), step.codes) << step.text;
    }
    EXPECT_EQ(CostCode_OnPageRegisterNewCostRate(window_, nullptr, "Hourly"), 1);
    EXPECT_EQ(Names(inst_.tables.customers), std::vector<std::string>{"Hourly"});
    EXPECT_EQ(CostCode_ImportExportRegisterNewCodes(window_, "B7", "Hourly"), 1);
    EXPECT_EQ(Names(inst_.tables.costCodes), (std::vector<std::string>{"Acme", "B7", "acme"}));
    EXPECT_EQ(Names(inst_.tables.customers), std::vector<std::string>{"Hourly"});
    const struct {
        int32_t (*check)(HWND, LPCSTR);
        const char *text;
        int32_t known;
    } checks[] = {{Cost1_CostCheckItOut, "ACME", 1},
                  {Cost1_CostCheckItOut, "b7", 1},
                  {Cost1_CostCheckItOut, "Hourly", 0},
                  {Cost1_CustCheckItOut, "hOURLY", 1},
                  {Cost1_CustCheckItOut, "Acme", 0}};
    for (const auto &c : checks)
        EXPECT_EQ(c.check(window_, c.text), c.known) << c.text;
}

TEST_F(CostCodes, AnEntrysFieldsAreRegisteredFromItsRecord) {
    Sections();
    MEMREC *entry = Entry(dated_, 1, "C-12", "Globex");
    ASSERT_EQ(CostCode_Register(entry, kCode, kCustomer), 1);
    ASSERT_EQ(CostCode_Register(entry, kCode, kCustomer), 1);
    EXPECT_EQ(Names(inst_.tables.costCodes), std::vector<std::string>{"C-12"});
    EXPECT_EQ(Names(inst_.tables.customers), std::vector<std::string>{"Globex"});
}

// A renamed customer reaches the dated section's entries only, case
// ignored; a deleted cost code leaves the entry costed with no code.
TEST_F(CostCodes, RenamesAndDeletesReachTheDatedSectionsOnly) {
    Sections();
    MEMREC *datedAcme = Entry(dated_, 1, "X1", "acme");
    MEMREC *datedOther = Entry(dated_, 1, "X2", "Other");
    MEMREC *plainAcme = Entry(plain_, 1, "X1", "Acme");
    ASSERT_EQ(Cost1_CustUpdateSections(window_, "ACME", "Zenith"), 1);
    EXPECT_EQ(Text(datedAcme, kCustomer), "Zenith");
    EXPECT_EQ(Text(datedOther, kCustomer), "Other");
    EXPECT_EQ(Text(plainAcme, kCustomer), "Acme");

    ASSERT_EQ(Cost1_CostDeleteSections(window_, "x1"), 1);
    EXPECT_EQ(Text(datedAcme, kCode), "");
    EXPECT_EQ(Text(datedOther, kCode), "X2");
    EXPECT_EQ(Text(plainAcme, kCode), "X1");
    MEMREC *fresh = RsFindRecord(dated_.mainTable, 0, RsGetField(datedAcme, 0), 8);
    ASSERT_TRUE(fresh && fresh != RS_FAILED_RECORD);
    EXPECT_EQ(Value<uint32_t>(fresh, kCosted), 1u);
    RsReleaseRecord(fresh, 0);

    // An entry held locked elsewhere fails its section's walk: nothing of
    // that section changes.
    ASSERT_EQ(RsLockRecord(datedOther), 1);
    EXPECT_EQ(Cost1_CostUpdateSections(window_, "X2", "Y2"), 0);
    PlClearError();
    EXPECT_EQ(Text(datedOther, kCode), "X2");
    RsUnlockRecord(datedOther);
}

} // namespace
