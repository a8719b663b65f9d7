// Bulk copies of a document's tables (Save As with table copies).
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/join_host.h"
#include "zvsqry01/join_support.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dbcore/structure/structure_internal.h"
#include "platform/base/byteio.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/xapi.h"

using namespace joincore;
using namespace structure;

namespace {

constexpr uint16_t kTypeCodeFile = 10;     // a table that is one plain file
constexpr uint16_t kFirstServerKind = 256; // driver kinds from here on are servers
constexpr int32_t kSameTable = -9944;
constexpr uint32_t kTextDelimited = 2; // DriverInfo::textOptionsKind of delimited text

// The companions that travel with a table file: memo, index, password
// hashes and sequences, each only when it exists beside the table.
const char *const kCompanions[] = {"dbt", "kdx", "kpw", "ksq"};

uint16_t DriverKindOf(int32_t driver) {
    const JoinHostHooks &h = JoinHooks();
    return h.drivers && driver >= 0 && driver < h.driverCount ? static_cast<uint16_t>(h.drivers[driver].kind) : 0;
}

// path with its extension replaced by ext, in the case of the path's own
// extension; empty for a path without one.
std::string CompanionOf(const std::string &path, const char *ext) {
    const size_t slash = path.find_last_of("\\/");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    bool lower = false;
    for (size_t i = dot + 1; i < path.size(); ++i)
        lower = lower || (path[i] >= 'a' && path[i] <= 'z');
    std::string out = path.substr(0, dot + 1);
    for (const char *c = ext; *c; ++c)
        out += lower ? *c : static_cast<char>(*c - 'a' + 'A');
    return out;
}

bool FileExists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Copies a file that its driver may hold open for writing (a plain
// CopyFileA would be refused by the sharing rules).
bool CopyOpenFile(const std::string &from, const std::string &to) {
    HANDLE in = CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, HANDLE{});
    if (in == INVALID_HANDLE_VALUE)
        return false;
    HANDLE out = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE{});
    if (out == INVALID_HANDLE_VALUE) {
        CloseHandle(in);
        return false;
    }
    std::vector<char> chunk(1 << 16);
    bool ok = true;
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(in, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (!WriteFile(out, chunk.data(), got, &put, nullptr) || put != got) {
            ok = false;
            break;
        }
    }
    ok = FlushFileBuffers(out) && ok;
    CloseHandle(in);
    CloseHandle(out);
    if (!ok)
        DeleteFileA(to.c_str());
    return ok;
}

bool SamePath(const char *a, const char *b) {
    char fa[MAX_PATH + 1] = {}, fb[MAX_PATH + 1] = {};
    if (!GetFullPathNameA(a, sizeof fa, fa, nullptr) || !GetFullPathNameA(b, sizeof fb, fb, nullptr))
        return lstrcmpiA(a, b) == 0;
    return lstrcmpiA(fa, fb) == 0;
}

// Copies a table file and its companions; a companion the source lacks is
// removed at the target (it would describe another table). On failure the
// files copied are removed again.
int32_t CopyTableFiles(const std::string &from, const std::string &to) {
    std::vector<std::string> made;
    auto undo = [&made]() {
        for (const std::string &f : made)
            DeleteFileA(f.c_str());
    };
    if (!CopyOpenFile(from, to))
        return kDbNoNames;
    made.push_back(to);
    for (const char *ext : kCompanions) {
        const std::string src = CompanionOf(from, ext), dst = CompanionOf(to, ext);
        if (src.empty() || dst.empty())
            continue;
        if (!FileExists(src)) {
            DeleteFileA(dst.c_str());
            continue;
        }
        if (!CopyOpenFile(src, dst)) {
            undo();
            return kDbNoNames;
        }
        made.push_back(dst);
    }
    return 0;
}

// Creates the target of ct through its own driver with the source's
// fields and transfers every record. The new table stays open in ct.
int32_t CreateAndTransfer(ATableDescriptor *src, ATableDescriptor *ct, Gauge &gauge) {
    int32_t count = 0;
    FieldDescriptor *list = nullptr;
    int32_t rc = XFieldList(src->handle, &count, &list);
    if (rc != 0)
        return rc;
    if (count <= 0 || count > 0xFFFF || !list)
        return kDbNotAvailable;
    std::vector<FieldDescriptor> srcFields(list, list + count);
    std::vector<FieldDescriptor> make = srcFields;
    for (int32_t i = 0; i < count; ++i)
        make[i].fieldIndex = make[i].column = i;
    OpenOptions o{};
    // A delimited text target is written as the export writes one by
    // default: comma-separated, no header line.
    const JoinHostHooks &hooks = JoinHooks();
    if (hooks.drivers && ct->driverIndex >= 0 && ct->driverIndex < hooks.driverCount &&
        hooks.drivers[ct->driverIndex].textOptionsKind == kTextDelimited)
        o.word[0] = ',';
    TableHandle *out = nullptr;
    rc = XCreateTable(ct->driverIndex, TableConnectionLogin(ct), ct->path, count, make.data(), &out, &o);
    if (rc != 0 && !(rc >= kDbCreatedRemarkFirst && rc <= kDbCreatedRemarkLast))
        return rc;
    if (!out)
        return kDbNotAvailable;
    std::vector<int32_t> map(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        map[i] = i;
    rc = TransferRecords(src->handle, out, map, gauge);
    if (rc != 0) {
        XDeleteTable(out); // nothing half-made is left behind
        return rc;
    }
    ct->handle = out;
    TakeTableConnectionUse(ct);
    return 0;
}

} // namespace

