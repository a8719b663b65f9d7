// Documents saved and opened again: two dBASE-style tables joined on a field,
// a calculated field, a variable field, an alias, the document's settings,
// its password and privilege set; records of other subsystems in order,
// unknown ones skipped; damaged documents refused; a save that fails leaves
// the old file as it was; a document written earlier still opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dbcore/query_items.h"
#include "zvsqry01/connect.h"
#include "kestrane/shell/appstate.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint32_t kKindDbase = 7;

std::string ReadAll(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void CopyFile(const std::string &from, const std::string &to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
}

FieldDescriptor Field(const char *name, uint32_t type, int32_t width, int32_t decimals = -1) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, 32);
    d.type = type;
    d.width = width;
    d.decimals = decimals;
    return d;
}

const OLECHAR *Ole(const std::u16string &s) { return reinterpret_cast<const OLECHAR *>(s.c_str()); }
std::u16string Wide(const std::string &s) { return std::u16string(s.begin(), s.end()); }

// Reads or replaces one stream of a compound file.
std::vector<uint8_t> GetStream(const std::string &file, const char *name) {
    IStorage *root = nullptr;
    std::vector<uint8_t> out;
    if (FAILED(StgOpenStorage(Ole(Wide(file)), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root)))
        return out;
    IStream *s = nullptr;
    if (SUCCEEDED(root->OpenStream(Ole(Wide(name)), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) {
        STATSTG st{};
        s->Stat(&st, STATFLAG_NONAME);
        out.resize(st.cbSize.QuadPart);
        ULONG got = 0;
        s->Read(out.data(), static_cast<ULONG>(out.size()), &got);
        s->Release();
    }
    root->Release();
    return out;
}

void PutStream(const std::string &file, const char *name, const std::vector<uint8_t> &bytes) {
    IStorage *root = nullptr;
    ASSERT_EQ(StgOpenStorage(Ole(Wide(file)), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root), S_OK);
    IStream *s = nullptr;
    ASSERT_EQ(root->CreateStream(Ole(Wide(name)), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
    ULONG n = 0;
    s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &n);
    s->Release();
    root->Commit(STGC_DEFAULT);
    root->Release();
}

// Records of the main stream: (offset, total length, tag).
struct RecordAt {
    size_t at;
    uint32_t total;
    uint16_t tag;
};
std::vector<RecordAt> Records(const std::vector<uint8_t> &bytes) {
    std::vector<RecordAt> out;
    for (size_t at = 0; at + 6 <= bytes.size();) {
        const uint32_t total = kst::LoadLE32(bytes.data() + at);
        out.push_back({at, total, kst::LoadLE16(bytes.data() + at + 4)});
        if (total < 6)
            break;
        at += total;
    }
    return out;
}

// Other subsystems' records: tag 30 (known, counted) after tag 0x7777
// (which nothing reads).
int g_seen30 = 0;
uint32_t g_value30 = 0;
int32_t WriteForeign(DocSaveContext *ctx, void *) {
    if (int32_t rc = StreamBeginRecord(ctx->main, 8, 0x7777))
        return rc;
    StreamWriteDword(ctx->main, 0xDEADBEEF);
    if (int32_t rc = StreamBeginRecord(ctx->main, 4, 30))
        return rc;
    return StreamWriteDword(ctx->main, 4242);
}
int32_t Read30(DocLoadContext *ctx, uint16_t, uint32_t length, void *) {
    ++g_seen30;
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(AppState().documentFormatVersion, kDocFormatCurrent);
    return StreamReadDword(ctx->main, &g_value30);
}
int32_t FailingWriter(DocSaveContext *, void *) { return kDocFormatError; }

int32_t WritePages(DocSaveContext *ctx, void *);

class DocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvqr1cen.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("expresen.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("dbxbase.so"));
        ASSERT_TRUE(testkit::CopyFromBuild("dbtmem.so"));
        StartProgram();
        g_seen30 = 0;
        g_value30 = 0;
    }
    void TearDown() override {
        UnregisterDocumentWriter(WriteForeign);
        UnregisterDocumentWriter(FailingWriter);
        UnregisterDocumentReader(30);
        UnregisterDocumentWriter(WritePages);
        UnregisterDocumentReader(31);
        JoinHooks().connectDialog = nullptr;
        UnregisterSharedObjectHandlers(8);
        SetDocumentFileHooks(nullptr);
        XExit();
    }
    // What the program does at start: the library, and the join's driver table.
    void StartProgram() {
        ASSERT_EQ(XInit(&drivers_, &count_, nullptr, nullptr, &host_, &intl_, &locale_, "EN", user_, pass_), 0);
        JoinHooks().drivers = drivers_;
        JoinHooks().driverCount = count_;
        driver_ = -1;
        for (int32_t i = 0; i < count_; ++i)
            if (drivers_[i].kind == kKindDbase)
                driver_ = i;
        ASSERT_GE(driver_, 0);
    }
    void RestartProgram() {
        XExit();
        StartProgram();
    }

    std::string Path(const char *name) { return testkit::TempDir() + "/" + name; }

    void CreateTable(const std::string &path, const std::vector<FieldDescriptor> &fields) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        ASSERT_EQ(
            XCreateTable(driver_, nullptr, path.c_str(), static_cast<int32_t>(fields.size()), fields.data(), &t, &o),
            0);
        XCloseTable(t);
    }
    void AddTable(AJoin *join, TableID id, const std::string &path) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        ASSERT_EQ(XOpenTable(driver_, nullptr, path.c_str(), &t, &o), 0);
        ASSERT_EQ(JoinSetupTable(join, id, path.c_str(), t, driver_, nullptr, 0, 0, o.word, 0), 1);
    }

    // The document of the end test, in dir.
    ADocumentFile *MakeDocument(const std::string &dir) {
        CreateTable(dir + "/Customers.dbf",
                    {Field("Id", kFieldNumber, 8, 0), Field("Name", kFieldText, 20), Field("City", kFieldText, 20)});
        CreateTable(dir + "/Orders.dbf", {Field("Id", kFieldNumber, 8, 0), Field("CustId", kFieldNumber, 8, 0),
                                          Field("Total", kFieldNumber, 10, 2)});
        ADocumentFile *doc = NewDocumentFile();
        EXPECT_NE(doc, nullptr);
        AJoin *j = doc->join;
        AddTable(j, 1, dir + "/Customers.dbf");
        AddTable(j, GrowJoinTableArray(j), dir + "/Orders.dbf");
        JoinGetTable(j, 1)->canvasX = 10;
        JoinGetTable(j, 1)->canvasY = 20;
        JoinGetTable(j, 2)->canvasX = 200;
        JoinGetTable(j, 2)->canvasY = 40;
        EXPECT_EQ(JoinSetTableTexts(j, 2, "Sales orders", "SELECT * FROM Orders"), 0);
        EXPECT_NE(JoinAddLink(j, MakeFieldID(1, 1), MakeFieldID(2, 2), 0, 0), nullptr);
        JoinGetTable(j, 2)->sortKey = TotalDescending(j);

        CompiledExpressionRecord *rec = nullptr;
        EXPECT_EQ(JoinCompileExpression(j, "Total * 2", 2, 0, &rec), 0);
        EXPECT_EQ(JoinAddCalculatedField(j, "Double", rec, 0, 0), MakeFieldID(kTableCalc, 1));
        rec = nullptr;
        EXPECT_EQ(JoinCompileExpression(j, "Double + CustId", 2, 0, &rec), 0);
        EXPECT_EQ(JoinAddCalculatedField(j, "Mixed", rec, 0, 0), MakeFieldID(kTableCalc, 2));
        // A formula that names a calculated field defined after it.
        FieldID base = 0;
        EXPECT_EQ(JoinAddCalculatedFieldText(j, "Base", "Total + 1", 2, 1, 0, &base), 0);
        rec = nullptr;
        EXPECT_EQ(JoinCompileExpression(j, "Base * 2", 2, 0, &rec), 0);
        EXPECT_EQ(JoinReplaceCalcExpression(j, MakeFieldID(kTableCalc, 1), rec), 1);
        // A summary field.
        rec = nullptr;
        EXPECT_EQ(JoinCompileExpression(j, "SSum(Total)", 2, kCompileSummaries, &rec), 0);
        EXPECT_EQ(JoinAddCalculatedField(j, "Sum", rec, 0, 0), MakeFieldID(kTableCalc, 4));
        EXPECT_EQ(JoinAddVariableField(j, "Rate", kFieldNumber), MakeFieldID(kTableVars, 1));
        // An alias of the group of table 5's records (no view: panel code 0,
        // the table in the place word), stored as it stands.
        const uint8_t context[6] = {0, 0, 5, 0, 0, 0};
        EXPECT_EQ(JoinAddAlias(j, MakeFieldID(1, 2), 0, context), MakeFieldID(kTableAlias, 1));

        j->flags = 0x0010 | kJoinFlagFieldOrder | kJoinFlagDisplayWait; // the last is not a setting
        j->optionWord = 0x40 | 0x80;
        j->optionDword = 0x02;
        j->optionByte = 1;
        j->viewWord = 2;
        j->viewCounters[2] = 5;
        j->worksheetCounter = 3;
        doc->settings.saveOptionWord = 0x1234;
        doc->settings.currentView = 2;
        EXPECT_EQ(HashPassword("opensesame", 10, &JoinDocument(j)->password), 0);
        PrivilegeSet *set = JoinPrivilegeSet(j, true);
        const int32_t admin = AddPrivilegeEntry(set, "Admin");
        EXPECT_EQ(admin, 0);
        set->entries[0]->flags = kPrivilegeDesign | kPrivilegeOwner;
        EXPECT_EQ(SetPrivilegePassword(set->entries[0], "letmein"), 0);
        EXPECT_EQ(AddPrivilegeEntry(set, "Clerk"), 1);
        set->entries[1]->restrictedTables = {"Orders"};
        set->entries[1]->restrictedViews = {"Totals"};
        return doc;
    }

    // A sort key: the orders by their total, largest first.
    static KeyExpression *TotalDescending(AJoin *j) {
        CompiledExpressionRecord *rec = JoinCompileFieldExpression(j, MakeFieldID(2, 3), 0);
        EXPECT_NE(rec, nullptr);
        KeyExpression *key = nullptr;
        EXPECT_EQ(exprCreateS(&key), 0);
        if (rec) {
            EXPECT_EQ(exprAddS(rec->code, int32_t(rec->codeLength), rec->resultType, rec->resultSize, 0, &key), 0);
        }
        FreeCompiledExpression(rec);
        return key;
    }

    std::string FormulaText(AJoin *j, FieldID id) {
        CompiledExpressionRecord *c = JoinGetCalcFieldInfo(j, id);
        if (!c)
            return "(none)";
        char text[256];
        int32_t size = sizeof text;
        EXPECT_EQ(JoinExpressionToText(c->code, j, 0, 0, &size, text), 0);
        return text;
    }

    // Everything the end test compares, as text.
    std::string Describe(ADocumentFile *doc) {
        AJoin *j = doc->join;
        std::ostringstream o;
        o << "tables " << JoinGetTableCount(j) << "\n";
        for (TableID t = 1; t <= JoinGetTableCount(j); ++t) {
            ATableDescriptor *d = JoinGetTable(j, t);
            o << d->name << " at " << d->canvasX << "," << d->canvasY << " [" << (d->aliasText ? d->aliasText : "")
              << "|" << (d->sqlText ? d->sqlText : "") << "]:";
            for (uint16_t f = 0; f < d->fieldCount; ++f)
                o << " " << d->fields[f].desc.name << "/" << d->fields[f].desc.type;
            o << " sorted " << (d->sortKey ? exprBlockSizeS(d->sortKey) : 0) << "\n";
        }
        for (JoinLink *l = j->links; l; l = l->next)
            o << "link " << l->kind << " " << std::hex << l->ends[0].fields[0] << "-" << l->ends[1].fields[0]
              << std::dec << "\n";
        ATableDescriptor *calc = JoinGetTable(j, kTableCalc);
        for (uint16_t f = 0; f < calc->fieldCount; ++f) {
            const FieldID id = MakeFieldID(kTableCalc, f + 1);
            o << "calc " << calc->fields[f].desc.name << " type " << calc->fields[f].desc.type << " = "
              << FormulaText(j, id) << "\n";
        }
        ATableDescriptor *vars = JoinGetTable(j, kTableVars);
        for (uint16_t f = 0; f < vars->fieldCount; ++f)
            o << "variable " << vars->fields[f].desc.name << " type " << vars->fields[f].desc.type << "\n";
        for (uint16_t a = 0; a < j->aliasCount; ++a) {
            o << "alias " << std::hex << j->aliases[a].realField << std::dec << " owner " << j->aliases[a].owner
              << " context";
            for (uint8_t c : j->aliases[a].context)
                o << " " << int(c);
            o << "\n";
        }
        o << "words " << (j->flags & ~kJoinFlagDisplayWait) << " " << j->optionWord << " " << j->optionDword << " "
          << int(j->optionByte) << " " << j->viewWord << " " << j->viewCounters[2] << " " << j->worksheetCounter << " "
          << int(j->formatByte) << "\n";
        o << "save " << doc->settings.saveOptionWord << " view " << doc->settings.currentView << "\n";
        if (PrivilegeSet *set = JoinPrivilegeSet(j, false))
            for (const PrivilegeEntry *e : set->entries) {
                o << "user " << e->name << " " << e->flags << " " << e->password.IsSet();
                for (const std::string &s : e->restrictedTables)
                    o << " table " << s;
                for (const std::string &s : e->restrictedViews)
                    o << " view " << s;
                o << "\n";
            }
        return o.str();
    }

    DriverInfo *drivers_ = nullptr;
    int32_t count_ = 0;
    int32_t driver_ = -1;
    HostServices host_{};
    uint8_t *intl_ = nullptr;
    ExprLocale *locale_ = nullptr;
    char user_[64] = "", pass_[64] = "";
};

