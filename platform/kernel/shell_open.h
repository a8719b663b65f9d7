// Opening a document or an address with the desktop's opener: ShellExecuteA
// for the "open" operation.
//
// The text to open (a file name of the system's form, or an address such as
// "https://host/page") is handed, as one argument, to the desktop opener:
// the program named by KESTRANE_OPENER, else "xdg-open", found on the search
// path. The opener is started directly, never through a shell, and the text
// is never run as a program or split into words, so nothing in it can choose
// what runs. The opener decides how to show the document; this call only
// reports whether the opener could be started. Parameters (lpParameters)
// belong to running a program, which this stand-in never does: they are
// refused.
//
// A text with a scheme ("letters:" of two or more letters, so that "C:" stays
// a drive) goes as it stands; any other text is a file name and is mapped to
// its Linux path (path.h). Texts are converted from code page 1252 to UTF-8.
//
// Results (a value, not a module): above 32 the opener was started; else
//   0                          out of memory or resources
//   ERROR_FILE_NOT_FOUND (2)   no text, or no opener program
//   SE_ERR_ACCESSDENIED (5)    the opener could not be run
//   SE_ERR_NOASSOC (31)        an operation other than "open", or parameters
#pragma once

#include "platform/base/api.h"
#include "platform/base/error.h"
#include "platform/base/types.h"

#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

// The value a successful call answers (any value above 32 means success).
#define KST_SHELL_OPEN_STARTED 42u

// Opens lpFile with the desktop opener (see above). hwnd, lpDirectory and
// nShowCmd have no effect here; lpOperation null means "open".
KST_API HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                                INT nShowCmd);

// ---- For tests ---------------------------------------------------------------

// A recorder receives, instead of the opener, the one argument the opener
// would get (UTF-8). Null restores the opener. Process-wide.
typedef void (*KSTSHELLOPENRECORDER)(const char *argument, void *context);
KST_EXPORT void KstSetShellOpenRecorder(KSTSHELLOPENRECORDER recorder, void *context);