uint8_t CopyFlagsForMode(uint32_t mode) {
    switch (mode & ~0xC000u) {
    case 1:
        return kCopyMarked | kCopyMode2;
    case 2:
        return kCopyMarked | kCopyMode4;
    case 3:
        return kCopyMarked | kCopyMode8;
    case 4:
        return kCopyMarked;
    case 6:
        return kCopyKeep;
    default:
        return 0;
    }
}

int32_t MarkTableCopy(AJoin *join, AJoin *clone, TableID table, const char *target, int32_t driver, void *connection,
                      uint32_t mode) {
    ATableDescriptor *jt = JoinGetTable(join, table), *ct = JoinGetTable(clone, table);
    if (!jt || !ct || IsPseudoTable(table))
        return -1;
    const uint8_t flags = CopyFlagsForMode(mode);
    if (flags & kCopyMarked) {
        if (!target || !*target)
            return -1;
        CopyText(ct->path, sizeof ct->path, target);
        ct->driverIndex = driver;
        ct->driverKind = DriverKindOf(driver);
        ct->connection = connection;
        ct->connection2 = connection;
        ct->readOnly = false;
        ct->flagByte &= static_cast<uint8_t>(~0x80u);
        JoinMakeTableName(clone, table);
    } else if (flags & kCopyKeep) {
        // The document's own table: the clone keeps its name and place.
        std::memcpy(ct->path, jt->path, sizeof ct->path);
        std::memcpy(ct->name, jt->name, sizeof ct->name);
    }
    ct->copyFlags = flags;
    return 0;
}

int32_t CopyMarkedTables(AJoin *join, AJoin *clone) {
    if (!join || !clone)
        return 0;
    // With a temporary table set in force its descriptors would be swapped
    // for the copies; the caller puts the join's own tables back first.
    const TemporaryTableSet *set = JoinTemporaryTableSet(join);
    if (set && !set->swappedOut)
        return 0;
    const HostServices &h = JoinHooks().services;
    const TableID count =
        JoinGetTableCount(clone) < JoinGetTableCount(join) ? JoinGetTableCount(clone) : JoinGetTableCount(join);
    int32_t records = 0;
    for (TableID id = 1; id <= count; ++id) {
        const ATableDescriptor *jt = JoinGetTable(join, id);
        if ((JoinGetTable(clone, id)->copyFlags & kCopyMarked) && jt->recordCount > 0)
            records += jt->recordCount;
    }
    if (h.waitCursorOn)
        h.waitCursorOn();
    bool ok = true;
    {
        Gauge gauge(h);
        gauge.Begin(records);
        for (TableID id = 1; ok && id <= count; ++id) {
            ATableDescriptor *jt = JoinGetTable(join, id), *ct = JoinGetTable(clone, id);
            if (!(ct->copyFlags & kCopyMarked) || (ct->copyFlags & kCopyDone))
                continue;
            int32_t rc = 0;
            if (SamePath(jt->path, ct->path) && jt->driverKind < kFirstServerKind)
                rc = kSameTable;
            else if (!jt->handle)
                rc = JoinOpenTable(join, id, 0, nullptr);
            bool copied = false;
            if (rc == 0 && ct->driverIndex == jt->driverIndex) {
                rc = XCopyTable(jt->handle, reinterpret_cast<DrvArg>(ct->path));
                if (rc == kDbNotOffered && jt->driverKind < kFirstServerKind && !jt->connection) {
                    XFlush(jt->handle, 0);
                    rc = CopyTableFiles(jt->path, ct->path);
                }
                copied = rc == 0;
                if (copied) {
                    // Opened over the clone's entries, so that every field
                    // keeps its FieldID (deleted fields stay blank).
                    OpenOptions o{};
                    rc = XOpenTable(ct->driverIndex, TableConnectionLogin(ct), ct->path, &ct->handle, &o);
                    if (rc == 0)
                        TakeTableConnectionUse(ct);
                    if (rc == 0 && !RebindEntries(clone, id))
                        rc = kDbNoMemory;
                    if (rc != 0) {
                        ct->copyFlags |= kCopyDone; // ours: removed again
                        DeleteTableOfDescriptor(ct);
                        ct->copyFlags &= static_cast<uint8_t>(~kCopyDone);
                    } else {
                        ct->recordCount = jt->recordCount;
                    }
                }
                if (rc == kDbNotOffered)
                    rc = 0; // no copy of its own: created and transferred below
            }
            if (rc == 0 && !copied) {
                rc = CreateAndTransfer(jt, ct, gauge);
                if (rc == 0 && !JoinLoadFieldEntries(ct, 1))
                    rc = kDbNoMemory;
                if (rc == 0 && !JoinAllocRecordBuffers(ct))
                    rc = kDbNoMemory;
                if (rc != 0 && ct->handle) {
                    XDeleteTable(ct->handle);
                    ct->handle = nullptr;
                    DropTableConnectionUse(ct);
                }
            }
            if (rc == 0) {
                ct->copyFlags |= kCopyDone;
            } else {
                if (rc != kDbDeclined)
                    ReportFailure(join, rc, ct->path);
                ok = false;
            }
        }
    }
    if (ok) {
        for (TableID id = 1; id <= count; ++id) {
            ATableDescriptor *jt = JoinGetTable(join, id), *ct = JoinGetTable(clone, id);
            if (ct->copyFlags & kCopyDone) {
                jt->copyFlags = kCopyKeep; // the original: never deleted as a copy
                SwapTableDescriptors(ct, jt);
            }
        }
        RebuildJoinPaths(join);
    }
    if (h.waitCursorOff)
        h.waitCursorOff();
    return ok ? 1 : 0;
}

