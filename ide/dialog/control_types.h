// The control-type table: the kinds of control the editor can place (the
// thirteen stock controls, entered when the library connects, and controls
// of other script classes entered on demand by GUID). The table is keyed by
// the low 16 bits of a GUID's first field alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/som/som.h"
#include "zscript/value.h"

namespace zsdo {

struct ControlTypeEntry {
    bool stock = false;
    ZsClassId guid{};
    int32_t width = 0; // default size in twips
    int32_t height = 0;
    std::string class_name;  // "ZorvaFrame"
    std::string short_name;  // "Frame": base of generated control names
    SOMClass *cls = nullptr; // may be null
};
// A handle on an entry: the entry goes with its last handle.
using ControlTypeHandle = std::shared_ptr<ControlTypeEntry>;

// The dialog's own class GUID (not a row of the table).
extern const ZsClassId kDialogClassGuid;

// Fills an entry and fixes its default size from the class name.
void makeEntry(ControlTypeEntry *entry, const ZsClassId &guid, const char *class_name, const char *short_name,
               int32_t width, int32_t height, bool stock);
// Enters the thirteen stock rows.
void registerStockTypes();
// 1 when the GUID is present or has been entered, 0 when the runtime knows
// no class for it.
int32_t registerTypeByGuid(const ZsClassId &guid);
// The entry of a GUID (matched by its key), or null.
ControlTypeHandle findControlType(const ZsClassId &guid);
// The entries in key order.
std::vector<ControlTypeHandle> controlTypes();
// Empties the table (the editor's disconnection).
void clearControlTypes();

// The tool-box picture of an entry: the class's icon, or the bitmap 9213
// of the application's resource library (one of them, owned by the caller
// for a bitmap).
struct ControlTypeIcon {
    HCURSOR icon = nullptr;
    HBITMAP bitmap = nullptr;
};
ControlTypeIcon typeIcon(const ControlTypeEntry &entry);

} // namespace zsdo