TEST_F(DocumentTest, SavedDocumentOpensTheSameAfterARestart) {
    ASSERT_EQ(RegisterDocumentWriter(kWriteOrderStoredFinds, WriteForeign, nullptr), 0);
    ASSERT_EQ(RegisterDocumentReader(30, Read30, nullptr), 0);
    ADocumentFile *doc = MakeDocument(testkit::TempDir());
    const std::string file = Path("Sales.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, file.c_str()), 0);
    EXPECT_EQ(doc->path, file);
    const std::string before = Describe(doc);
    FreeDocumentFile(doc);

    // The stored form keeps no password in the clear.
    const std::string bytes = ReadAll(file);
    EXPECT_EQ(bytes.find("opensesame"), std::string::npos);
    EXPECT_EQ(bytes.find("letmein"), std::string::npos);
    const std::vector<uint8_t> version = GetStream(file, "VERSION");
    ASSERT_EQ(version.size(), 8u);
    EXPECT_EQ(kst::LoadLE32(version.data()), kDocFormatCurrent);

    RestartProgram();
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(file.c_str(), &back), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Describe(back), before);
    // The formula texts as the user wrote them.
    EXPECT_EQ(FormulaText(back->join, MakeFieldID(kTableCalc, 1)), "Base * 2");
    EXPECT_EQ(FormulaText(back->join, MakeFieldID(kTableCalc, 4)), "SSum(Total)");
    EXPECT_EQ(JoinGetField(back->join, MakeFieldID(kTableCalc, 3))->options & 0x04, 0x04u);
    EXPECT_EQ(JoinGetTable(back->join, 2)->handle != nullptr, true);
    EXPECT_EQ(JoinGetTable(back->join, 1)->sortKey, nullptr);
    EXPECT_EQ(JoinGetTable(back->join, 1)->sortIndex, 0u);
    KeyExpression *sorted = TotalDescending(back->join);
    ASSERT_NE(JoinGetTable(back->join, 2)->sortKey, nullptr);
    EXPECT_EQ(exprCmpS(JoinGetTable(back->join, 2)->sortKey, sorted), 0);
    // The key came back with its index.
    EXPECT_NE(JoinGetTable(back->join, 2)->sortIndex, 0u);
    exprDelS(sorted);
    EXPECT_EQ(JoinFindLink(back->join, 1, 2), 1);
    EXPECT_EQ(JoinNextTableOnPath(back->join, 1, 2), 1);
    EXPECT_TRUE(CheckPassword(JoinDocument(back->join)->password, "opensesame", 10));
    EXPECT_FALSE(CheckPassword(JoinDocument(back->join)->password, "opensesamE", 10));
    PrivilegeSet *set = JoinPrivilegeSet(back->join, false);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(LoginPrivilegeUser(set, "letmein"));
    // The unknown record was skipped; the one after it was read.
    EXPECT_EQ(g_seen30, 1);
    EXPECT_EQ(g_value30, 4242u);
    FreeDocumentFile(back);
}

