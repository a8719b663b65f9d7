// Test plug-in "DBTCOND.DLL": three drivers, a server one (kind 303,
// "Condition Server"), a local one (kind 250, "Condition Files") and a
// stored-query one (kind 350, "Condition Queries": a ".cqy" file's text is
// its table's SQL text, table properties 20 and 21). They answer the
// driver and field properties the condition pages ask, so that the pages'
// questions travel the X calls as they do to a real SQL driver:
//   driver property 1 (the query extensions): 1 unless the test clears it;
//   driver property 7 (the quote text of names): the text the test set;
//   field properties 11-14 and 17-20: the numbers the test set;
//   field property 1 (the driver's name of field n): "DRV_" and the field's
//   name; 2, 3, 7, 8, 9, 15, 16 and 21 wrap the text ("DATEVAL(x)" ...),
//   10 gives "NOWDATE()";
//   table property 23: "OWNER." and the table's name.
// A table opened by the path of a table file (text_tables.h) has that file's
// fields, all text; any other path gives the fields NAME (text) and
// "POST CODE" (text). The tables read no records themselves: a statement
// over the table files opened so far (their names as the driver's dotted
// path gives them, "OWNER." and the file's name) runs in the driver as
// pass-through, through its select entries (read-only results).
// Exports for the tests: TestSetProperty1, TestSetQuote (null: property 7
// not answered), TestSetFieldNumber (a negative value: not answered).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "text_tables.h"

#include "zvsqry01/dbplugin.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint32_t kServerKind = 303, kLocalKind = 250, kStoredQueryKind = 350;
constexpr int32_t kTablePropSqlLength = 20, kTablePropSqlText = 21;
constexpr uint32_t kClassFiles = 1; // the driver's class word: tables in files
constexpr uint32_t kRecordIdSize = 4;
constexpr size_t kTextRoom = 512; // the callers' text buffers

int32_t g_property1 = 1;
bool g_quoteSet = false;
std::string g_quote;
std::map<int32_t, int32_t> g_numbers;

constexpr int32_t kWidestText = 254;

struct Table {
    TableHandle head;
    std::vector<FieldDescriptor> fields;
    std::string name;
    bool storedQuery = false; // a ".cqy" file read whole: its text is the stored query's SQL
    std::string storedSql;
};

// The table files opened so far by their names (upper case).
std::map<std::string, dbtcond::TextTable> g_files;

std::string UpperName(std::string s) {
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

FieldDescriptor MakeField(const char *name, int32_t index, int32_t width = 20) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, 32);
    d.type = kFieldText;
    d.width = std::clamp(width, 1, kWidestText);
    d.decimals = -1;
    d.column = d.fieldIndex = index;
    return d;
}

uint32_t TextRecordSize(const std::vector<FieldDescriptor> &fields, uint32_t recordIdSize) {
    uint32_t size = RecordBufferHeaderSize(uint32_t(fields.size()), recordIdSize);
    for (const FieldDescriptor &f : fields)
        size += uint32_t(f.width) + 1;
    return size;
}

// The table file a statement's FROM entry names: its dotted parts end with
// the file's name.
const dbtcond::TextTable *FindFile(const std::vector<std::string> &parts) {
    std::string joined;
    for (const std::string &part : parts)
        joined += (joined.empty() ? "" : ".") + UpperName(part);
    for (const auto &[name, table] : g_files)
        if (joined == name || (joined.size() > name.size() && joined.ends_with("." + name)))
            return &table;
    return nullptr;
}

struct Select {
    TableHandle head;
    std::vector<FieldDescriptor> fields;
    dbtcond::SelectResult result;
    size_t next = 0;
};

int32_t InitDB() { return 0; }
int32_t ExitDB(HMODULE) { return 0; }

