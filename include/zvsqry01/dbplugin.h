// The driver plug-in interface: what a driver module "db*.dll" in the program
// directory exports for the data-access library.
//
//   DBInfo      required. DBInfo(info or null, resource library, host services,
//               flag, in/out driver count, language code) -> 0 or an error.
//               With a null info it only answers whether the module is usable
//               (0 = yes). With an info it fills that driver's DriverInfo.
//               The count is 1 on the first describing call; a module holding
//               n drivers raises it to n and is then asked once more for each
//               further driver, with the same count. Before a describing call
//               the library has zeroed the record (for the module's first driver
//               it has set moduleName, vectorIndex, version, writeTime and
//               fileSize, which the driver leaves alone); texts the driver points
//               extensionList, secondText and thirdText at are copied by the
//               library after the call. flag is always 1; the language code is
//               two letters and a NUL.
//   GetFuncVec  optional. GetFuncVec() -> the module's DriverVector; the
//               library copies all 130 entries at once and never searches the
//               module's entry names then.
//   entry names when GetFuncVec is absent: one export per entry, named as
//               kDriverEntryNames gives them; a missing export leaves the entry
//               empty.
//
// Entries the library itself calls: InitDB() once after the vector is filled
// (non-zero fails the load), ExitDB(resource library) once per module at
// XExit, ExecEnd() from XExecEnd, GetTableProperty for properties 8, 11 and
// 22 after an open; everything else only on behalf of an X* call.
#pragma once

#include <cstdint>

#include "zvsqry01/host.h"
#include "zvsqry01/driver_vector.h"

typedef int32_t (*DBInfoFn)(DriverInfo *info, HMODULE resourceLibrary, const HostServices *host, int32_t flag,
                            int32_t *driverCount, const char *language);
typedef const DriverVector *(*GetFuncVecFn)(void);

// A plug-in defines these with C linkage and exports them.
#define KST_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))
