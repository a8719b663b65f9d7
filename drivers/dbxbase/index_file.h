// Index files of the DBXBASE driver: the ".KDX" companion with the table's own
// indexes, and external index files attached with SetExtIdx. Each is one
// B-tree index file of the data-access library (zvsqry01/btree.h) holding
// several indexes; the key of an index is a key expression (kstrexpr/key.h)
// whose field references are 0-based field numbers of the table, its keys are
// the expression's key buffers, and their order is the expression library's
// key comparison (B-tree key type 8).
//
// File layout (little-endian; pages of 1024 bytes, leaves of 4096):
//   pages 0-3   the header, primary copy (kHeaderCopyBytes)
//   pages 4-7   the same header again (written on Flush, close and rebuild);
//               read when the primary does not check. An older second copy
//               carries an older stamp, so a file read through it is rebuilt
//   pages 8...  the B-tree pages of all indexes (the library's allocator)
// Header:
//   0   4  "KDX" 0x1A
//   4   2  layout version (1)
//   6   2  header pages (8)
//   8   4  page units in use    12 4 first free node run   16 4 first free leaf run
//   20  4  node size (1024)     24 4 leaf size (4096)
//   28  4  stamp: the table's record count
//   32  8  stamp: the table file's size
//   40  8  stamp: the table file's last-write time
//   48  4  change counter (another program's change is seen by it)
//   52  4  index count
//   56  4  checksum (FNV-1a of the used bytes, this field taken as 0)
//   60  4  used bytes of the header
//   64  ... per index: i32 root page (-1 empty), u32 key size, u32 key
//           expression size, then the expression's stored bytes
// The stamp is the table's state when the index file last matched it; a
// file whose stamp differs (the table changed by a program that does not keep
// these indexes), whose header does not check, or whose pages turn out to
// be damaged is rebuilt from the table's records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvsqry01/btree.h"
#include "zvsqry01/types.h"
#include "disk_file.h"
#include "kstrexpr/key.h"

namespace dbx {

constexpr int32_t kDbxBadIndex = -5017;  // a key expression an index cannot use, or an index handle not of this table
constexpr int32_t kDbxIndexFull = -5018; // the index file's header has no room for another key expression

constexpr uint32_t kIndexNodeSize = 1024;
constexpr uint32_t kIndexLeafSize = 4096;
constexpr uint32_t kHeaderPages = 8;
constexpr uint32_t kHeaderCopyBytes = kHeaderPages / 2 * kIndexNodeSize;
constexpr uint32_t kIndexHeaderFixed = 64;
constexpr uint32_t kMaxKeySize = 240; // keeps at least three children in a node page
constexpr uint32_t kMaxIndexes = 64;

struct TableStamp {
    uint32_t recordCount = 0;
    uint64_t fileSize = 0;
    uint64_t writeTime = 0;
    bool operator==(const TableStamp &) const = default;
};

// One index's entry of a header, as stored.
struct IndexEntryImage {
    int32_t root = -1;
    uint32_t keySize = 0;
    std::vector<uint8_t> expression; // the key expression's stored bytes
};

struct IndexHeaderImage {
    int32_t pagesInUse = static_cast<int32_t>(kHeaderPages);
    int32_t freeNodes = -1;
    int32_t freeLeaves = -1;
    TableStamp stamp;
    uint32_t counter = 0;
    std::vector<IndexEntryImage> indexes;
};

// Decodes one header copy (kHeaderCopyBytes or fewer bytes) and checks it
// against a file of fileSize bytes: 0 or kDbxDamaged. Key expressions are
// checked when they are loaded, not here.
int32_t ParseIndexHeader(const uint8_t *data, size_t size, uint64_t fileSize, IndexHeaderImage *out);
// The checksum a header copy whose first used bytes are data[0, used) carries.
uint32_t IndexHeaderChecksum(const uint8_t *data, size_t used);
// Encodes a header copy (kHeaderCopyBytes bytes); kDbxIndexFull when the
// expressions do not fit.
int32_t EncodeIndexHeader(const IndexHeaderImage &image, std::vector<uint8_t> *out);
// The key-buffer size of a key expression, or 0 when it cannot be an index
// key (no parts, a long-text part, a key longer than kMaxKeySize).
uint32_t IndexKeySize(const KeyExpression *expr);

// One index: its key expression and B-tree cursor.
struct OpenIndex {
    OpenIndex() = default;
    OpenIndex(const OpenIndex &) = delete;
    OpenIndex &operator=(const OpenIndex &) = delete;
    ~OpenIndex();
    uint32_t handle = 0; // what Index hands out, unique within the open table
    KeyExpression *expr = nullptr;
    BtCursor cursor{};
    int32_t *path = nullptr;
    int32_t pathCapacity = 0;
    std::vector<uint8_t> leaf, node;
};

// One open index file.
struct IndexFile {
    IndexFile() = default;
    IndexFile(const IndexFile &) = delete;
    IndexFile &operator=(const IndexFile &) = delete;
    // Ends the page cache of the file (see KeepPages) before it closes.
    ~IndexFile() {
        if (pagesKept)
            dcacheEnd(file.Handle());
    }
    // Keeps the file's pages in memory between calls: what another program
    // writes shows in the header's change counter, and the pages are
    // dropped then.
    void KeepPages() {
        if (!pagesKept && file.IsOpen())
            dcacheBegin(file.Handle(), 0);
        pagesKept = file.IsOpen();
    }
    std::string path;
    DiskFile file;
    bool pagesKept = false;
    // The read window (TableState::readCache) in which the header was last
    // found current: within it the change counter is not read again.
    uint64_t checkedInWindow = 0;
    BtFileHeader bt{};
    TableStamp stamp;
    uint32_t counter = 0;
    bool backupBehind = false; // the second header copy waits for Flush or close
    std::vector<std::unique_ptr<OpenIndex>> indexes;
};

} // namespace dbx
