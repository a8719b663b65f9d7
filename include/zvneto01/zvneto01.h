// ZVNETO01, the network-file library: the program hands it local files in a
// working directory, it lets the user choose the remote location and moves
// the files. The entries are bound by name; their types and the callbacks
// the program gives it are here.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Callbacks of the program (16-bit answers).
// Help for a topic of the library's dialogs.
using NetHelpCallBackProc = uint16_t (*)(uint16_t topic);
// Copies the list of file types into buffer (entries "description", 0x01,
// "pattern", 0x01 ..., the last one ending with a zero byte) and the index
// of the type to offer first into *index.
using NetTypeListCallBackProc = uint16_t (*)(void *unused, char *buffer, void *unused2, uint16_t *index);
// Called inside NETSaveAs before the files are moved: may write them
// (localPath: the local path out; list: further files out; remote: the
// remote name chosen).
using NetSaveCallBackProc = uint16_t (*)(char *localPath, void *unused1, void *unused2, void *unused3, char **list,
                                         const char *remote);

// Entries (all results 32-bit; 0 success).
using NETInitProc = int32_t (*)(const char *language, NetHelpCallBackProc help);
using NETCleanProc = void (*)();
using NETAvailableProc = int32_t (*)();
// remote: the remote name (in and out); local: the working directory in,
// the retrieved file's path out (first text); further: the library's own.
using NETOpenProc = int32_t (*)(HWND owner, char *remote, int32_t remoteSize, char *local, int32_t localSize,
                                char *further, int32_t furtherSize, uint16_t *result, NetTypeListCallBackProc types,
                                int32_t kind);
// local: the file to store, then behind its terminator the name to offer.
using NETSaveAsProc = int32_t (*)(HWND owner, char *remote, int32_t remoteSize, char *local, char *further,
                                  NetTypeListCallBackProc types, NetSaveCallBackProc save, int32_t mode);
using NETOptionsProc = int32_t (*)(HWND owner);
// Bound by the program, never called.
using NETOtherProc = int32_t (*)();

// Modes of NETSaveAs.
enum : int32_t { kNetSaveDocuments = 4, kNetSaveHtml = 12 };
// Results of the stand-in: cancelled by the user, no location, a copy failed.
enum : int32_t { kNetCancelled = 1, kNetNoLocation = 2, kNetCopyFailed = 3 };