int32_t SwapTableDescriptors(ATableDescriptor *cloneTable, ATableDescriptor *joinTable) {
    if (!cloneTable || !joinTable || cloneTable == joinTable || cloneTable->pseudo || joinTable->pseudo)
        return -1;
    if (!((cloneTable->copyFlags | joinTable->copyFlags) & kCopyDone))
        return 0; // the same table on both sides
    // Each keeps its TableID, its join's document hooks and the blocks
    // sub-allocated in its own join's heap (they go with that heap).
    const TableID a = cloneTable->id, b = joinTable->id;
    const JoinDocumentHooks *hooksA = cloneTable->documentHooks, *hooksB = joinTable->documentHooks;
    void *blocksA[3], *blocksB[3];
    std::memcpy(blocksA, cloneTable->blocks, sizeof blocksA);
    std::memcpy(blocksB, joinTable->blocks, sizeof blocksB);
    ATableDescriptor tmp;
    std::memcpy(static_cast<void *>(&tmp), cloneTable, sizeof tmp);
    std::memcpy(static_cast<void *>(cloneTable), joinTable, sizeof tmp);
    std::memcpy(static_cast<void *>(joinTable), &tmp, sizeof tmp);
    cloneTable->id = a;
    joinTable->id = b;
    cloneTable->documentHooks = hooksA;
    joinTable->documentHooks = hooksB;
    std::memcpy(cloneTable->blocks, blocksA, sizeof blocksA);
    std::memcpy(joinTable->blocks, blocksB, sizeof blocksB);
    // Back in the document, its own table is an ordinary table again.
    if (joinTable->copyFlags == kCopyKeep)
        joinTable->copyFlags = 0;
    return 0;
}

std::vector<std::string> TableFileCompanions(const std::string &path) {
    std::vector<std::string> out;
    for (const char *ext : kCompanions)
        if (std::string companion = CompanionOf(path, ext); !companion.empty())
            out.push_back(std::move(companion));
    return out;
}

int32_t DeleteTableOfDescriptor(ATableDescriptor *t) {
    if (!t || t->pseudo || !t->path[0])
        return -1;
    // A descriptor of a copy run is deleted only when it holds a copy that
    // run made: never the document's own table, never a target not yet
    // written (it may be another table of that name).
    if (t->copyFlags && (!(t->copyFlags & kCopyDone) || (t->copyFlags & kCopyKeep)))
        return -1;
    int32_t rc = 0;
    if (t->driverKind == kTypeCodeFile) {
        CloseTableHandle(t);
        rc = DeleteFileA(t->path) ? 0 : kDbNoNames;
    } else {
        if (!t->handle) {
            OpenOptions o{};
            rc = XOpenTable(t->driverIndex, TableConnectionLogin(t), t->path, &t->handle, &o);
            if (rc == 0)
                TakeTableConnectionUse(t);
        }
        if (rc == 0 && t->handle) {
            rc = XDeleteTable(t->handle);
            t->handle = nullptr; // gone with the table, whatever the answer
            DropTableConnectionUse(t);
        }
    }
    if (rc == 0)
        t->copyFlags = 0;
    return rc;
}
