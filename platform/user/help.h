// The help viewer. There is no viewer on this platform: WinHelpA takes
// every request with a help file and keeps it, so that a program's help
// works end to end and its tests can see what was asked.
#pragma once

#include <string>

#include "platform/base/types.h"

#define HELP_CONTEXT 0x0001L
#define HELP_QUIT 0x0002L
#define HELP_INDEX 0x0003L
#define HELP_CONTENTS 0x0003L

// Shows the help file's topic (HELP_CONTEXT with a context id), its contents
// or quits the viewer for the window. FALSE without a file name.
KST_API BOOL WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);
#define WinHelp WinHelpA

// Tests: the last request the viewer took, and how many it took.
struct KstHelpRequest {
    HWND window;
    std::string file;
    UINT command = 0;
    ULONG_PTR data = 0;
};
KST_EXPORT KstHelpRequest KstLastHelpRequest(void);
KST_EXPORT int KstHelpRequestCount(void);
