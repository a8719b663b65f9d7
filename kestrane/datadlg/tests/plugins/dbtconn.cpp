// Test plug-in "DBTCONN.DLL": a server driver (kind 18) and a
// database-file driver (kind 19, its databases the files "*.tdb") for the
// file dialogs' connection commands, and a driver that copies on the
// server (kind 10) for the export's server-copy rules. It keeps no tables of its
// own but "orders" and "stock items" (two number fields, no records), which
// open on any login; CreateTable and CreateQuery are there only to be offered (they
// answer kLoginRefused). It answers what the dialogs ask of a server
// driver:
//
//   Servers     GetServers reports "alpha" and "beta" to its callback;
//               Configure lists them through the item request.
//   Login       DBLogin takes any user on a source naming one of the two
//               servers, or for kind 19 a file ending in ".tdb"; other
//               sources answer kLoginRefused.
//   Categories  GetSpecialCategories lists a server's root categories
//               ("Sales", "Stock"); OpenSpecialCategory the ones below a
//               backslash-separated path ("Sales": "North", "South").
//               Categories with categories below them are listed in
//               square brackets, and below a category "[ .. ]" comes
//               first. GetSpecialCurrentCat answers the login's category:
//               the text after the server in its source ("alpha\\Sales" is
//               the category "Sales"), else "": the long form, which
//               CategoryShortToLong gives for a listed name ("North" and
//               "South" are "Sales\\North" and "Sales\\South");
//               OpenCategory makes a known long name the login's.
//   Tables      GetTables lists "orders" and "stock items" through the item
//               request, those matching the pattern (its part after the
//               last backslash: "*" or a prefix followed by "*");
//               ChkFldName refuses a name with a blank
//               or a character other than letters, digits and "_".
//   Properties  GetPKProperty answers 12 (Connect offered) with 1; 11
//               (Configure offered) and 14 (Connect by its button) with 1
//               for the server and 0 for the database files; 28 with 0.
//   Details     GetCategoryInfo describes the category at a path with
//               two lines: "Test category" and the path's last part.
//
// An item request's first member is its callback: callback(name, request)
// answers 1 to stop the listing.
#include <cstring>
#include <string>

#include "zvsqry01/dbplugin.h"