TEST_F(DocumentTest, DamagedDocumentsAreRefused) {
    ADocumentFile *doc = MakeDocument(testkit::TempDir());
    const std::string file = Path("Good.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, file.c_str()), 0);
    FreeDocumentFile(doc);
    const std::vector<uint8_t> main = GetStream(file, "DOCUMENT");
    const std::vector<RecordAt> records = Records(main);
    ASSERT_GE(records.size(), 5u);
    ASSERT_EQ(records[0].tag, kTagJoinHeader);

    struct Case {
        const char *what;
        const char *stream;
        std::vector<uint8_t> bytes;
        int32_t status;
    };
    std::vector<Case> cases;
    // The stream ends inside the last record.
    cases.push_back({"truncated", "DOCUMENT", std::vector<uint8_t>(main.begin(), main.end() - 3), kDocShortRead});
    // The header record claims fewer bytes than its values take: reading
    // them runs past the record.
    {
        std::vector<uint8_t> b(main);
        const uint32_t total = records[0].total;
        std::vector<uint8_t> cut(b.begin(), b.begin() + 12);
        kst::StoreLE32(cut.data(), 12);
        cut.insert(cut.end(), b.begin() + total, b.end());
        cases.push_back({"header record cut short", "DOCUMENT", cut, kDocRecordExceeded});
    }
    // A header whose length is below its own size.
    {
        std::vector<uint8_t> b(main);
        kst::StoreLE32(b.data() + records[1].at, 3);
        cases.push_back({"record length below 6", "DOCUMENT", b, kDocFormatError});
    }
    // The join header names more tables than the document has streams for.
    {
        std::vector<uint8_t> b(main);
        kst::StoreLE16(b.data() + 6, 9);
        cases.push_back({"table count", "DOCUMENT", b, kDocFormatError});
    }
    cases.push_back({"version too new", "VERSION", {0x2F, 0x01, 0x00, 0x80, 1, 0, 0, 0}, kDocFileTooNew});
    cases.push_back({"not a version", "VERSION", {0x2E, 0x01, 0x00, 0x00}, kDocFileNotDocument});
    cases.push_back({"version cut", "VERSION", {0x2E, 0x01}, kDocFileNotDocument});
    {
        std::vector<uint8_t> t = GetStream(file, "TABLE_2");
        t.resize(t.size() - 10);
        cases.push_back({"table stream truncated", "TABLE_2", t, kDocShortRead});
    }
    // The sort key ends the table's record: its size, then its block.
    {
        ADocumentFile *probe = nullptr;
        ASSERT_EQ(LoadDocumentFile(file.c_str(), &probe), 0);
        const uint32_t keySize = exprBlockSizeS(JoinGetTable(probe->join, 2)->sortKey);
        FreeDocumentFile(probe);
        const std::vector<uint8_t> t = GetStream(file, "TABLE_2");
        ASSERT_GT(t.size(), keySize + 4);
        std::vector<uint8_t> longer(t);
        kst::StoreLE32(longer.data() + t.size() - keySize - 4, keySize + 1);
        cases.push_back({"sort key beyond its record", "TABLE_2", longer, kDocRecordExceeded});
        std::vector<uint8_t> bad(t);
        for (size_t i = t.size() - keySize; i < t.size(); ++i)
            bad[i] = 0xFF;
        cases.push_back({"sort key block", "TABLE_2", bad, kDocFormatError});
    }

    for (const Case &c : cases) {
        const std::string copy = Path("Damaged.ksr");
        CopyFile(file, copy);
        PutStream(copy, c.stream, c.bytes);
        ADocumentFile *back = reinterpret_cast<ADocumentFile *>(1);
        EXPECT_EQ(LoadDocumentFile(copy.c_str(), &back), c.status) << c.what;
        EXPECT_EQ(back, nullptr) << c.what;
    }

    // A document of an older version opens, marked as converted.
    const std::string old = Path("Old.ksr");
    CopyFile(file, old);
    PutStream(old, "VERSION", {0x00, 0x01, 0x00, 0x80, 1, 0, 0, 0});
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(old.c_str(), &back), 0);
    EXPECT_TRUE(back->settings.converted);
    EXPECT_EQ(back->settings.formatVersion, 0x80000100u);
    FreeDocumentFile(back);

    EXPECT_EQ(LoadDocumentFile(Path("Missing.ksr").c_str(), &back), kDocFileNotFound);
    testkit::WriteFile(Path("Plain.ksr"), "not a compound file at all, just text bytes");
    EXPECT_EQ(LoadDocumentFile(Path("Plain.ksr").c_str(), &back), kDocFileNotDocument);
}