int32_t GetPKProperty(int32_t kind, DrvArg, int32_t property, int32_t *value) {
    if (uint32_t(kind) != kServerKind && uint32_t(kind) != kLocalKind)
        return kDbNotOffered;
    if (property == 1) {
        *value = g_property1;
        return 0;
    }
    if (property == 7 && g_quoteSet) {
        std::memcpy(value, g_quote.c_str(), g_quote.size() + 1);
        return 0;
    }
    return kDbNotOffered;
}

int32_t OpenTable(void *, const char *path, TableHandle **out, OpenOptions *, HMODULE library) {
    auto *t = new (std::nothrow) Table{};
    if (!t)
        return kDbNoMemory;
    const char *name = std::strrchr(path, '/');
    t->name = name ? name + 1 : path;
    const size_t length = std::strlen(path);
    if (length > 4 && strcasecmp(path + length - 4, ".cqy") == 0)
        t->storedQuery = dbtcond::ReadWholeFile(path, &t->storedSql);
    dbtcond::TextTable file;
    if (!t->storedQuery && dbtcond::ReadTextTable(path, &file)) {
        for (const std::string &field : file.fields)
            t->fields.push_back(MakeField(field.c_str(), int32_t(t->fields.size())));
        g_files[UpperName(t->name)] = std::move(file);
    } else {
        t->fields = {MakeField("NAME", 0), MakeField("POST CODE", 1)};
    }
    t->head.libraryInstance = library;
    t->head.fieldCount = uint32_t(t->fields.size());
    t->head.fields = t->fields.data();
    t->head.recordIdSize = kRecordIdSize;
    t->head.recordSize = TextRecordSize(t->fields, kRecordIdSize);
    std::strncpy(t->head.tableName, t->name.c_str(), sizeof t->head.tableName - 1);
    *out = &t->head;
    return 0;
}

int32_t CloseTable(TableHandle *table) {
    delete reinterpret_cast<Table *>(table);
    return 0;
}

int32_t RecordCount(TableHandle *, int32_t *count, int32_t) {
    *count = 0;
    return 0;
}

int32_t GetTableProperty(TableHandle *table, int32_t property, int32_t *value) {
    const Table &t = *reinterpret_cast<Table *>(table);
    if (t.storedQuery && property == kTablePropSqlLength) {
        *value = int32_t(t.storedSql.size());
        return 0;
    }
    if (t.storedQuery && property == kTablePropSqlText) {
        std::memcpy(value, t.storedSql.c_str(), t.storedSql.size() + 1);
        return 0;
    }
    if (property != 23)
        return kDbNotOffered;
    const std::string dotted = "OWNER." + reinterpret_cast<Table *>(table)->name;
    std::memcpy(value, dotted.c_str(), dotted.size() + 1);
    return 0;
}

int32_t GetFieldProperty(TableHandle *table, DrvArg fieldArg, DrvArg propertyArg, DrvArg result) {
    const auto field = int32_t(fieldArg), property = int32_t(propertyArg);
    char *text = reinterpret_cast<char *>(result);
    const auto put = [text](const std::string &s) -> int32_t {
        if (s.size() >= kTextRoom)
            return kDbNotOffered;
        std::memcpy(text, s.c_str(), s.size() + 1);
        return 0;
    };
    const auto wrap = [text, &put](const char *function) -> int32_t {
        return put(std::string(function) + "(" + text + ")");
    };
    switch (property) {
    case 1: {
        const auto &t = *reinterpret_cast<Table *>(table);
        if (field < 0 || size_t(field) >= t.fields.size())
            return kDbNotOffered;
        return put(std::string("DRV_") + t.fields[field].name);
    }
    case 2:
        return wrap("DATEVAL");
    case 3:
        return wrap("TIMEVAL");
    case 7:
        return wrap("YR");
    case 8:
        return wrap("MON");
    case 9:
        return wrap("WDAY");
    case 10:
        return put("NOWDATE()");
    case 15:
        return put(std::string("ADDMON(") + text + ",1)");
    case 16:
        return put(std::string("ADDMON(") + text + ",-1)");
    case 21:
        return wrap("TLIT");
    default: {
        const auto it = g_numbers.find(property);
        if (it == g_numbers.end() || it->second < 0)
            return kDbNotOffered;
        *reinterpret_cast<int32_t *>(result) = it->second;
        return 0;
    }
    }
}

