// The view bar: a strip along the top of every document frame's client area
// (class "TabBarKestrane", id 30) whose only child, a tab box (id 234),
// shows one tab per view of the document. A click switches views, a double
// click renames one (in the mode that allows it), dragging the selected tab
// reorders the views. The bar is gone while the document shows no view tabs
// (the join's flag 0x100).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

constexpr const char *kTabBarClassName = "TabBarKestrane";
constexpr int kViewBarId = 30;
constexpr int kViewTabBoxId = 234;

// What the bar asks of the chrome (filled by the program; empty entries do
// nothing: no view activation, no rename edit).
struct ViewBarHooks {
    // Makes the frame's view window the active view.
    void (*activateViewWindow)(HWND window, int redraw, int force); // filled in program/program.cpp
    // An in-place edit over rect of the tab box: text in and out (size
    // bytes); true when the user accepted it.
    bool (*editText)(HWND tabBox, const RECT &rect, char *text, int size,
                     const LOGFONTA *font); // filled in program/program.cpp
    // Gives the view its new name through its script object; 0 when renamed.
    int (*renameView)(HGLOBAL view, const char *name); // filled in program/program.cpp
};
ViewBarHooks &ViewBarServices();

int RegisterTabBarClass(HINSTANCE instance);
HWND CreateTabBar(HWND frame);
// The height the bar needs (0 while the document shows no view tabs).
int GetViewTabListExtent();
// A new font of the bar's tabs: 8 points of the face text 643 (null when
// that text is missing).
HFONT CreateViewBarFont();
int RefreshViewTabList();
int IdleRefreshViewTabList();
void InvalidateViewBar();
void EnableViewTabDrag(int flag);
void ScrollSelectedViewTabIntoView();
void ShowOrHideViewBar();
void LayoutViewBar(int repaint);
LRESULT CALLBACK TabBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void MoveViewByTabDrop(HWND bar, int x);
// 1 when the view took the new name.
int RenameViewTab(HWND tabBox, int index);
