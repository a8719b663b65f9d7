// The procedures of a document's view frame and view child window (the
// form view's part of CChild): the common pre-dispatch that makes the
// window's document current and hands the message to the mode's dispatch,
// and the view commands of the range 4209-4799: modes, zoom, pages, views.
#pragma once

#include <cstdint>

#include "kestrane/formview/viewwalk.h"
#include "platform/base/types.h"

// View commands.
enum : UINT {
    kCmdDeleteView = 4209,
    kCmdDesignMode = 4321,
    kCmdBrowseMode = 4322,
    kCmdNextFormPage = 4323,
    kCmdPreviousFormPage = 4325,
    kCmdZoomIn = 4326,
    kCmdZoomHundred = 4327,
    kCmdZoomOut = 4328,
    kCmdDesignMode2 = 4338,
    kCmdBrowseMode2 = 4339,
    kCmdPreviewFromDesign = 4340,
    kCmdFieldList = 4342,
    kCmdFieldList2 = 4348,
    kCmdTogglePreview = 4349,
    kCmdZoomLevelFirst = 4350, // 4350-4355: zoom to level id - 4350
    kCmdZoomLevelLast = 4355,
    kCmdNewForm = 4501, // 4501-4503, 4513, 4520-4523: a new view of a kind
    kCmdNewLetter = 4513,
    kCmdNewWorksheet = 4520,
    kCmdNewEnvelope = 4523,
    kCmdCountPageObjects = 4528,
    kCmdNthObject = 4529,
    kCmdNextView = 4625,
    kCmdPreviousView = 4626,
    kCmdFlowFirst = 4650, // 4650-4689: the frame's flow number
    kCmdFlowLast = 4689,
    kCmdViewBase = 4700, // 4701-4799: view id - 4700
    kCmdViewLast = 4799,
    kCmdEnterRecord = 3403,
    kCmdEscape = 5550,
    kCmdHelp = 2007,
};
constexpr UINT kChar1065 = 1065;
constexpr UINT kNextDialogControl = 0x0028; // WM_NEXTDLGCTL
constexpr UINT kShowViewMessage = 1025;
constexpr UINT kFinishRenderingMessage = 1031;
constexpr UINT kForwardToFrameMessage = 1039;

int ViewChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
int ChildFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
// A view command on the view window: non-zero when handled.
int ViewWindowCommand(HWND window, UINT id, LPARAM obj, LRESULT *result);
// Zoom in (4326), to a level (4327, 4350-4355) or out (4328).
void ZoomCommand(UINT id);
// Scrolls the view to origin at the current zoom (document units).
void ApplyZoomScroll(POINT origin);
int PrepareViewSwitch(int mode, int a, int b);
int EraseViewBackground(HWND window, HDC dc);