// A record no reader knows, amid the join's records, is skipped by its own
// length and the join reads on; a join record that would come after the
// join was completed fails the open instead of being dropped.
// A stored password hash of another cost than this program writes (here
// one whose check would never return) makes the document a damaged one at
// once, whether it is the document's password or a privilege's.
TEST_F(DocumentTest, APasswordHashOfAnotherCostIsRefusedAtOnce) {
    const std::string crafted =
        "$argon2id$v=19$m=8,t=4294967295,p=1$" + std::string(22, 'A') + "$" + std::string(43, 'A');
    for (const bool privilege : {false, true}) {
        ADocumentFile *doc = MakeDocument(testkit::TempDir());
        if (privilege)
            JoinPrivilegeSet(doc->join, false)->entries[0]->password.encoded = crafted;
        else
            JoinDocument(doc->join)->password.encoded = crafted;
        const std::string file = Path(privilege ? "Privilege.ksr" : "Document.ksr");
        ASSERT_EQ(SaveDocumentFile(doc, file.c_str()), 0);
        FreeDocumentFile(doc);
        RestartProgram();
        const auto start = std::chrono::steady_clock::now();
        ADocumentFile *back = nullptr;
        EXPECT_EQ(LoadDocumentFile(file.c_str(), &back), kDocFilePasswordDamaged) << privilege;
        EXPECT_EQ(back, nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << privilege;
        JoinPasswordHash hash;
        hash.encoded = crafted; // never computed, even when handed over directly
        EXPECT_FALSE(CheckPassword(hash, "x", 1));
    }
}

TEST_F(DocumentTest, UnknownRecordsAmidTheJoinNeverCutItShort) {
    ASSERT_EQ(RegisterDocumentReader(30, Read30, nullptr), 0);
    ADocumentFile *doc = MakeDocument(testkit::TempDir());
    const std::string file = Path("Join.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, file.c_str()), 0);
    const std::string before = Describe(doc);
    FreeDocumentFile(doc);
    const std::vector<uint8_t> main = GetStream(file, "DOCUMENT");
    const std::vector<RecordAt> records = Records(main);
    size_t link = 0;
    for (size_t i = 0; i < records.size() && link == 0; ++i)
        if (records[i].tag == kTagLink)
            link = i;
    ASSERT_GT(link, 0u);
    auto record = [](uint16_t tag, std::vector<uint8_t> body) {
        std::vector<uint8_t> r(6);
        kst::StoreLE32(r.data(), static_cast<uint32_t>(6 + body.size()));
        kst::StoreLE16(r.data() + 4, tag);
        r.insert(r.end(), body.begin(), body.end());
        return r;
    };
    auto at = [&](size_t i) { return main.begin() + static_cast<long>(records[i].at); };

    // Unknown records after the header and before the first link.
    std::vector<uint8_t> b(main.begin(), at(1));
    for (const auto &r : {record(29999, {1, 2, 3, 4, 5}), record(0x7FFF, {})})
        b.insert(b.end(), r.begin(), r.end());
    b.insert(b.end(), at(1), at(link));
    const std::vector<uint8_t> unknown = record(31001, std::vector<uint8_t>(40, 0xEE));
    b.insert(b.end(), unknown.begin(), unknown.end());
    b.insert(b.end(), at(link), main.end());
    const std::string copy = Path("Unknown.ksr");
    CopyFile(file, copy);
    PutStream(copy, "DOCUMENT", b);
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(copy.c_str(), &back), 0);
    EXPECT_EQ(Describe(back), before);
    FreeDocumentFile(back);

    // A known record of another subsystem before the links: the links would
    // be lost, so the document is refused.
    b.assign(main.begin(), at(link));
    const std::vector<uint8_t> known = record(30, {0x92, 0x10, 0, 0});
    b.insert(b.end(), known.begin(), known.end());
    b.insert(b.end(), at(link), main.end());
    PutStream(copy, "DOCUMENT", b);
    back = reinterpret_cast<ADocumentFile *>(1);
    EXPECT_EQ(LoadDocumentFile(copy.c_str(), &back), kDocFormatError);
    EXPECT_EQ(back, nullptr);
}

TEST_F(DocumentTest, FailedSaveKeepsTheOldFile) {
    ADocumentFile *doc = MakeDocument(testkit::TempDir());
    const std::string file = Path("Keep.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, file.c_str()), 0);
    const std::string before = ReadAll(file);
    // A later save in which one subsystem fails: the old file stays whole.
    JoinAddVariableField(doc->join, "Extra", kFieldText);
    ASSERT_EQ(RegisterDocumentWriter(kWriteOrderNamedTexts, FailingWriter, nullptr), 0);
    EXPECT_EQ(SaveDocumentFile(doc, nullptr), kDocFormatError);
    EXPECT_EQ(ReadAll(file), before);
    UnregisterDocumentWriter(FailingWriter);
    // Saved again, the document has the new field.
    ASSERT_EQ(SaveDocumentFile(doc, nullptr), 0);
    FreeDocumentFile(doc);
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(file.c_str(), &back), 0);
    EXPECT_EQ(JoinGetTable(back->join, kTableVars)->fieldCount, 2);
    FreeDocumentFile(back);
}

TEST_F(DocumentTest, CompiledExpressionsAreCheckedWhenRead) {
    ADocumentFile *doc = MakeDocument(testkit::TempDir());
    CompiledExpressionRecord *rec = nullptr;
    ASSERT_EQ(JoinCompileExpression(doc->join, "Total * 2 + 1", 2, 0, &rec), 0);
    rec->flags = kCalcSummaryOnly;
    DocStream *w = DocStreamCreateWriter();
    ASSERT_EQ(StreamBeginRecord(w, CompiledExpressionStoredSize(rec) + CompiledExpressionStoredSize(nullptr), 1), 0);
    ASSERT_EQ(StreamWriteCompiledExpression(w, rec), 0);
    ASSERT_EQ(StreamWriteCompiledExpression(w, nullptr), 0);
    ASSERT_EQ(StreamWriteByte(w, 0), kDocRecordExceeded);
    ASSERT_EQ(DocStreamFinish(w), 0);
    size_t size = 0;
    const uint8_t *p = DocStreamData(w, &size);
    const std::vector<uint8_t> good(p, p + size);
    DocStreamFree(w);

    auto read = [](const std::vector<uint8_t> &bytes, CompiledExpressionRecord **out) {
        DocStream *r = DocStreamOpenMemory(bytes.data(), bytes.size());
        uint32_t length = 0;
        uint16_t tag = 0;
        EXPECT_EQ(StreamReadRecordHeader(r, &length, &tag), 0);
        const int32_t rc = StreamReadCompiledExpression(r, out);
        DocStreamFree(r);
        return rc;
    };
    CompiledExpressionRecord *back = nullptr;
    ASSERT_EQ(read(good, &back), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->flags, kCalcSummaryOnly);
    EXPECT_EQ(back->resultType, rec->resultType);
    ASSERT_EQ(back->codeLength, rec->codeLength);
    EXPECT_EQ(std::memcmp(back->code, rec->code, rec->codeLength), 0);
    FreeCompiledExpression(back);

    // Code that does not end where its length says, and a length past the
    // record.
    std::vector<uint8_t> damaged(good);
    damaged[6 + 12 + rec->codeLength - 1] ^= 0xFF;
    EXPECT_EQ(read(damaged, &back), kDocFormatError);
    EXPECT_EQ(back, nullptr);
    std::vector<uint8_t> longer(good);
    kst::StoreLE32(longer.data() + 6 + 8, rec->codeLength + 100);
    EXPECT_EQ(read(longer, &back), kDocRecordExceeded);
    EXPECT_EQ(back, nullptr);
    FreeCompiledExpression(rec);
    FreeDocumentFile(doc);
}

// The quick-view picture through the save hook, and document information
// last (its result is the save's).
int g_infoCalls = 0;
int32_t g_infoResult = 0;
int32_t WritePicture(IStorage *root, ADocumentFile *) {
    HDC dc = CreateMetaFileA(nullptr);
    MoveToEx(dc, 1, 2, nullptr);
    LineTo(dc, 30, 40);
    HMETAFILE mf = CloseMetaFile(dc);
    const int32_t rc = WriteStoragePreview(root, mf, 300, 200, 8);
    DeleteMetaFile(mf);
    return rc;
}
int32_t SaveInfo(IStorage *root, ADocumentFile *) {
    ++g_infoCalls;
    // Everything else is in the storage already.
    IStream *s = nullptr;
    if (SUCCEEDED(root->OpenStream(Ole(u"QUICKVIEW"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s)))
        s->Release();
    return s ? g_infoResult : -99;
}

TEST_F(DocumentTest, QuickViewAndDocumentInfoHooks) {
    DocumentFileHooks hooks{};
    hooks.writeQuickView = WritePicture;
    hooks.saveDocumentInfo = SaveInfo;
    SetDocumentFileHooks(&hooks);
    ADocumentFile *doc = MakeDocument(testkit::TempDir());
    const std::string file = Path("Picture.ksr");
    g_infoCalls = 0;
    g_infoResult = 0;
    EXPECT_EQ(SaveDocumentFile(doc, file.c_str()), 0);
    EXPECT_EQ(g_infoCalls, 1);
    const std::string before = ReadAll(file);
    g_infoResult = 7;
    EXPECT_EQ(SaveDocumentFile(doc, nullptr), 7);
    EXPECT_EQ(ReadAll(file), before);
    SetDocumentFileHooks(nullptr);
    FreeDocumentFile(doc);

    IStorage *root = nullptr;
    ASSERT_EQ(StgOpenStorage(Ole(Wide(file)), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root), S_OK);
    int32_t w = 0, h = 0, mm = 0;
    HMETAFILE mf = ReadStoragePreview(root, &w, &h, &mm);
    root->Release();
    ASSERT_TRUE(mf);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(mm, 8);
    EXPECT_GT(GetMetaFileBitsEx(mf, 0, nullptr), 18u);
    DeleteMetaFile(mf);

    // A picture whose length passes the stream's end is none.
    std::vector<uint8_t> q = GetStream(file, "QUICKVIEW");
    kst::StoreLE32(q.data() + 12, static_cast<uint32_t>(q.size()));
    PutStream(file, "QUICKVIEW", q);
    ASSERT_EQ(StgOpenStorage(Ole(Wide(file)), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root), S_OK);
    EXPECT_FALSE(ReadStoragePreview(root, &w, &h));
    EXPECT_EQ(w, 0);
    root->Release();
}

// A protected table: its password is asked when the document opens and is
// never written into the document.
std::vector<bool> g_asked;
bool AnswerPassword(const char *, bool wrongBefore, char *text, int32_t room) {
    g_asked.push_back(wrongBefore);
    std::snprintf(text, static_cast<size_t>(room), "%s", g_asked.size() == 1 ? "WRONG" : "SESAME");
    return true;
}

TEST_F(DocumentTest, ProtectedTableAsksItsPassword) {
    ADocumentFile *doc = MakeDocument(testkit::TempDir());
    uint8_t stored[17] = {6, 'S', 'E', 'S', 'A', 'M', 'E'};
    ASSERT_EQ(XSetPassword(JoinGetTable(doc->join, 2)->handle, 2, reinterpret_cast<DrvArg>(stored), 0), 0);
    const std::string file = Path("Protected.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, file.c_str()), 0);
    FreeDocumentFile(doc);
    EXPECT_EQ(ReadAll(file).find("SESAME"), std::string::npos);

    RestartProgram();
    ADocumentFile *back = nullptr;
    EXPECT_EQ(LoadDocumentFile(file.c_str(), &back), kDocFileTableMissing);
    DocumentFileHooks hooks{};
    hooks.tablePassword = AnswerPassword;
    SetDocumentFileHooks(&hooks);
    g_asked.clear();
    const int32_t rc = LoadDocumentFile(file.c_str(), &back);
    SetDocumentFileHooks(nullptr);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(g_asked, (std::vector<bool>{false, true}));
    EXPECT_NE(JoinGetTable(back->join, 2)->handle, nullptr);
    FreeDocumentFile(back);
}

TEST_F(DocumentTest, DocumentWrittenEarlierOpens) {
    // tests/data holds a document this program wrote (with its two tables),
    // from another folder: the tables are found beside the document.
    const std::string data = KST_DOCFILE_TEST_DATA;
    if (const char *out = std::getenv("KST_DOCFILE_WRITE_FIXTURE")) {
        // Regenerates the fixture: KST_DOCFILE_WRITE_FIXTURE=<tests/data>.
        // Made in the test's own temporary folder, which is gone afterwards.
        ADocumentFile *doc = MakeDocument(testkit::TempDir());
        ASSERT_EQ(SaveDocumentFile(doc, Path("Sales.ksr").c_str()), 0);
        FreeDocumentFile(doc);
        for (const char *name : {"Sales.ksr", "Customers.dbf", "Orders.dbf"})
            CopyFile(Path(name), std::string(out) + "/" + name);
        return;
    }
    for (const char *name : {"Sales.ksr", "Customers.dbf", "Orders.dbf"})
        CopyFile(data + "/" + name, Path(name));
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(Path("Sales.ksr").c_str(), &back), 0);
    EXPECT_EQ(back->settings.formatVersion, kDocFormatCurrent);
    EXPECT_EQ(JoinGetTableCount(back->join), 2);
    EXPECT_EQ(JoinFindTableByName(back->join, JoinGetTable(back->join, 2)->name), 2);
    EXPECT_EQ(JoinGetTable(back->join, 2)->path, Path("Orders.dbf"));
    EXPECT_EQ(FormulaText(back->join, MakeFieldID(kTableCalc, 2)), "Double + CustId");
    EXPECT_EQ(JoinFindLink(back->join, 1, 2), 1);
    EXPECT_TRUE(CheckPassword(JoinDocument(back->join)->password, "opensesame", 10));
    // Its alias was stored with the writing session's view handle (7), which
    // names no view now: the alias of Customers.Name is read without a
    // placement.
    ASSERT_EQ(back->join->aliasCount, 1);
    const JoinAliasEntry &alias = back->join->aliases[0];
    EXPECT_EQ(alias.realField, MakeFieldID(1, 2));
    EXPECT_EQ(alias.owner, 0u);
    EXPECT_EQ(std::vector<uint8_t>(alias.context, alias.context + 6), std::vector<uint8_t>(6, 0));
    EXPECT_TRUE(JoinDocument(back->join)->pendingAliasOwners.empty());
    FreeDocumentFile(back);
}

// An alias's owner is stored as the view's number in the join's view list:
// the record's owner slot holds 0 and an i16 number follows the context. A
// view the join does not hold is stored as -1 with place -1 and read
// without placement; a view of the document is left to be resolved once the
// views are read (owner 0 until then); no view stays as it is.
TEST_F(DocumentTest, AliasOwnersAreStoredAsViewNumbers) {
    ADocumentFile *doc = MakeDocument(testkit::TempDir());
    AJoin *j = doc->join;
    const JoinViewHandle views[] = {0x1001, 0x1002};
    for (JoinViewHandle v : views)
        ASSERT_GT(JoinAddView(j, v), 0);
    struct Case {
        const char *name;
        uint32_t owner;
        std::vector<uint8_t> context;
        int16_t stored;                   // the view number in the record
        std::vector<uint8_t> contextRead; // the context after reading
        int16_t pending;                  // the view number left to resolve (0: none)
    } const cases[] = {
        {"a table group without view (MakeDocument's)", 0, {0, 0, 5, 0, 0, 0}, 0, {0, 0, 5, 0, 0, 0}, 0},
        {"panel 259 in place 2 of the second view", 0x1002, {3, 1, 2, 0, 0, 0}, 2, {3, 1, 2, 0, 0, 0}, 2},
        {"the group of table 2 under the first view", 0x1001, {0, 0, 2, 0, 0, 0}, 1, {0, 0, 2, 0, 0, 0}, 1},
        {"a view of no document", 0x7777, {3, 1, 2, 0, 0, 0}, -1, {0, 0, 0, 0, 0, 0}, 0},
        // Equal to the one before once both lost their view: still an alias
        // of its own, under its own number.
        {"another view of no document", 0x7778, {3, 1, 2, 0, 0, 0}, -1, {0, 0, 0, 0, 0, 0}, 0},
    };
    for (size_t i = 1; i < std::size(cases); ++i)
        ASSERT_EQ(JoinAddAlias(j, MakeFieldID(1, 2), cases[i].owner, cases[i].context.data()),
                  MakeFieldID(kTableAlias, uint16_t(i + 1)));
    const std::string file = Path("Aliases.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, file.c_str()), 0);
    FreeDocumentFile(doc);

    std::vector<std::vector<uint8_t>> bodies;
    const std::vector<uint8_t> main = GetStream(file, "DOCUMENT");
    for (const RecordAt &r : Records(main))
        if (r.tag == kTagAlias)
            bodies.emplace_back(main.begin() + long(r.at + 6), main.begin() + long(r.at + r.total));
    ASSERT_EQ(bodies.size(), std::size(cases));

    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(file.c_str(), &back), 0);
    ASSERT_EQ(back->join->aliasCount, std::size(cases));
    std::vector<JoinDocumentPart::PendingAliasOwner> pending = JoinDocument(back->join)->pendingAliasOwners;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        // ... owner slot (4 bytes), context (6), view number (2).
        const std::vector<uint8_t> &body = bodies[i];
        ASSERT_GE(body.size(), 12u);
        EXPECT_EQ(kst::LoadLE32(body.data() + body.size() - 12), 0u);
        EXPECT_EQ(int16_t(kst::LoadLE16(body.data() + body.size() - 2)), c.stored);
        EXPECT_EQ(kst::LoadLE32(body.data() + body.size() - 6), c.stored < 0 ? 0xFFFFFFFFu : 0u + c.context[2]);

        const JoinAliasEntry &a = back->join->aliases[i];
        EXPECT_EQ(a.realField, MakeFieldID(1, 2));
        EXPECT_EQ(a.owner, 0u);
        EXPECT_EQ(std::vector<uint8_t>(a.context, a.context + 6), c.contextRead);
        int16_t left = 0;
        for (const JoinDocumentPart::PendingAliasOwner &p : pending)
            if (p.alias == i)
                left = p.view;
        EXPECT_EQ(left, c.pending);
    }
    EXPECT_EQ(pending.size(), 2u);
    FreeDocumentFile(back);
}

// Records read later: a reader of tag 31 notes each record's place and
// skips it while the document allows deferral, else reads it at once.
struct Placed {
    uint64_t position;
    uint32_t length;
    bool read;
    uint32_t value;
};
std::vector<Placed> g_placed;
uint32_t g_pageBase = 100;
int32_t WritePages(DocSaveContext *ctx, void *) {
    for (uint32_t i = 1; i <= 3; ++i) {
        if (int32_t rc = StreamBeginRecord(ctx->main, 4, 31))
            return rc;
        if (int32_t rc = StreamWriteDword(ctx->main, g_pageBase + i))
            return rc;
    }
    return 0;
}
int32_t ReadPage(DocLoadContext *ctx, uint16_t, uint32_t length, void *) {
    Placed p{StreamRecordPosition(ctx->main), length, false, 0};
    int32_t rc = 0;
    if (!JoinCanDeferRecords(ctx->doc->join)) {
        p.read = true;
        rc = StreamReadDword(ctx->main, &p.value);
    }
    g_placed.push_back(p);
    return rc;
}
// The value of a placed record, read through the join's kept stream.
int64_t ReadPlaced(AJoin *join, const Placed &p) {
    DocStream *image = OpenStoredRecordImage(join, p.position, p.length);
    if (!image)
        return -1;
    uint32_t length = 0, value = 0;
    uint16_t tag = 0;
    int64_t out = -2;
    if (StreamReadRecordHeader(image, &length, &tag) == 0 && tag == 31 && length == 4 &&
        StreamReadDword(image, &value) == 0)
        out = value;
    EXPECT_EQ(AppState().documentFormatVersion, kDocFormatCurrent);
    CloseStoredRecordImage(image);
    return out;
}
bool OpenExclusively(const std::string &file) {
    IStorage *root = nullptr;
    if (FAILED(StgOpenStorage(Ole(Wide(file)), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root)))
        return false;
    root->Release();
    return true;
}

TEST_F(DocumentTest, RecordsReadLaterFromTheKeptFile) {
    ASSERT_EQ(RegisterDocumentWriter(kWriteOrderViews, WritePages, nullptr), 0);
    ASSERT_EQ(RegisterDocumentReader(31, ReadPage, nullptr), 0);
    ADocumentFile *doc = MakeDocument(testkit::TempDir());
    const std::string file = Path("Pages.ksr");
    g_pageBase = 100;
    ASSERT_EQ(SaveDocumentFile(doc, file.c_str()), 0);
    FreeDocumentFile(doc);

    g_placed.clear();
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(file.c_str(), &back), 0);
    ASSERT_EQ(g_placed.size(), 3u);
    for (const Placed &p : g_placed)
        EXPECT_FALSE(p.read);
    EXPECT_NE(back->storage, nullptr);
    EXPECT_FALSE(OpenExclusively(file)); // the file stays open

    // Saved over its own file, the document still reads its records from
    // the file it was opened from.
    g_pageBase = 200;
    ASSERT_EQ(SaveDocumentFile(back, nullptr), 0);
    AppState().documentFormatVersion = 0x80000100;
    EXPECT_EQ(ReadPlaced(back->join, g_placed[1]), 102);
    EXPECT_EQ(ReadPlaced(back->join, g_placed[2]), 103);
    EXPECT_EQ(AppState().documentFormatVersion, 0x80000100u);
    AppState().documentFormatVersion = 0;
    // A place or length that is not a record's is refused.
    Placed wrong = g_placed[0];
    ++wrong.length;
    EXPECT_EQ(ReadPlaced(back->join, wrong), -1);
    wrong = g_placed[0];
    wrong.position += 2;
    EXPECT_EQ(ReadPlaced(back->join, wrong), -1);
    wrong.position = ~0ull - 3;
    EXPECT_EQ(ReadPlaced(back->join, wrong), -1);
    FreeDocumentFile(back);
    EXPECT_TRUE(OpenExclusively(file)); // closed with the document

    // The new file holds the new records.
    g_placed.clear();
    ASSERT_EQ(LoadDocumentFile(file.c_str(), &back), 0);
    ASSERT_EQ(g_placed.size(), 3u);
    EXPECT_EQ(ReadPlaced(back->join, g_placed[0]), 201);
    // A document that allows no deferral, and one read from a caller's
    // storage, read everything at once and keep no file.
    back->join->flags |= kJoinFlagNoDeferredLoading;
    ASSERT_EQ(SaveDocumentFile(back, nullptr), 0);
    FreeDocumentFile(back);
    for (int embedded = 0; embedded < 2; ++embedded) {
        g_placed.clear();
        IStorage *root = nullptr;
        if (embedded) {
            ASSERT_EQ(StgOpenStorage(Ole(Wide(file)), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
                      S_OK);
            ASSERT_EQ(LoadFromStorage(root, file.c_str(), &back), 0);
            root->Release();
        } else {
            ASSERT_EQ(LoadDocumentFile(file.c_str(), &back), 0);
        }
        ASSERT_EQ(g_placed.size(), 3u) << embedded;
        EXPECT_TRUE(g_placed[2].read && g_placed[2].value == 203) << embedded;
        EXPECT_EQ(back->storage, nullptr);
        EXPECT_EQ(ReadPlaced(back->join, g_placed[0]), -1);
        EXPECT_TRUE(OpenExclusively(file));
        FreeDocumentFile(back);
    }
    UnregisterDocumentWriter(WritePages);
    UnregisterDocumentReader(31);
}

// Tables on a server: the document keeps where and as whom the table was
// reached (never the password), its SQL text and its query item; reopening
// reuses a login of this session, or logs in again, and the connect dialog
// asks when the stored login is refused.
int g_dialogRuns = 0;
std::string g_dialogPassword;
ConnectionRecord *g_dialogAnswer = nullptr;
ConnectionRecord *ConnectDialog(ConnectionRecord *record, int32_t) {
    ++g_dialogRuns;
    g_dialogPassword = record ? record->password : "(none)";
    return g_dialogAnswer;
}

TEST_F(DocumentTest, ServerTablesKeepTheirConnectionAndQuery) {
    constexpr uint32_t kKindMemory = 301;
    int32_t mem = -1;
    for (int32_t i = 0; i < count_; ++i)
        if (drivers_[i].kind == kKindMemory)
            mem = i;
    ASSERT_GE(mem, 0);
    const FieldDescriptor fields[] = {Field("Id", kFieldNumber, 0), Field("Total", kFieldNumber, 0)};
    const char *sql = "SELECT Id, Total FROM orders";
    // A document of two server tables: one logged in with a password, one
    // whose login was never made (its user cannot log in without the dialog).
    ConnectionRecord *clerk = nullptr, *later = nullptr;
    ASSERT_EQ(MakeConnection(kKindMemory, "memsrv", nullptr, "clerk", 7, "secret", 0, &clerk), 0);
    ASSERT_EQ(MakeConnection(kKindMemory, "memsrv", nullptr, "cancel", 0, "", 1, &later), 0);
    ASSERT_TRUE(clerk->login && !later->login);
    ADocumentFile *doc = NewDocumentFile();
    const char *paths[2] = {"orders", "lines"};
    ConnectionRecord *conns[2] = {clerk, later};
    for (int i = 0; i < 2; ++i) {
        OpenOptions o{};
        TableHandle *h = nullptr;
        ASSERT_EQ(XCreateTable(mem, nullptr, paths[i], 2, fields, &h, &o), 0);
        const TableID id = i == 0 ? 1 : GrowJoinTableArray(doc->join);
        ASSERT_EQ(JoinSetupTable(doc->join, id, paths[i], h, mem, conns[i], 0, 0, o.word, 0), 1);
    }
    ASSERT_EQ(JoinSetTableTexts(doc->join, 1, nullptr, sql), 0);
    AQueryItem *item = NewQueryItem(kQueryText);
    item->flag = 1;
    item->text = sql;
    JoinGetTable(doc->join, 1)->queryItem = item;
    const std::string file = Path("Server.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, file.c_str()), 0);
    FreeDocumentFile(doc);
    const std::string bytes = ReadAll(file);
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    const std::vector<uint8_t> table = GetStream(file, "TABLE_1");
    EXPECT_NE(std::string(table.begin(), table.end()).find("memsrv"), std::string::npos);

    if (const char *out = std::getenv("KST_DOCFILE_WRITE_SEEDS"))
        CopyFile(file, std::string(out) + "/../docfile_storage/server_tables.ksr");

    JoinHooks().connectDialog = ConnectDialog;
    struct Case {
        const char *what;
        bool clerkLoggedIn;
        ConnectionRecord *dialogAnswer;
        int32_t status;
    };
    ConnectionRecord *answer = nullptr;
    ASSERT_EQ(MakeConnection(kKindMemory, "memsrv", nullptr, "boss", 0, "secret", 0, &answer), 0);
    const Case cases[] = {
        {"login of this session reused", true, answer, 0},
        {"logged in again without a password", false, answer, 0},
        {"dialog cancelled", true, nullptr, kDocFileTableMissing},
    };
    for (const Case &c : cases) {
        if (!c.clerkLoggedIn) {
            ASSERT_EQ(Disconnect(clerk), 1);
            ASSERT_EQ(clerk->login, nullptr);
        }
        g_dialogRuns = 0;
        g_dialogPassword = "unset";
        g_dialogAnswer = c.dialogAnswer;
        ADocumentFile *back = nullptr;
        EXPECT_EQ(LoadDocumentFile(file.c_str(), &back), c.status) << c.what;
        // The second table's user cannot log in: the dialog runs, without
        // a password to start from.
        EXPECT_EQ(g_dialogRuns, 1) << c.what;
        EXPECT_EQ(g_dialogPassword, "") << c.what;
        if (!back)
            continue;
        ATableDescriptor *t1 = JoinGetTable(back->join, 1);
        auto *c1 = static_cast<ConnectionRecord *>(t1->connection);
        ASSERT_NE(c1, nullptr);
        EXPECT_NE(c1->login, nullptr);
        EXPECT_STREQ(c1->user, "clerk");
        EXPECT_STREQ(c1->source, "memsrv");
        EXPECT_EQ(c1->value, 7);
        if (c.clerkLoggedIn)
            EXPECT_EQ(c1, clerk) << c.what;
        else
            EXPECT_STREQ(c1->password, "") << c.what;
        // In use while the document is open, so that it stays logged in.
        EXPECT_EQ(c1->useCount, 1) << c.what;
        EXPECT_NE(t1->handle, nullptr);
        EXPECT_STREQ(t1->sqlText, sql);
        auto *q = static_cast<AQueryItem *>(t1->queryItem);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->Tag(), kQueryText);
        EXPECT_EQ(q->flag, 1u);
        EXPECT_EQ(q->text, sql);
        EXPECT_EQ(JoinGetTable(back->join, 2)->connection, answer);
        EXPECT_EQ(JoinGetTable(back->join, 2)->queryItem, nullptr);
        FreeDocumentFile(back);
        EXPECT_EQ(c1->useCount, 0) << c.what;
    }
    JoinHooks().connectDialog = nullptr;
}

// Shared objects (tags 8 and 13): kept in order; a tag nobody claims is
// written back byte for byte; a claimed tag goes through its handlers.
int32_t WriteSharedRecords(DocSaveContext *ctx, void *) {
    const struct {
        uint16_t tag;
        std::string body;
    } records[] = {{8, std::string("first\0body", 10)}, {13, "thirteen"}, {8, "third"}};
    for (const auto &r : records) {
        if (int32_t rc = StreamBeginRecord(ctx->main, static_cast<uint32_t>(r.body.size()), r.tag))
            return rc;
        if (int32_t rc = StreamWriteBytes(ctx->main, r.body.data(), static_cast<uint32_t>(r.body.size())))
            return rc;
    }
    return 0;
}
int g_sharedLive = 0;
int32_t ReadText8(DocLoadContext *ctx, uint16_t, uint32_t length, void **object, void *) {
    std::string text(length, '\0');
    if (int32_t rc = StreamReadBytes(ctx->main, text.data(), length))
        return rc;
    *object = new std::string(text);
    ++g_sharedLive;
    return 0;
}
int32_t WriteText8(DocSaveContext *ctx, uint16_t tag, void *object, void *) {
    const auto *text = static_cast<std::string *>(object);
    if (int32_t rc = StreamBeginRecord(ctx->main, static_cast<uint32_t>(text->size()), tag))
        return rc;
    return StreamWriteBytes(ctx->main, text->data(), static_cast<uint32_t>(text->size()));
}
void ReleaseText8(void *object, void *) {
    delete static_cast<std::string *>(object);
    --g_sharedLive;
}
// The records of the given tags in a document's main stream, as bytes.
std::vector<std::string> RecordsOf(const std::string &file, std::vector<uint16_t> tags) {
    const std::vector<uint8_t> main = GetStream(file, "DOCUMENT");
    std::vector<std::string> out;
    for (const RecordAt &r : Records(main))
        for (uint16_t t : tags)
            if (r.tag == t)
                out.emplace_back(main.begin() + static_cast<long>(r.at),
                                 main.begin() + static_cast<long>(r.at + r.total));
    return out;
}

TEST_F(DocumentTest, SharedObjectsKeptInOrder) {
    ADocumentFile *doc = MakeDocument(testkit::TempDir());
    ASSERT_EQ(RegisterDocumentWriter(kWriteOrderViews, WriteSharedRecords, nullptr), 0);
    const std::string first = Path("Shared1.ksr"), second = Path("Shared2.ksr"), third = Path("Shared3.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, first.c_str()), 0);
    UnregisterDocumentWriter(WriteSharedRecords);
    FreeDocumentFile(doc);
    const std::vector<std::string> stored = RecordsOf(first, {8, 13});
    ASSERT_EQ(stored.size(), 3u);

    // Unclaimed: read, kept and written back unchanged, in their order.
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(first.c_str(), &back), 0);
    EXPECT_EQ(SharedObjectCount(back->join), 3);
    uint16_t tag = 0;
    EXPECT_EQ(GetSharedObject(back->join, 2, &tag), nullptr);
    EXPECT_EQ(tag, 13);
    EXPECT_EQ(GetSharedObject(back->join, 4, &tag), nullptr);
    EXPECT_EQ(tag, 0);
    ASSERT_EQ(SaveDocumentFile(back, second.c_str()), 0);
    FreeDocumentFile(back);
    EXPECT_EQ(RecordsOf(second, {8, 13}), stored);

    // Claimed: tag 8 becomes objects, tag 13 stays bytes; an added object
    // goes to the end; each object is released once.
    SharedObjectHandlers handlers{ReadText8, WriteText8, ReleaseText8, nullptr};
    ASSERT_EQ(RegisterSharedObjectHandlers(8, &handlers), 0);
    EXPECT_EQ(RegisterSharedObjectHandlers(8, &handlers), -1);
    EXPECT_EQ(RegisterSharedObjectHandlers(9, &handlers), -1);
    g_sharedLive = 0;
    ASSERT_EQ(LoadDocumentFile(second.c_str(), &back), 0);
    EXPECT_EQ(g_sharedLive, 2);
    auto *one = static_cast<std::string *>(GetSharedObject(back->join, 1, &tag));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(*one, std::string("first\0body", 10));
    *one = "changed";
    EXPECT_EQ(AddSharedObject(back->join, 8, new std::string("added")), 4);
    ++g_sharedLive;
    EXPECT_EQ(AddSharedObject(back->join, 13, one), 0); // nobody claims 13
    ASSERT_EQ(SaveDocumentFile(back, third.c_str()), 0);
    FreeDocumentFile(back);
    EXPECT_EQ(g_sharedLive, 0);
    UnregisterSharedObjectHandlers(8);
    const std::vector<std::string> now = RecordsOf(third, {8, 13});
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now[0].substr(6), "changed");
    EXPECT_EQ(now[1], stored[1]);
    EXPECT_EQ(now[2], stored[2]);
    EXPECT_EQ(now[3].substr(6), "added");
}