namespace {

constexpr int32_t kLoginRefused = -7001;
constexpr int32_t kKindDatabaseFile = 19;
constexpr int32_t kBadName = -2010;
constexpr int32_t kNoTable = -1001;
constexpr char kMarker[] = "\\"; // between the server and the category

struct ItemRequest {
    int32_t (*add)(const char *name, void *request);
};

struct Login {
    std::string server, category;
};

bool Add(DrvArg request, const char *name) {
    auto *r = reinterpret_cast<ItemRequest *>(request);
    return r && r->add && r->add(name, r) == 0;
}

bool KnownServer(const std::string &name) { return name == "alpha" || name == "beta"; }

// The categories below "Sales" have the long names "Sales\North" and
// "Sales\South"; the others are their own long names.
std::string LongCategory(const std::string &name) {
    return name == "North" || name == "South" ? "Sales\\" + name : name;
}

int32_t DBLogin(int32_t kind, const char *, const char *, const char *source, const char *, void **login, DriverInfo *,
                HMODULE) {
    const std::string text = source ? source : "";
    if (kind == kKindDatabaseFile) {
        // A database file: any source naming a file of the extension.
        const size_t dot = text.rfind('.');
        if (!login || dot == std::string::npos || text.substr(dot) != ".tdb")
            return kLoginRefused;
        *login = new Login{text, ""};
        return 0;
    }
    const size_t marker = text.find(kMarker);
    const std::string server = text.substr(0, marker);
    if (!login || !KnownServer(server))
        return kLoginRefused;
    *login = new Login{server, marker == std::string::npos ? "" : text.substr(marker + 1)};
    return 0;
}

int32_t DBLogout(void *login) {
    delete static_cast<Login *>(login);
    return 0;
}

int32_t GetServers(int32_t, HMODULE, DrvArg callback, DrvArg record) {
    auto *add = reinterpret_cast<int32_t (*)(const char *, void *)>(callback);
    if (!add)
        return kBadName;
    for (const char *server : {"alpha", "beta"})
        if (add(server, reinterpret_cast<void *>(record)) != 0)
            break;
    return 0;
}

int32_t Configure(int32_t, HMODULE, DrvArg, DrvArg request) {
    for (const char *server : {"alpha", "beta"})
        if (!Add(request, server))
            break;
    return 0;
}

int32_t GetSpecialCategories(int32_t, DrvArg server, DrvArg, DrvArg request) {
    const char *name = reinterpret_cast<const char *>(server);
    if (!name || !KnownServer(name))
        return kLoginRefused;
    for (const char *category : {"[Sales]", "Stock"})
        if (!Add(request, category))
            break;
    return 0;
}

int32_t OpenSpecialCategory(int32_t, DrvArg server, DrvArg path, DrvArg, DrvArg request) {
    const char *name = reinterpret_cast<const char *>(server);
    const char *below = reinterpret_cast<const char *>(path);
    if (!name || !KnownServer(name) || !below)
        return kLoginRefused;
    if (std::strcmp(below, "Sales") == 0)
        for (const char *category : {"[ .. ]", "North", "South"})
            if (!Add(request, category))
                break;
    return 0;
}

int32_t GetSpecialCurrentCat(DrvArg login, DrvArg size, DrvArg buffer) {
    const auto *l = reinterpret_cast<const Login *>(login);
    auto *room = reinterpret_cast<int32_t *>(size);
    char *out = reinterpret_cast<char *>(buffer);
    if (!l || !room || !out || *room <= int32_t(l->category.size()))
        return kBadName;
    std::strcpy(out, l->category.c_str());
    return 0;
}

// A category of the login's server by its long name ("Sales",
// "Sales\\North", ...) becomes the login's; another is refused.
int32_t OpenCategory(void *login, int32_t, const char *category) {
    auto *l = static_cast<Login *>(login);
    const std::string name = category ? category : "";
    if (!l || (name != "Sales" && name != "Stock" && name != "Sales\\North" && name != "Sales\\South"))
        return kBadName;
    l->category = name;
    return 0;
}

int32_t CategoryShortToLong(DrvArg login, DrvArg name, DrvArg out, DrvArg) {
    const char *shortName = reinterpret_cast<const char *>(name);
    if (!login || !shortName || !out)
        return kBadName;
    std::strcpy(reinterpret_cast<char *>(out), LongCategory(shortName).c_str());
    return 0;
}

int32_t GetTables(DrvArg login, DrvArg pattern, DrvArg request) {
    if (!login)
        return kLoginRefused;
    std::string prefix = pattern ? reinterpret_cast<const char *>(pattern) : "*";
    if (const size_t cut = prefix.rfind('\\'); cut != std::string::npos)
        prefix = prefix.substr(cut + 1);
    const size_t star = prefix.find('*');
    prefix = prefix.substr(0, star);
    for (const char *table : {"orders", "stock items"})
        if (std::strncmp(table, prefix.c_str(), prefix.size()) == 0 && !Add(request, table))
            break;
    return 0;
}

int32_t ChkFldName(int32_t, DrvArg, int32_t, char *name, DrvArg, DrvArg) {
    if (!name || !*name)
        return kBadName;
    for (const char *c = name; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_'))
            return kBadName;
    return 0;
}

int32_t FldNmConvert(int32_t, DrvArg, char *) { return 0; }

int32_t GetPKProperty(int32_t kind, DrvArg, int32_t property, int32_t *value) {
    if (!value || (property != 11 && property != 12 && property != 14 && property != 28))
        return kBadName;
    *value = property == 12 || ((property == 11 || property == 14) && kind == 18) ? 1 : 0;
    return 0;
}

int32_t GetCategoryInfo(DrvArg, DrvArg, DrvArg, DrvArg path, DrvArg, DrvArg request) {
    const std::string text = path ? reinterpret_cast<const char *>(path) : "";
    const size_t cut = text.find_last_of("\\/");
    if (Add(request, "Test category"))
        Add(request, (cut == std::string::npos ? text : text.substr(cut + 1)).c_str());
    return 0;
}

// "orders" and "stock items" open on a login (any location before them):
// two number fields, no records.
struct Table {
    TableHandle head;
    FieldDescriptor fields[2];
};

int32_t OpenTable(void *login, const char *path, TableHandle **table, OpenOptions *, HMODULE) {
    const std::string name = path ? path : "";
    const size_t cut = name.rfind('\\');
    const std::string table_name = cut == std::string::npos ? name : name.substr(cut + 1);
    if (!login || !table || (table_name != "orders" && table_name != "stock items"))
        return kNoTable;
    auto *t = new Table{};
    for (int i = 0; i < 2; ++i) {
        std::strcpy(t->fields[i].name, i == 0 ? "ORDNO" : "TOTAL");
        t->fields[i].type = kFieldNumber;
        t->fields[i].width = 8;
    }
    t->head.fieldCount = 2;
    t->head.fields = t->fields;
    t->head.recordSize = 64;
    std::strcpy(t->head.tableName, table_name.c_str());
    *table = &t->head;
    return 0;
}

int32_t CloseTable(TableHandle *table) {
    delete reinterpret_cast<Table *>(table);
    return 0;
}

int32_t CreateTable(void *, const char *, int32_t, const FieldDescriptor *, TableHandle **, OpenOptions *, HMODULE) {
    return kLoginRefused;
}

int32_t CreateQuery(TableHandle *, DrvArg, DrvArg, DrvArg, DrvArg, DrvArg) { return kLoginRefused; }

int32_t InitDB(void) { return 0; }

DriverVector MakeVector() {
    DriverVector v{};
    v.InitDB = InitDB;
    v.DBLogin = DBLogin;
    v.DBLogout = DBLogout;
    v.GetServers = GetServers;
    v.Configure = Configure;
    v.GetSpecialCategories = GetSpecialCategories;
    v.OpenSpecialCategory = OpenSpecialCategory;
    v.GetSpecialCurrentCat = GetSpecialCurrentCat;
    v.OpenCategory = OpenCategory;
    v.CategoryShortToLong = CategoryShortToLong;
    v.GetTables = GetTables;
    v.ChkFldName = ChkFldName;
    v.FldNmConvert = FldNmConvert;
    v.GetPKProperty = GetPKProperty;
    v.GetCategoryInfo = GetCategoryInfo;
    v.OpenTable = OpenTable;
    v.CloseTable = CloseTable;
    v.CreateTable = CreateTable;
    v.CreateQuery = CreateQuery;
    return v;
}

} // namespace

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE, const HostServices *, int32_t, int32_t *count,
                                 const char *) {
    if (info == nullptr)
        return 0;
    static int32_t described = 0;
    if (count && *count == 1 && described == 0)
        *count = 3;
    info->word494 = 0xFFFFFFFFu; // no limit to the fields of a table
    if (described == 0) {
        info->kind = 18;        // a server type that connects to a category
        info->options = 0x1;    // connection flags: a server driver with a server list
        info->hostWords[0] = 2; // the dialogs' server class
        info->hostWords[2] = 8; // server kind: lists its categories itself
        std::strcpy(info->displayName, "Test server");
        std::strcpy(reinterpret_cast<char *>(info->filter), "Test server (*.*)|*.*|");
    } else if (described == 1) {
        info->kind = 10; // copies on the server
        info->hostWords[0] = 2;
        std::strcpy(info->displayName, "Server copy");
        std::strcpy(reinterpret_cast<char *>(info->filter), "Server copy (*.*)|*.*|");
    } else {
        info->kind = kKindDatabaseFile;
        info->options = 0x4; // connection flags: a database-file driver
        info->hostWords[0] = 2;
        info->extensionList = "tdb";
        std::strcpy(info->displayName, "Test database");
        std::strcpy(reinterpret_cast<char *>(info->filter), "Test database (*.tdb)|*.tdb|");
    }
    described = (described + 1) % 3;
    return 0;
}

KST_DRIVER_EXPORT const DriverVector *GetFuncVec(void) {
    static const DriverVector v = MakeVector();
    return &v;
}
