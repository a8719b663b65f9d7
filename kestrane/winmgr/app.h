// The application object: made on first use by GetApplication, never null.
//
// Idle work. Subsystems ask for work at the next idle moment with the
// Request* calls; OnIdle serves one request per call, after the
// framework's own idle work, in this order: menu bar, icon states,
// drawing-bar states, a missing status bar, the status bar, tool-bar
// restore, show drawing bar, and the add-field list only when nothing of
// higher rank is pending. The work itself is done by the handlers in
// IdleHooks(); an empty handler just clears its request.
//
// The idle signal: when the environment names a file in KESTRANE_IDLE_FILE,
// the file is rewritten with a rising count each time the idle loop runs
// out of work after the command line was processed (end-to-end tests and
// scripts/run wait for it).
#pragma once

#include <cstdint>
#include <string>

#include "platform/fw/app.h"

class AMacroRecorder;

// Idle requests, in the order OnIdle serves them.
enum IdleRequest : uint32_t {
    kIdleMenuBar = 1u << 0,
    kIdleIconStates = 1u << 1,
    kIdleDrawingBarStates = 1u << 2,
    kIdleCreateStatusBar = 1u << 3,
    kIdleStatusBar = 1u << 4,
    kIdleToolBarRestore = 1u << 5,
    kIdleShowDrawingBar = 1u << 6,
    kIdleAddFieldList = 1u << 7,
    kIdlePaletteRefresh = 1u << 8,
    kIdleCommandStates = 1u << 9,
};
constexpr int kIdleRequestCount = 10;

// The handlers of the idle requests (filled by the subsystems that own the
// bars and the palette). The index is the request's bit number.
struct ApplicationIdleHooks {
    void (*serve[kIdleRequestCount])();
    // True while the status bar is missing (then kIdleCreateStatusBar is
    // served before the status bar's own request).
    bool (*isStatusBarMissing)(); // filled in program/program.cpp
    // Messages before dispatch: answers true when the message was used.
    // inPlaceKey gets keyboard messages first (the active in-place object),
    // filter gets what a modal loop passes to the message filter.
    bool (*inPlaceKey)(MSG *msg); // filled in program/program.cpp
    // Keyboard messages before everything else: the script host's break
    // key (true: consumed).
    bool (*breakKey)(const MSG *msg);   // filled in program/program.cpp
    bool (*filter)(int code, MSG *msg); // filled by nobody yet
    // Every message before dispatch, after the in-place object's keys: the
    // properties palette's window takes what it wants (true: taken).
    bool (*paletteMessage)(MSG *msg); // filled in program/program.cpp
    // Keyboard messages kept from the program's keys (the accelerators):
    // true while a form shown as a dialog holds them.
    bool (*keyKeptFromProgram)(const MSG *msg); // filled in program/program.cpp
    // A function key of a macro bound to it (the current document's): true
    // when the key ran its command instead of the program's keys.
    bool (*macroKey)(const MSG *msg); // filled in macro/model/macro_queue.cpp
    // Every idle pass: script events that waited for the engine are
    // delivered when it accepts them.
    void (*scriptEvents)(); // filled in program/program.cpp
};
ApplicationIdleHooks &IdleHooks();

// Bits of AApplication::lookFlags (nothing sets them yet).
constexpr uint32_t kLookNewShell = 1u << 0;
constexpr uint32_t kLookDirectoryListing = 1u << 1;
constexpr uint32_t kLookStyledButtons = 1u << 2; // buttons drawn with their own style

class AApplication : public FwApp {
    FW_DECLARE_RUNTIME_CLASS(AApplication)
  public:
    AApplication();
    ~AApplication() override;

    // ---- idle requests
    void RequestCommandStateUpdate() { requests_ |= kIdleCommandStates; }
    void RequestPaletteRefresh() { requests_ |= kIdlePaletteRefresh; }
    void ClearPaletteRefreshRequest() { requests_ &= ~uint32_t(kIdlePaletteRefresh); }
    void RequestViewBarUpdate() { requests_ |= kIdleMenuBar; }
    void ClearMenuBarRequest() { requests_ &= ~uint32_t(kIdleMenuBar); }
    void RequestToolBarRestore() { requests_ |= kIdleToolBarRestore; }
    void ClearToolBarRestoreRequest() { requests_ &= ~uint32_t(kIdleToolBarRestore); }
    void SetToolBarUpdatePending(bool on);
    void RequestIconStateUpdate() { requests_ |= kIdleIconStates; }
    void ClearIconStateRequest() { requests_ &= ~uint32_t(kIdleIconStates); }
    void RequestDrawingBarStateUpdate() { requests_ |= kIdleDrawingBarStates; }
    void ClearDrawingBarStateRequest() { requests_ &= ~uint32_t(kIdleDrawingBarStates); }
    void RequestStatusBarUpdate() { requests_ |= kIdleStatusBar; }
    void RequestAddFieldListRefresh() { requests_ |= kIdleAddFieldList; }
    void ClearAddFieldListRequest() { requests_ &= ~uint32_t(kIdleAddFieldList); }
    uint32_t PendingIdleRequests() const { return requests_; }
    bool IsMenuBarRebuildPending() const { return (requests_ & kIdleMenuBar) != 0; }

    // One piece of idle work (modal loops call it); nonzero while more is
    // wanted.
    BOOL IdleStep(LONG count) { return OnIdle(count); }

    BOOL OnIdle(LONG count) override;
    BOOL PreTranslateMessage(MSG *msg) override;
    BOOL ProcessMessageFilter(int code, MSG *msg) override;

    // The script host's state: 0 idle, 1 and 2 busy (events held), 3 busy
    // with queued events allowed.
    void SetScriptState(int state) { scriptState_ = state; }
    int GetScriptState() const { return scriptState_; }
    bool EventsAccepted() const { return scriptState_ == 0 || scriptState_ == 3; }

    // The idle signal (see above): the command line has been processed.
    void SetCommandLineProcessed() { commandLineProcessed_ = true; }
    bool CommandLineProcessed() const { return commandLineProcessed_; }
    // Writes the next count to the idle file (when one is named).
    void SignalIdle();
    uint32_t IdleSignalCount() const { return idleSignals_; }

    // Members the later subsystems use.
    AMacroRecorder *macroRecorder = nullptr;
    uint32_t newObjectPending = 0; // while set the main frame command does nothing
    HDC printerReferenceDC;        // 0 until the printer is set up
    HDC printerInfoDC;
    uint32_t lookFlags = 0;     // new shell look and the rest: nothing sets them
    uint32_t viewModeState = 0; // the view-mode state word (not word 232)
    bool paletteTakesKeys = true;
    bool styleChanged = false; // set when the palette applies a named style
    // Previous value; the palette takes keys while the flag is set.
    bool SetPaletteKeyFlag(bool on);
    bool IsPaletteTakingKeys() const { return paletteTakesKeys; }
    // Command prompts are painted only while this is nonzero; -1 until it
    // is first read from its setting.
    int32_t commandPromptSwitch = -1;

  private:
    uint32_t requests_ = 0;
    int scriptState_ = 0;
    bool commandLineProcessed_ = false;
    uint32_t idleSignals_ = 0;
    std::string idleFile_;
};

// The application object (made on first use).
AApplication *GetApplication();
// The command-prompt switch (the preferences' display page shows and sets
// it; the page writes it to setting 591, from which a new run starts).
uint16_t GetCommandPromptSwitch();
void SetCommandPromptSwitch(uint16_t on);
// The application object when one was made, else null (nothing made).
AApplication *ExistingApplication();
// Deletes the application object (shut-down, tests).
void DestroyApplication();
