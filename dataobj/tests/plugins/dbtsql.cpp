// Test plug-in "DBTSQL.DLL": two drivers in one module.
//   kind 302 "Statement Server" takes statement text itself (XGetPKProperty
//            property 1 answers 1): every select reads the rows of one list
//            held by the module (Name text 20, Age number), record IDs are
//            the row numbers from 1, inserted rows join the list. A text
//            holding "REFUSE" is refused with -5000.
//            It works through a server (property 2 answers 1): logins are
//            accepted whatever the credentials, categories always open.
//   kind 10  "Saved Query": the driver saved query files are opened through;
//            it has no entries of its own.
// Exports for the tests: TestLastText (the last statement text),
// TestLastReadOnly (the read-only argument it came with), TestRows (rows in
// the list; a modify changes a row's name), TestOpenSelects (selects open now), TestLogin (what the last
// login was given: 0 user, 1 password, 2 source, 3 the last category opened)
// and TestLogins (logins made).
#include <bit>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "zvsqry01/dbplugin.h"
#include "marker.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint32_t kRid = 4;
constexpr int32_t kNoRecord = -1011;

struct Row {
    std::string name;
    double age;
};

std::vector<Row> g_rows = {{"Ada", 36}, {"Bo", 41}, {"Cy", 29}};
std::string g_lastText;
int32_t g_lastReadOnly = -1;
int32_t g_open = 0;
int32_t g_logins = 0;
std::string g_login[4];

FieldDescriptor MakeField(const char *name, uint32_t type, int32_t width, int32_t index) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, 32);
    d.type = type;
    d.width = width;
    d.decimals = -1;
    d.column = d.fieldIndex = index;
    return d;
}

struct Select {
    TableHandle head;
    FieldDescriptor fields[2];
    size_t next = 0;
};

// Row i (from 0) into a record buffer of the select's layout.
int32_t PutRow(Select &s, size_t i, uint32_t room, void *buffer) {
    if (room < s.head.recordSize)
        return kDbNotAvailable;
    DataBuffInit(2, kRid, buffer);
    DataBuffSetValue(&s.fields[0], buffer, room, g_rows[i].name.c_str());
    uint8_t raw[8];
    kst::StoreLE64(raw, std::bit_cast<uint64_t>(g_rows[i].age));
    DataBuffSetValue(&s.fields[1], buffer, room, raw);
    kst::StoreLE32(RecordBufferRecordId(buffer, 2), static_cast<uint32_t>(i + 1));
    return 0;
}

int32_t InitDB() {
    LeaveLoadMarker("DBTSQL.DLL");
    return 0;
}
int32_t ExitDB(HMODULE) { return 0; }

int32_t GetPKProperty(int32_t kind, DrvArg, int32_t property, int32_t *value) {
    if (kind != 302 || (property != 1 && property != 2))
        return kDbNotOffered;
    *value = 1;
    return 0;
}

int32_t DBLogin(int32_t, const char *user, const char *password, const char *source, const char *, void **login,
                DriverInfo *, HMODULE) {
    g_login[0] = user ? user : "";
    g_login[1] = password ? password : "";
    g_login[2] = source ? source : "";
    ++g_logins;
    *login = new (std::nothrow) int32_t(g_logins);
    return *login ? 0 : kDbNoMemory;
}
int32_t DBLogout(void *login) {
    delete static_cast<int32_t *>(login);
    return 0;
}
int32_t OpenCategory(void *, int32_t, const char *category) {
    g_login[3] = category ? category : "";
    return 0;
}

int32_t OpenSelect(void *, const char *text, TableHandle **out, OpenOptions *, TableHandle *, int32_t readOnly) {
    g_lastText = text ? text : "";
    g_lastReadOnly = readOnly;
    if (g_lastText.find("REFUSE") != std::string::npos)
        return -5000;
    auto *s = new (std::nothrow) Select{};
    if (!s)
        return kDbNoMemory;
    s->fields[0] = MakeField("Name", kFieldText, 20, 0);
    s->fields[1] = MakeField("Age", kFieldNumber, 0, 1);
    s->head.fieldCount = 2;
    s->head.fields = s->fields;
    s->head.recordIdSize = kRid;
    s->head.recordSize = RecordBufferHeaderSize(2, kRid) + 21 + 8;
    std::strcpy(s->head.tableName, "select");
    ++g_open;
    *out = &s->head;
    return 0;
}

