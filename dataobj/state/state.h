// The data-access library's process-wide state, in one place.
//
// All of it is used from the host's user-interface thread only and is not
// locked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zvsqry01/driverinfo.h"
#include "zvsqry01/host.h"
#include "zvsqry01/intl.h"
#include "zvsqry01/driver_vector.h"
#include "kstrexpr/kstrexpr.h"

namespace dataobj {

struct HeapPool;     // a pool of the heap library (services/heap_pool.h)
struct FndTempFiles; // the find engine's open temporary index files (find/fndlist.cpp)

// One vector record: the 130 entry points; the words beyond them in the
// original 255-word record are always zero, so they are not kept.
struct VectorRecord {
    DriverVector entries{};
};

// Texts a DriverInfo points at, owned by the library.
struct DriverTexts {
    std::unique_ptr<char[]> extensions;
    std::unique_ptr<char[]> second;
    std::unique_ptr<char[]> third;
    bool extensionsInline = false; // the extension list is the DriverInfo's own inline text
};

struct LibraryState {
    // Driver manager.
    std::vector<DriverInfo> drivers;                    // the driver table handed to the host
    std::vector<DriverTexts> driverTexts;               // parallel to drivers
    std::vector<std::unique_ptr<VectorRecord>> vectors; // records never move once made
    HMODULE resourceLibrary;
    HMODULE ownModule;
    char language[3] = "EN";
    std::string languagePattern = "EN.DLL";
    std::string programDir; // with a trailing separator
    HostServices host{};
    int32_t launchState = 0;
    char *userName = nullptr;
    char *password = nullptr;
    bool started = false;
    bool exprStarted = false;
    bool intlRead = false; // the settings block holds a full read

    // The library's own pool of the heap library.
    HeapPool *pool = nullptr;

    // Lock-wait budget of flock, in milliseconds.
    uint32_t lockWaitBudget = 500;

    // Expression library's blocks.
    ExprLocale *locale = nullptr;
    ExprHostHooks *hooks = nullptr;

    // International settings (the 76-byte block handed to the host, and the
    // same values decoded).
    uint8_t *intlBlock = nullptr;
    DriverIntlSettings intl{};

    // Server connections (connections.cpp), the most recently used first.
    ConnectionRecord *connections = nullptr;

    // Find engine.
    std::shared_ptr<FndTempFiles> findTempFiles;
    // Fields of large tables that a find searched without an index (the
    // join, the field's ID), with the number of that find (findNumber
    // counts FndExecStart calls): a later find on the field builds the
    // index. A join's entries go with it (JoinFree).
    std::map<std::pair<const void *, uint32_t>, uint32_t> findScannedFields;
    uint32_t findNumber = 0;
};

LibraryState &State();

} // namespace dataobj
