// Saved query files: the reader of the entries before the statement, apart
// from the file and the drivers so that it can be driven from memory.
// Private to the library.
#pragma once

#include <cstdint>

struct ConnectionRecord;

namespace dataobj {

// Where the entry reader takes its bytes from: Read fills at most size bytes
// and returns how many it gave (0 at the end), or a negative value when the
// bytes cannot be read.
class QueryByteSource {
  public:
    virtual ~QueryByteSource() = default;
    virtual int32_t Read(uint8_t *buffer, uint32_t size) = 0;
};

constexpr uint32_t kQryKeyChars = 19;    // characters of a key that count
constexpr uint32_t kQryValueChars = 259; // characters of a value that count
constexpr uint32_t kQryServerChars = 260;
constexpr uint32_t kQryUserChars = 32;
constexpr uint32_t kQryDatabaseChars = 30;

// What the entries before SELECT say.
struct QueryHeader {
    bool hasType = false;
    char type[kQryValueChars + 1] = {};
    bool hasNetType = false;
    char netType = 0;                      // first character of NETTYPE
    char server[kQryServerChars + 1] = {}; // with "n:" in front when NETTYPE was given
    char user[kQryUserChars + 1] = {};
    bool passwordGiven = false; // a password entry was present (its value is not kept)
    bool hasDatabase = false;
    char database[kQryDatabaseChars + 1] = {};
    uint32_t statementOffset = 0; // file offset of the SELECT key's first byte
};

// Called for each TYPE entry as it is read: 0 when the value names a driver
// (kept in *driver), or the error that ends the reading.
typedef int32_t (*QueryTypeResolver)(const char *value, int32_t *driver, void *context);

// Reads entries from source until the one whose key is SELECT. 0, or -5509
// (from the resolver), -5510 (no SELECT: end of the bytes or a read error),
// -5511 (no TYPE). *driver receives the resolver's last answer.
int32_t ReadQueryEntries(QueryByteSource &source, QueryHeader *header, QueryTypeResolver resolve, void *resolverContext,
                         int32_t *driver);

// The driver a TYPE value names in the driver table: its display name
// (ignoring case), else "dbase" for the first driver of kind 7 and "paradox"
// for the first of kind 12. 0 or -5509.
int32_t ResolveQueryType(const char *value, int32_t *driver, void *unused);

// Statement text as SQLOpen takes it: every byte below 32 made a blank.
void BlankControlBytes(char *text, uint32_t length);

} // namespace dataobj
