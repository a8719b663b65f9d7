// The native window system's module calls, mapped onto the kernel loader.
//
// Libraries started by the native loader hold the language runtime module
// "ZVPLR30" by name while they are loaded, and announce themselves to the
// Win32 layer at load and unload. Here the runtime is linked into every
// program, so "ZVPLR30" is a built-in pseudo-module: loading it always
// succeeds and counts a use, freeing it ends one. Every other name goes to
// LoadLibraryA, so a handle from DosLoadModule serves GetProcAddress and the
// resource calls like any other module handle.
//
// The Win32 layer keeps no per-module state of its own here, so its
// (de)registration calls succeed and do nothing; they stay so that a
// library's load and unload steps keep their order.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"

#include "platform/base/error.h"

typedef ULONG APIRET; // 0 (NO_ERROR) or an error number shared with GetLastError
typedef char *PSZ;
typedef const char *PCSZ;
typedef HMODULE *PHMODULE;

// The runtime module's name as callers give it ("ZVPLR30", "zvplr30.dll").
#define KST_PM_RUNTIME_MODULE "ZVPLR30"

// Loads a module by name. On success *phmod is its handle and the result 0.
// On failure *phmod is null, the result is the loader's error
// (ERROR_FILE_NOT_FOUND for a missing module, ERROR_INVALID_PARAMETER for a
// null name or handle pointer, else what LoadLibraryA reported) and, when
// cbName > 0, pszName receives the name of the module that failed, cut to
// cbName - 1 bytes and zero-terminated.
KST_API APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod);

// Ends one use of a module from DosLoadModule. ERROR_INVALID_HANDLE for a
// handle that is not loaded (the runtime pseudo-module once its uses are all
// ended).
KST_API APIRET DosFreeModule(HMODULE hmod);

#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111L
#endif

// The longest begin part of the library path, its terminating zero
// included.
#define KST_PM_LIBPATH_MAX 1024

// Puts path (";"-separated directories) in front of the library search path:
// the module loader looks there first for a module named without a directory.
// The previous begin part is copied into path (size bytes), so that a second
// call with the same buffer restores it. ERROR_INVALID_PARAMETER for a null
// path or size 0; ERROR_FILENAME_EXCED_RANGE for a path that is not
// zero-terminated within size or KST_PM_LIBPATH_MAX; ERROR_BUFFER_OVERFLOW
// when the previous value does not fit in size bytes (nothing changes then).
KST_API APIRET SetBeginLibpath(PSZ path, ULONG size);

// The Win32 layer's load and unload registration of a library module. Both
// succeed (TRUE) and change nothing; reserved is 0.
KST_API BOOL KstWin32RegisterModule(HMODULE hmod, ULONG reserved);
KST_API BOOL KstWin32DeregisterModule(HMODULE hmod, ULONG reserved);

// The handle DosLoadModule gives for the runtime pseudo-module: a value the
// kernel's handle table never hands out.
#define KST_PM_RUNTIME_HANDLE 0xFFFF0030u
