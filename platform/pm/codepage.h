// The native window system's code-page query.
//
// Text inside the system is code page 1252 (see platform/base), so that is
// the one code page a process has here.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"

#include "platform/pm/module.h"

// The process's code page as the query reports it.
constexpr ULONG kKstPmProcessCodePage = 1252;

// Writes the process's code pages into arCP (room for cb bytes, whole ULONGs):
// the current one first, then the prepared ones (here only the one). *pcCP
// receives the number of bytes written. ERROR_INVALID_PARAMETER for a null
// array or count pointer, or a buffer smaller than one ULONG (*pcCP is then
// 0 when it can be written).
KST_API APIRET DosQueryCp(ULONG cb, ULONG *arCP, ULONG *pcCP);