// Deleting a document: only a document of this program, not while it is
// open, after asking unless quiet; its companions (what interrupted saves
// left beside it) go with it, its tables and other files stay.
std::vector<std::string> g_confirmed;
bool g_confirmAnswer = false;
bool ConfirmDelete(const char *path) {
    g_confirmed.push_back(path);
    return g_confirmAnswer;
}
bool Exists(const std::string &path) { return std::ifstream(path).good(); }

TEST_F(DocumentTest, DeleteDocumentFileWithItsCompanions) {
    ADocumentFile *doc = MakeDocument(testkit::TempDir());
    const std::string file = Path("Gone.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, file.c_str()), 0);
    FreeDocumentFile(doc);
    const std::vector<std::string> companions = {Path(".Gone.ksr.Ab12Cd"), Path(".GONE.KSR.zzzzzz")};
    const std::vector<std::string> others = {Path(".Gone.ksr.Ab12C"), Path(".Gone.ksr.Ab12Cd7"), Path("Gone.ksr.bak"),
                                             Path(".Gone.ksr.a-b_cd"), Path("Customers.dbf")};
    for (const std::string &f : others)
        if (!Exists(f))
            testkit::WriteFile(f, "not the document's");
    testkit::WriteFile(Path("Plain.ksr"), "not a compound file at all, just text bytes");

    // Refused: missing, not a document, in use, declined (or nobody to ask).
    EXPECT_EQ(DeleteDocumentFile(Path("Missing.ksr").c_str(), true), kDocFileNotFound);
    EXPECT_EQ(DeleteDocumentFile("", true), kDocFileNotFound);
    EXPECT_EQ(DeleteDocumentFile(Path("Plain.ksr").c_str(), true), kDocFileNotDocument);
    EXPECT_TRUE(Exists(Path("Plain.ksr")));
    ADocumentFile *open = nullptr;
    ASSERT_EQ(LoadDocumentFile(file.c_str(), &open), 0);
    EXPECT_EQ(DeleteDocumentFile(file.c_str(), true), kDocFileInUse);
    FreeDocumentFile(open);
    for (const std::string &f : companions) // after the open, which would remove them
        testkit::WriteFile(f, "left by a save");
    EXPECT_EQ(DeleteDocumentFile(file.c_str(), false), kDocFileCancelled);
    DocumentFileHooks hooks{};
    hooks.confirmDelete = ConfirmDelete;
    SetDocumentFileHooks(&hooks);
    g_confirmed.clear();
    g_confirmAnswer = false;
    EXPECT_EQ(DeleteDocumentFile(file.c_str(), false), kDocFileCancelled);
    EXPECT_TRUE(Exists(file));
    for (const std::string &f : companions)
        EXPECT_TRUE(Exists(f)) << f;

    g_confirmAnswer = true;
    EXPECT_EQ(DeleteDocumentFile(file.c_str(), false), 0);
    SetDocumentFileHooks(nullptr);
    EXPECT_EQ(g_confirmed, (std::vector<std::string>{file, file}));
    EXPECT_FALSE(Exists(file));
    for (const std::string &f : companions)
        EXPECT_FALSE(Exists(f)) << f;
    for (const std::string &f : others)
        EXPECT_TRUE(Exists(f)) << f;
    EXPECT_EQ(DeleteDocumentFile(file.c_str(), true), kDocFileNotFound);
}

// The new files of saves killed before they finished go at the next save or
// open of the document; the file of a save still writing stays.
TEST_F(DocumentTest, StaleSaveFilesGoAtTheNextSaveOrOpen) {
    ADocumentFile *doc = MakeDocument(testkit::TempDir());
    const std::string file = Path("Kept.ksr");
    ASSERT_EQ(SaveDocumentFile(doc, file.c_str()), 0);
    const std::string stale = Path(".Kept.ksr.Ab12Cd"), live = Path(".Kept.ksr.Zz98Yx"), other = Path(".Kept.ksr.bak");
    testkit::WriteFile(stale, "left by a killed save");
    testkit::WriteFile(other, "not a save's");
    CopyFile(file, live);
    IStorage *writing = nullptr; // holds the file as a running save does
    ASSERT_EQ(StgOpenStorage(Ole(Wide(live)), nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, &writing), S_OK);
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(file.c_str(), &back), 0);
    FreeDocumentFile(back);
    EXPECT_FALSE(Exists(stale));
    EXPECT_TRUE(Exists(live));
    EXPECT_TRUE(Exists(other));
    writing->Release();
    testkit::WriteFile(stale, "left by another killed save");
    ASSERT_EQ(SaveDocumentFile(doc, file.c_str()), 0);
    FreeDocumentFile(doc);
    EXPECT_FALSE(Exists(stale));
    EXPECT_FALSE(Exists(live));
    EXPECT_TRUE(Exists(other));
}

