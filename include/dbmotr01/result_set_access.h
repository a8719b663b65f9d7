// The private exchange between the program and the script database classes'
// module (dbmotr01.zsx): a ResultSet object hands its open table to the
// program (action 1), or opens one of the program's tables for a script
// (action 2, inside the creation message). The block travels as the value
// of argument 1 of the method kResultSetPrivateAccess; its members are
// native, never overlaid on bytes.
#pragma once

#include <cstdint>

#include "zscript/value.h"
#include "zvsqry01/types.h"

struct ConnectionRecord;

// The method id of the exchange (not registered with the runtime).
constexpr uint32_t kResultSetPrivateAccess = 0x040003E7;
// The block's size word: callers set it; below kResultSetAccessMinSize the
// block is refused.
constexpr uint16_t kResultSetAccessSize = 46;
constexpr uint16_t kResultSetAccessMinSize = 46;

enum : uint16_t {
    kResultSetReadTable = 1, // copy this object's open table into the block
    kResultSetOpenTable = 2, // open the block's table in this object
};

struct ResultSetPrivateAccess {
    uint16_t structSize = kResultSetAccessSize;
    uint16_t action = 0;
    TableHandle *hDB = nullptr;
    OpenOptions extInfo{};
    int32_t mode = 1; // 0 SQL statement, 1 table name
    const char *lpSQL = nullptr;
    uint32_t dbIndex = 0;
    ConnectionRecord *pConnect = nullptr;
    const ZsClassId *ClassHdl = nullptr; // the ResultSet class identifier (action 2)
};