int32_t CloseSelect(TableHandle *table) {
    delete reinterpret_cast<Select *>(table);
    --g_open;
    return 0;
}

int32_t ReadSelect(TableHandle *table, uint32_t recordSize, void *buffer, int32_t *end) {
    auto &s = *reinterpret_cast<Select *>(table);
    *end = s.next >= g_rows.size() ? 1 : 0;
    if (*end)
        return 0;
    return PutRow(s, s.next++, recordSize, buffer);
}

int32_t ReadSelectRecord(TableHandle *table, int32_t *count, const void *recordIds, uint32_t room, void *buffer,
                         int32_t) {
    auto &s = *reinterpret_cast<Select *>(table);
    const uint32_t row = kst::LoadLE32(static_cast<const uint8_t *>(recordIds));
    if (row < 1 || row > g_rows.size())
        return kNoRecord;
    *count = 1;
    return PutRow(s, row - 1, room, buffer);
}

int32_t InsertSelectRecord(TableHandle *table, void *buffer, int32_t) {
    auto &s = *reinterpret_cast<Select *>(table);
    const void *name = DataBuffGetValuePtr(&s.fields[0], buffer);
    const void *age = DataBuffGetValuePtr(&s.fields[1], buffer);
    Row r{name ? static_cast<const char *>(name) : "",
          age ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(age))) : 0};
    g_rows.push_back(r);
    kst::StoreLE32(RecordBufferRecordId(buffer, 2), static_cast<uint32_t>(g_rows.size()));
    return 0;
}

// A row changed in place: its record ID must name a row and its layout be
// the select's.
int32_t ModifySelectRecord(TableHandle *table, void *buffer, int32_t) {
    auto &s = *reinterpret_cast<Select *>(table);
    const uint32_t row = kst::LoadLE32(RecordBufferRecordId(buffer, 2));
    if (row < 1 || row > g_rows.size() || kst::LoadLE32(static_cast<uint8_t *>(buffer)) > s.head.recordSize)
        return kNoRecord;
    const void *name = DataBuffGetValuePtr(&s.fields[0], buffer);
    g_rows[row - 1].name = name ? static_cast<const char *>(name) : "";
    return 0;
}

int32_t UnlockRecord(TableHandle *) { return 0; }

DriverVector MakeVector() {
    DriverVector v{};
    v.InitDB = InitDB;
    v.ExitDB = ExitDB;
    v.GetPKProperty = GetPKProperty;
    v.DBLogin = DBLogin;
    v.DBLogout = DBLogout;
    v.OpenCategory = OpenCategory;
    v.OpenSelect = OpenSelect;
    v.CloseSelect = CloseSelect;
    v.ReadSelect = ReadSelect;
    v.ReadSelectRecord = ReadSelectRecord;
    v.InsertSelectRecord = InsertSelectRecord;
    v.ModifySelectRecord = ModifySelectRecord;
    v.UnlockRecord = UnlockRecord;
    return v;
}

} // namespace

KST_DRIVER_EXPORT const char *TestLastText(void) { return g_lastText.c_str(); }
KST_DRIVER_EXPORT int32_t TestLastReadOnly(void) { return g_lastReadOnly; }
KST_DRIVER_EXPORT int32_t TestRows(void) { return static_cast<int32_t>(g_rows.size()); }
KST_DRIVER_EXPORT int32_t TestOpenSelects(void) { return g_open; }
KST_DRIVER_EXPORT const char *TestLogin(int32_t which) { return which >= 0 && which < 4 ? g_login[which].c_str() : ""; }
KST_DRIVER_EXPORT int32_t TestLogins(void) { return g_logins; }

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE, const HostServices *, int32_t, int32_t *count,
                                 const char *) {
    if (info == nullptr)
        return 0;
    static int32_t described = 0;
    if (*count == 1 && described == 0)
        *count = 2;
    info->kind = described == 0 ? 302u : 10u;
    std::strcpy(info->displayName, described == 0 ? "Statement Server" : "Saved Query");
    info->extensionList = described == 0 ? "sql" : "qry";
    described = (described + 1) % 2;
    return 0;
}

KST_DRIVER_EXPORT const DriverVector *GetFuncVec(void) {
    static const DriverVector v = MakeVector();
    return &v;
}