// Tables without a driver behind them keep their fields as stored. The
// same document's "DOCUMENT" stream seeds the fuzz target docfile_records
// (whose document has these two tables): KST_DOCFILE_WRITE_SEEDS=<dir>.
int32_t WriteArchiveRecord(DocSaveContext *ctx, void *) {
    ATypedArchive ar(ctx->main, true);
    ar.WriteWord(0);
    ar.WriteString("a text");
    ar.WriteWord(1);
    ar.WriteDrawStyle(DrawStyle{1, 2, 3, 4, 5, 6, 7, 8, 9});
    ar.WriteWord(2);
    ATypedString s;
    s.text = "object";
    ar.WriteValue(&s);
    // A compiled expression, in its stored form.
    CompiledExpressionRecord *rec = nullptr;
    if (JoinCompileExpression(ctx->doc->join, "Total * 2", 2, 0, &rec) == 0) {
        DocStream *expr = DocStreamCreateWriter();
        StreamWriteCompiledExpression(expr, rec);
        size_t size = 0;
        const uint8_t *bytes = DocStreamData(expr, &size);
        ar.WriteWord(3);
        ar.WriteBytes(bytes, static_cast<uint32_t>(size));
        DocStreamFree(expr);
        FreeCompiledExpression(rec);
    }
    // A field box's and a check box's stored parts.
    uint8_t field[kFieldBoxFixedPart + 7] = {};
    std::memcpy(field + kFieldBoxFixedPart, "Label:", 7);
    uint8_t check[kCheckBoxFixedPart + 9] = {};
    const char texts[] = "Paid\0Y\0N";
    std::memcpy(check + kCheckBoxFixedPart, texts, sizeof texts);
    kst::StoreLE16(check + 14, kCheckBoxFixedPart);
    kst::StoreLE16(check + 10, kCheckBoxFixedPart + 5);
    kst::StoreLE16(check + 12, kCheckBoxFixedPart + 7);
    DocStream *boxes = DocStreamCreateWriter();
    WriteFieldBoxSubBlock(boxes, field, sizeof field, 0);
    WriteCheckBoxSubBlock(boxes, check, 0, 0);
    size_t boxSize = 0;
    const uint8_t *boxBytes = DocStreamData(boxes, &boxSize);
    ar.WriteWord(4);
    ar.WriteBytes(boxBytes, static_cast<uint32_t>(SubBlockStoredSize(sizeof field)));
    ar.WriteWord(5);
    ar.WriteBytes(boxBytes + SubBlockStoredSize(sizeof field),
                  static_cast<uint32_t>(boxSize - SubBlockStoredSize(sizeof field)));
    DocStreamFree(boxes);
    return ar.Flush(0, kTagStyles);
}

