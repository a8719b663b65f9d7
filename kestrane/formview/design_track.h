// Mouse tracking of the design view: a press starts one operation (select
// and move, size by a handle, rubber band, draw with a tool), every move
// drives it and the release applies it. Exactly one operation runs at a
// time; the mouse is captured and the auto-scroll timer runs from the
// press to the release, and every way out (release, cancel mode, Escape,
// the window's end) goes through the release, so no outline is left.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "kestrane/objects/tracking.h"
#include "platform/base/types.h"

// Operations (besides a drawing tool's kind while it draws).
enum : uint16_t {
    kOpNone = 0,
    kOpChartFrame = 4,
    kOpMoveOne = 6,
    kOpSize = 9,
    kOpAreaEdge = 1001,
    kOpAreaSize = 1002,
    kOpRubberBand = 1003,
    kOpMoveSeveral = 1004,
};
constexpr UINT_PTR kAutoScrollTimer = 1234;
constexpr UINT kAutoScrollDelay = 100;
constexpr uint16_t kPointerTool = 3410;

struct DesignTrack {
    uint16_t operation = kOpNone;
    POINT lastPoint{};     // view DC units
    uint32_t lastKeys = 0; // with 0x4000 cleared
    RECT trackRect{};      // document units
    AreaRef hitArea{};
    AreaRef trackedArea{};
    uint16_t pressAreaEntry = 0;
    RECT selectionBounds{};
    DesignObject templ{}; // the object a tool draws
    POINT dropPoint{};
    uint16_t trackedObject = 0;
    uint16_t singleSelection = 0;
    uint16_t tool = kPointerTool; // the latched tool command
    int busy = 0;                 // a release is being applied
    RECT groupStart{};            // the selection's bounds when several move
    uint16_t applying = kOpNone;  // the area operation whose rectangle is being applied
    uint32_t draggedField = 0;    // the field a drop from the field list is placing
    uint16_t addedObject = 0;     // what the last release of a drawing tool added (0 none)
};
DesignTrack &DesignTracking();

// x, y: the message's window pixels; keys: MK_* (0x8000 a synthetic one).
void DesignViewButtonDown(HWND window, int32_t x, int32_t y, uint32_t keys);
void DesignViewMouseMove(HWND window, int32_t x, int32_t y);
void DesignViewButtonUp(HWND window, int32_t x, int32_t y, uint32_t keys);
// The timer's step: a drag outside the client area scrolls the view.
void AutoScrollTimer(HWND window);
// The area that a press on empty space at the view-DC point moves whole
// (a container's frame, or the selected area when it is a panel or a
// framed container): its 1-based entry and *out, else 0.
uint16_t AreaMovedWholeAt(const POINT &point, AreaRef *out);
// Latches a tool command (3410 the pointer).
void LatchDesignTool(uint16_t command);
// Fills the tracking mode slot of the object services.
void InstallDesignTrackingServices();
