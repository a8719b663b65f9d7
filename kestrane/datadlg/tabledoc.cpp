// Opening a table file as an untitled document.
#include "kestrane/datadlg/tabledoc.h"

#include <cstring>

#include "kestrane/datadlg/tablesource.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_host.h"
#include "zvsqry01/join.h"

namespace {

constexpr TableID kFirstTable = 1;
constexpr int32_t kDeriveFromTable = 1;
// The drivers whose tables are files: their own extensions open as tables
// (a table the File > Open dialog accepted opens, not "no document").
constexpr uint32_t kFileDrivers = 1;

} // namespace

int32_t OpenTableDocument(const char *path, ADocumentFile **out) {
    if (out)
        *out = nullptr;
    if (!path || !*path || !out)
        return kNotATable;
    const JoinHostHooks &hooks = JoinHooks();
    const int32_t number = DriverForFileName(path, hooks.driverCount, hooks.drivers, nullptr, kFileDrivers);
    if (number <= 0)
        return kNotATable;
    ATableSource source{};
    ConnectionRecord *connection = nullptr;
    OpenOptions options{};
    if (OpenTableSource(path, number, &connection, &options, &source, 0) != 0 || !source.table)
        return kSourceReported;
    ADocumentFile *doc = NewDocumentFile();
    if (!doc) {
        CloseTableSource(&source);
        return kDocFileNoMemory;
    }
    // From here the join owns the table: freeing the document closes it.
    if (JoinSetupTable(doc->join, kFirstTable, source.fullName, source.table, number - 1, source.connection, 0, 0,
                       options.word, 0) != 1) {
        CloseTableSource(&source);
        FreeDocumentFile(doc);
        return kDocFileTableMissing;
    }
    // The document's proposed name: the table's file name without its
    // folder and extension, made into a document file name.
    char base[kSourceNameLength + 1] = "";
    const char *file = source.fullName;
    for (const char *p = source.fullName; *p; ++p)
        if (*p == '\\' || *p == '/')
            file = p + 1;
    std::strncpy(base, file, sizeof base - 1);
    if (char *dot = std::strrchr(base, '.'))
        *dot = 0;
    char proposed[kSourceNameLength + 1] = "";
    if (MakeDocumentFileName(proposed, base, kDeriveFromTable, number - 1) == 0)
        std::strncpy(doc->join->name, proposed, sizeof doc->join->name - 1);
    *out = doc;
    return 0;
}