TEST_F(DocumentTest, TablesWithoutDriverRoundTrip) {
    ADocumentFile *doc = NewDocumentFile();
    AJoin *j = doc->join;
    const FieldDescriptor people[] = {Field("Id", kFieldNumber, 0), Field("Name", kFieldText, 30),
                                      Field("Born", kFieldDate, 0)};
    const FieldDescriptor orders[] = {Field("Id", kFieldNumber, 0), Field("PersonId", kFieldNumber, 0),
                                      Field("Total", kFieldNumber, 0)};
    const TableID ids[2] = {1, GrowJoinTableArray(j)};
    const char *paths[2] = {"/fuzz/People.dbf", "/fuzz/Orders.dbf"};
    const FieldDescriptor *fields[2] = {people, orders};
    for (int i = 0; i < 2; ++i) {
        ATableDescriptor *t = JoinGetTable(j, ids[i]);
        std::strcpy(t->path, paths[i]);
        JoinMakeTableName(j, ids[i]);
        ASSERT_EQ(JoinSetTableFields(t, fields[i], 3), 1);
        ASSERT_EQ(JoinAllocRecordBuffers(t), 1);
    }
    ASSERT_NE(JoinNewLink(j, 1, 2, 2), nullptr);
    ASSERT_EQ(JoinLinkAddFieldPair(j, 1, MakeFieldID(1, 1), MakeFieldID(2, 2)), 0);
    FieldID calc = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(j, "Label", "Name + ' !'", 1, 0, 0, &calc), 0);
    ASSERT_NE(JoinAddVariableField(j, "When", kFieldDate), 0u);
    ASSERT_EQ(JoinSetVariableDefinition(j, MakeFieldID(kTableVars, 1), kFieldDate, "1.2.2003"), 0);
    PrivilegeSet *set = JoinPrivilegeSet(j, true);
    ASSERT_EQ(AddPrivilegeEntry(set, "Guest"), 0);
    set->entries[0]->restrictedTables = {"People"};
    AQueryItem *item = NewQueryItem(kQueryFields);
    item->fields = {MakeFieldID(2, 3)};
    item->texts = {"Orders"};
    JoinGetTable(j, 2)->queryItem = item;
    ASSERT_EQ(RegisterDocumentWriter(kWriteOrderStyles, WriteArchiveRecord, nullptr), 0);
    ASSERT_EQ(RegisterDocumentWriter(kWriteOrderViews, WriteSharedRecords, nullptr), 0);
    const std::string file = Path("NoDriver.ksr");
    const int32_t saved = SaveDocumentFile(doc, file.c_str());
    UnregisterDocumentWriter(WriteArchiveRecord);
    UnregisterDocumentWriter(WriteSharedRecords);
    ASSERT_EQ(saved, 0);
    const std::string before = Describe(doc);
    FreeDocumentFile(doc);

    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(file.c_str(), &back), 0);
    EXPECT_EQ(Describe(back), before);
    EXPECT_EQ(JoinGetLink(back->join, 1)->kind, 2);
    const char *def = JoinGetVariableDefinition(back->join, MakeFieldID(kTableVars, 1));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def[0], kFieldDate);
    EXPECT_STREQ(def + 1, "1.2.2003");
    auto *q = static_cast<AQueryItem *>(JoinGetTable(back->join, 2)->queryItem);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Tag(), kQueryFields);
    EXPECT_EQ(q->fields, std::vector<FieldID>{MakeFieldID(2, 3)});
    EXPECT_EQ(q->texts, std::vector<std::string>{"Orders"});
    EXPECT_EQ(SharedObjectCount(back->join), 3);
    FreeDocumentFile(back);

    if (const char *out = std::getenv("KST_DOCFILE_WRITE_SEEDS")) {
        // The whole file seeds docfile_storage (its folder beside this one).
        CopyFile(file, std::string(out) + "/../docfile_storage/no_driver.ksr");
        const std::vector<uint8_t> main = GetStream(file, "DOCUMENT");
        const std::vector<RecordAt> records = Records(main);
        std::ofstream(std::string(out) + "/document", std::ios::binary)
            .write(reinterpret_cast<const char *>(main.data()), static_cast<std::streamsize>(main.size()));
        // Each record alone after the header, so that every record kind
        // starts a seed of its own.
        for (size_t i = 1; i < records.size(); ++i) {
            std::vector<uint8_t> one(main.begin(), main.begin() + records[0].total);
            one.insert(one.end(), main.begin() + static_cast<long>(records[i].at),
                       main.begin() + static_cast<long>(records[i].at + records[i].total));
            std::ofstream(std::string(out) + "/record" + std::to_string(records[i].tag), std::ios::binary)
                .write(reinterpret_cast<const char *>(one.data()), static_cast<std::streamsize>(one.size()));
        }
    }
}

} // namespace
