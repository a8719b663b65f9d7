// The windowed shell's process-wide state, in one place.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "kestrane/winmgr/app.h"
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
};
WinMgrState &WinMgr();
