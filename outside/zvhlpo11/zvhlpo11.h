// ZVHLPO11, the help module (optional module 19 of the program), as an inert
// stand-in: it shows nothing and records the last request, so that the
// program's help command works end to end without a help viewer.
//
// The program binds the entries by name (LoadLibraryA("ZVHLPO11.DLL") and
// GetProcAddress).
#pragma once

#include <cstdint>

#include "platform/base/api.h"

// Help commands of WinHelpX.
constexpr uint32_t HELPX_CONTEXT = 0x0001;
constexpr uint32_t HELPX_QUIT = 0x0002;
constexpr uint32_t HELPX_INDEX = 0x0003;
// The contents page of a file (data 0).
constexpr uint32_t HELPX_CONTENTS = 0x0007;
// The list of files that make up the help (the names joined with blanks),
// with the help window's title (WinHelpXText).
constexpr uint32_t HELPX_SETLIST = 0x0009;

// Shows help for data (a context id with HELPX_CONTEXT) of the help file
// for the window (a 32-bit window id); nonzero when taken. The stand-in
// only records the request.
KST_API int32_t WinHelpX(uint32_t window, const char *helpFile, uint32_t command, uint32_t data);
typedef int32_t (*WinHelpXFn)(uint32_t window, const char *helpFile, uint32_t command, uint32_t data);

// A request whose data is text: HELPX_SETLIST with the help window's title
// (empty: the help module's own). The stand-in records the list and title.
KST_API int32_t WinHelpXText(uint32_t window, const char *helpFile, uint32_t command, const char *text);
typedef int32_t (*WinHelpXTextFn)(uint32_t window, const char *helpFile, uint32_t command, const char *text);

// The last request (tests): command and data; 0 when none came. The
// request count rises with every call.
KST_API uint32_t HelpLastCommand();
KST_API uint32_t HelpLastData();
KST_API uint32_t HelpRequestCount();
// The help file (with its ">window" part) of the last request.
KST_API const char *HelpLastFile();
// The window of the last request, and the list and title last set.
KST_API uint32_t HelpLastWindow();
KST_API const char *HelpLastList();
KST_API const char *HelpLastTitle();
typedef const char *(*HelpFileQueryFn)();
typedef uint32_t (*HelpQueryFn)();
