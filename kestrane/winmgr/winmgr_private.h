// The windowed shell's process-wide state, in one place.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/app_services.h"
#include "kestrane/winmgr/cmdline.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/frame.h"
#include "kestrane/winmgr/startup.h"
#include "kestrane/winmgr/winhooks.h"

struct ADocumentFile;

struct WinMgrState {
    AApplication *app = nullptr;
    ApplicationIdleHooks idleHooks{};
    MainFrameHooks frameHooks{};
    ShellWindowHooks windowHooks{};
    StartupHooks startHooks{};
    std::map<UINT, CommandEntry> commands;
    std::vector<ADocumentFile *> documents;
    CommandLine commandLine;
    CommandLineError commandLineError = CommandLineError::kNone;
    std::string badArgument;
    // How far the start got (StopProgram undoes that much).
    int startedSteps = 0;
    bool dataAccessStarted = false;
    // The application's kept services (app_services.h).
    ADialogHelperMessages dialogHelperMessages;
    std::optional<std::string> datePatterns[3];
    std::set<std::string> nameMap;
    bool skipWelcomeOnce = false;
    std::map<uint16_t, CurrencyEntry> currencies;
    CurrencyHooks currencyHooks{};
    // The procedures the watched document windows had (docopen.cpp).
    std::map<HWND, WNDPROC> watchedProcs;
};
WinMgrState &WinMgr();