int32_t OpenSelect(void *, const char *text, TableHandle **out, OpenOptions *, TableHandle *, int32_t) {
    auto *s = new (std::nothrow) Select{};
    if (!s)
        return kDbNoMemory;
    const int32_t r = dbtcond::RunSelect(text ? text : "", FindFile, &s->result);
    if (r != 0) {
        delete s;
        return r;
    }
    for (size_t i = 0; i < s->result.names.size(); ++i)
        s->fields.push_back(MakeField(s->result.names[i].c_str(), int32_t(i), s->result.widths[i]));
    s->head.fieldCount = uint32_t(s->fields.size());
    s->head.fields = s->fields.data();
    s->head.recordIdSize = 0;
    s->head.recordSize = TextRecordSize(s->fields, 0);
    std::strcpy(s->head.tableName, "select");
    *out = &s->head;
    return 0;
}

int32_t CloseSelect(TableHandle *table) {
    delete reinterpret_cast<Select *>(table);
    return 0;
}

int32_t ReadSelect(TableHandle *table, uint32_t recordSize, void *buffer, int32_t *end) {
    auto &s = *reinterpret_cast<Select *>(table);
    *end = s.next >= s.result.rows.size() ? 1 : 0;
    if (*end)
        return 0;
    if (recordSize < s.head.recordSize)
        return kDbNotAvailable;
    const std::vector<std::string> &row = s.result.rows[s.next++];
    DataBuffInit(int32_t(s.fields.size()), 0, buffer);
    for (size_t i = 0; i < s.fields.size(); ++i) {
        const std::string value = row[i].substr(0, size_t(s.fields[i].width));
        DataBuffSetValue(&s.fields[i], buffer, recordSize, value.c_str());
    }
    return 0;
}

DriverVector MakeVector() {
    DriverVector v{};
    v.InitDB = InitDB;
    v.ExitDB = ExitDB;
    v.GetPKProperty = GetPKProperty;
    v.OpenTable = OpenTable;
    v.CloseTable = CloseTable;
    v.RecordCount = RecordCount;
    v.GetTableProperty = GetTableProperty;
    v.GetFieldProperty = GetFieldProperty;
    v.OpenSelect = OpenSelect;
    v.CloseSelect = CloseSelect;
    v.ReadSelect = ReadSelect;
    return v;
}

} // namespace

KST_DRIVER_EXPORT void TestSetProperty1(int32_t value) { g_property1 = value; }
KST_DRIVER_EXPORT void TestSetQuote(const char *quote) {
    g_quoteSet = quote != nullptr;
    g_quote = quote ? quote : "";
}
KST_DRIVER_EXPORT void TestSetFieldNumber(int32_t property, int32_t value) { g_numbers[property] = value; }

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE, const HostServices *, int32_t, int32_t *count,
                                 const char *) {
    if (info == nullptr)
        return 0;
    static int32_t described = 0;
    if (*count == 1 && described == 0)
        *count = 3;
    static const uint32_t kKinds[] = {kServerKind, kLocalKind, kStoredQueryKind};
    static const char *const kNames[] = {"Condition Server", "Condition Files", "Condition Queries"};
    info->kind = kKinds[described];
    std::strcpy(info->displayName, kNames[described]);
    info->extensionList = described == 2 ? "cqy" : "cnd";
    if (described == 1) {
        // The local kind is a file type of the file dialogs.
        info->hostWords[0] = kClassFiles;
        static const char kFilter[] = "Condition Files (*.cnd)|*.cnd|";
        std::memcpy(info->filter, kFilter, sizeof kFilter);
    }
    described = (described + 1) % 3;
    return 0;
}

KST_DRIVER_EXPORT const DriverVector *GetFuncVec(void) {
    static const DriverVector v = MakeVector();
    return &v;
}
