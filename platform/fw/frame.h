// Frame windows and control bars.
//
// A frame lays out its client area whenever it is sized (RecalcLayout): it
// sends FW_WM_LAYOUT (0xEE00) with a layout record to each child; a control
// bar takes its place at the side it is aligned to and shrinks the record's
// remaining rectangle, and the frame gives what is left to its pane (the
// child with id FW_IDW_PANE_FIRST, or the MDI client of an MDI frame).
//
// At idle time the application sends FW_WM_IDLEUPDATE (0xE715) to the main
// frame's descendants; a visible control bar then updates the states of its
// commands (OnUpdateCmdUI), which it asks of its frame through FwCmdUI.
#pragma once

#include "platform/fw/wnd.h"

class FwControlBar;

// The record of FW_WM_LAYOUT. A bar places itself at an edge of remaining,
// takes its room out of it and adds its extent to total (cx: the largest
// width of a horizontal bar, cy: the height taken by horizontal bars; the
// other way round for vertical ones). The framework's own bars move at
// once; deferPos is kept for bars that collect their moves (null from the
// framework's frames).
struct FwLayoutRecord {
    HANDLE deferPos; // a deferred-position handle (BeginDeferWindowPos), or null
    RECT remaining;
    SIZE total;
    BOOL stretch; // bars take the whole width (or height) of the remaining rectangle
};

// A command-state request: which command, and the element that shows it (a
// menu item, a bar's button, or a window). The frame's command routing
// fills it (FW_CN_UPDATE_COMMAND_UI).
class KST_EXPORT FwCmdUI {
  public:
    FwCmdUI() = default;
    virtual ~FwCmdUI() = default;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1); // 0 off, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCSTR text);

    // Asks target for the state; when nobody answers and disableIfNoHandler
    // is set, the command is disabled.
    void DoUpdate(FwWnd *target, BOOL disableIfNoHandler);

    UINT id = 0;
    UINT index = 0;
    FwMenu *menu = nullptr; // for a menu item
    FwWnd *other = nullptr; // for a window (a bar, or a control)
    UINT indexMax = 0;      // how many elements the owner shows
    BOOL enableChanged = FALSE;
    BOOL continueRouting = FALSE;
};

class KST_EXPORT FwFrameWnd : public FwWnd {
    FW_DECLARE_RUNTIME_CLASS(FwFrameWnd)
  public:
    // Frames are heap objects that end with their window.
    FwFrameWnd();

    // ---- virtual operations behind the window's
    // Lays out the bars and the pane.
    virtual void RecalcLayout(BOOL notify = TRUE);
    // The window that gets what the bars leave (null: none).
    virtual HWND GetPaneWindow();
    virtual void ActivateFrame(int showCmd = -1);

    // A frame window of the framework's frame class unless className says
    // otherwise; menu may be null.
    BOOL Create(LPCSTR className, LPCSTR title, DWORD style, const RECT &rect, FwWnd *parent = nullptr,
                HMENU menu = HMENU(), DWORD exStyle = 0);

    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;
    BOOL PreCreateWindow(CREATESTRUCTA &cs) override;

    // Whether commands without a handler are disabled at idle time.
    BOOL autoMenuEnable = TRUE;
    // The prompt last asked for with FW_WM_SETPROMPT.
    UINT promptId = FW_IDLE_PROMPT;

  protected:
    // Sends the layout request to every child but the pane, then gives the
    // pane the rest (rect: the client area to lay out).
    void RepositionBars(const RECT &client, HWND pane);

  private:
    bool inLayout_ = false;
};

// Bar styles: the edge a bar is aligned to and its prompts.
enum : DWORD {
    FW_CBRS_ALIGN_TOP = 0x0001,
    FW_CBRS_ALIGN_BOTTOM = 0x0002,
    FW_CBRS_ALIGN_LEFT = 0x0004,
    FW_CBRS_ALIGN_RIGHT = 0x0008,
    FW_CBRS_ORIENT_HORZ = FW_CBRS_ALIGN_TOP | FW_CBRS_ALIGN_BOTTOM,
    FW_CBRS_TOOLTIPS = 0x0100, // bubble prompts
    FW_CBRS_FLYBY = 0x0200,    // status-line prompts
};

class KST_EXPORT FwControlBar : public FwWnd {
    FW_DECLARE_RUNTIME_CLASS(FwControlBar)
  public:
    FwControlBar();

    // ---- virtual operations behind the window's
    // The room the bar needs (horizontal: the height matters; vertical: the
    // width).
    virtual SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal);
    // The idle command-state update; target is the frame to ask.
    virtual void OnUpdateCmdUI(FwFrameWnd *target, BOOL disableIfNoHandler);
    // Paints the bar's face.
    virtual void DoPaint(HDC dc);
    // Answers FW_WM_LAYOUT: takes the bar's place (only a visible bar).
    virtual LRESULT OnLayoutRequest(FwLayoutRecord *record);

    BOOL Create(FwWnd *parent, DWORD windowStyle, DWORD barStyle, UINT id, int height = 24);

    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;

    DWORD barStyle = FW_CBRS_ALIGN_TOP;
    // The height of a horizontal bar (the width of a vertical one).
    int fixedExtent = 24;
};
