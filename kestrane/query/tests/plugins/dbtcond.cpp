// Test plug-in "DBTCOND.DLL": two drivers, a server one (kind 303,
// "Condition Server") and a local one (kind 250, "Condition Files"), whose
// only business is to answer the driver and field properties the condition
// pages ask, so that the pages' questions travel the X calls as they do to
// a real SQL driver:
//   driver property 1 (the query extensions): 1 unless the test clears it;
//   driver property 7 (the quote text of names): the text the test set;
//   field properties 11-14 and 17-20: the numbers the test set;
//   field property 1 (the driver's name of field n): "DRV_" and the field's
//   name; 2, 3, 7, 8, 9, 15, 16 and 21 wrap the text ("DATEVAL(x)" ...),
//   10 gives "NOWDATE()";
//   table property 23: "OWNER." and the table's name.
// A table opened by any path has the fields NAME (text) and "POST CODE"
// (text) and no records.
// Exports for the tests: TestSetProperty1, TestSetQuote (null: property 7
// not answered), TestSetFieldNumber (a negative value: not answered).
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "zvsqry01/dbplugin.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint32_t kServerKind = 303, kLocalKind = 250;
constexpr uint32_t kRecordIdSize = 4;
constexpr size_t kTextRoom = 512; // the callers' text buffers

int32_t g_property1 = 1;
bool g_quoteSet = false;
std::string g_quote;
std::map<int32_t, int32_t> g_numbers;

struct Table {
    TableHandle head;
    FieldDescriptor fields[2];
    std::string name;
};

FieldDescriptor MakeField(const char *name, int32_t index) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, 32);
    d.type = kFieldText;
    d.width = 20;
    d.decimals = -1;
    d.column = d.fieldIndex = index;
    return d;
}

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
    t->fields[0] = MakeField("NAME", 0);
    t->fields[1] = MakeField("POST CODE", 1);
    t->head.libraryInstance = library;
    t->head.fieldCount = 2;
    t->head.fields = t->fields;
    t->head.recordIdSize = kRecordIdSize;
    t->head.recordSize = RecordBufferHeaderSize(2, kRecordIdSize) + 2 * 21;
    const char *name = std::strrchr(path, '/');
    t->name = name ? name + 1 : path;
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
        if (field < 0 || field >= 2)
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
        *count = 2;
    info->kind = described == 0 ? kServerKind : kLocalKind;
    std::strcpy(info->displayName, described == 0 ? "Condition Server" : "Condition Files");
    info->extensionList = "cnd";
    described = (described + 1) % 2;
    return 0;
}

KST_DRIVER_EXPORT const DriverVector *GetFuncVec(void) {
    static const DriverVector v = MakeVector();
    return &v;
}
