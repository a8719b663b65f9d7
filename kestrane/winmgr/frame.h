// The main frame: an MDI frame whose commands go through the command
// registry (commands.h).
//
// Messages of its own (their numbers: kestrane_messages.h):
//   0x402 (0, path)             opens the document; nonzero when opened
//   0x402 (0x40000, request)    opens request->path; the document window,
//                               0 when it failed, 1 when it was cancelled
//   0x404 (0, 0)                enables the frame again and processes the
//                               command line (posted after the frame shows)
//   1058 (code << 16 | 1540, palette child)  the main frame command
//   1062                        runs the queued macros
// WM_TIMER 2 clears the command prompt, other timers (not 44) raise the
// script's timer event while none is pending; WM_NCHITTEST answers 0 over
// the menu bar while its rebuild is pending; a deactivation while a modal
// list is open counts as an activation.
// WM_INITMENUPOPUP gives each entry of the opening popup its marks from
// the registry (entries that open popups: enabled when the popup has an
// enabled command).
//
// Window words (cbWndExtra 16): word 0 the value list of the view colours,
// word 8 the view palette (both set when the first document window opens).
#pragma once

#include <cstdint>

#include "kestrane/res/kestrane_messages.h"
#include "platform/fw/mdi.h"

constexpr UINT kLastMarkedCommand = 65000; // ids from here on get no marks
constexpr UINT kPromptTimerId = 2;
constexpr const char *kMainFrameClass = "KestraneFrame";

// The open request of message 0x402.
struct OpenDocumentRequest {
    const char *path;
    int32_t type;
    int16_t visible;
    const char *password;
};

class CFrame;

// What the main frame leaves to later subsystems (each may be null).
struct MainFrameHooks {
    // The palette command (1058): code and the palette's child window.
    void (*mainFrameCommand)(uint16_t code, HWND paletteChild); // filled in program/program.cpp
    void (*runQueuedMacros)(HWND activeView);                   // filled in macro/model/macro_queue.cpp
    void (*clearCommandPrompt)();                               // filled in program/program.cpp
    // A timer other than the prompt's: the script's timer event; true
    // when it was raised (no further one until the script has taken it).
    bool (*userTimer)(UINT id); // filled in program/program.cpp
    // WM_MENUSELECT: the command prompt of the item (flags 0xFFFF without
    // a menu: the prompt is cleared).
    void (*menuSelect)(UINT id, UINT flags, HMENU menu); // filled in program/program.cpp
    // The command line was processed (after the start): a script file the
    // environment names runs.
    void (*commandLineProcessed)(); // filled in program/program.cpp
    // The frame is being destroyed (its documents are closed): the script
    // host ends.
    void (*frameDestroyed)(); // filled in program/program.cpp
    // The status bar along the bottom: its height (0 when hidden or
    // missing), taken from the documents' area, and its placing after the
    // frame's layout.
    int (*statusBarHeight)(); // filled in program/program.cpp
    void (*placeStatusBar)(); // filled in program/program.cpp
    // The frame window exists (hidden): its bars are made.
    void (*frameCreated)(CFrame *frame); // filled in program/program.cpp
    // The icon bars are laid out in what the frame's own bars and the status
    // bar leave, and narrow the documents' area (frame client coordinates)
    // by the room they take.
    void (*placeIconBars)(RECT *documents); // filled in chrome/icon_bars.cpp
};
// What the frame's own bars and the status bar leave of its client area at
// its last layout (frame client coordinates); false before the first.
bool GetMainFrameBarsArea(RECT *area);
MainFrameHooks &FrameHooks();

class CFrame : public FwMDIFrameWnd {
    FW_DECLARE_RUNTIME_CLASS(CFrame)
  public:
    CFrame() = default;

    // Creates the frame window with the main menu (hidden until shown).
    BOOL CreateMainFrame();

    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;
    BOOL OnCmdMsg(UINT id, int code, void *extra) override;
    // The documents' area leaves room for the status bar.
    void RecalcLayout(BOOL notify = TRUE) override;

  private:
    void MarkPopup(HMENU popup);
};

// Registers the main frame's class (16 bytes of window words); false when
// it cannot.
bool RegisterMainFrameClass();

// Gives a popup its enable and check marks; true when one of its commands
// (or of its sub-popups) is enabled.
bool MarkMenuPopup(HMENU popup);
bool MenuHasEnabledCommand(HMENU popup);

// The File popup of the menu bar (the popup that holds Exit).
HMENU FilePopup(HMENU bar);
// The recent files in the File menu (ids 1050-1054, "&n path", a separator
// after them), rebuilt from the settings.
void RefreshRecentFileEntries(HMENU menuBar);
