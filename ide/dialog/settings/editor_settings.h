// The editor's settings in the profile (application "Dialog Editor"): the
// frame's geometry, the places of the tool box and the tool bar, the tool
// box's stored control types, the grid and the save notice switch. Read
// once when the editor window is set up, written once when it closes.
#pragma once

#include <cstdint>

#include "ide/dialog/editor.h"
#include "ide/dialog/toolbox/palettes.h"
#include "outside/zvoco30/ibars.h"

namespace zsdo {

constexpr int32_t kGridSpacingMin = 60;
constexpr int32_t kGridSpacingMax = 480;
// A floating tool box placed anew sits this many pixels left of the
// frame's right edge.
constexpr int32_t kToolBoxRightGap = 100;

// What the settings read and write of the editor window.
struct EditorSettingsWindow {
    IFrameWindow *frame = nullptr;
    ToolBox *toolBox = nullptr;         // may be null
    IToolBar *toolBar = nullptr;        // may be null
    int32_t *toolBoxLocation = nullptr; // remembered for showing again
    int32_t *toolBarLocation = nullptr;
    int32_t pageControlY = 0;            // the page control's y in the frame
    DocumentContext *document = nullptr; // holds the grid
    bool *showSaveNotice = nullptr;
};

// The frame's default rectangle: half the screen, centred.
IRectangle defaultFrameRectangle();
// The tool box's and the tool bar's default floating places (screen).
IPoint defaultToolBoxPosition(const EditorSettingsWindow &w);
IPoint defaultToolBarPosition(const EditorSettingsWindow &w);

// Geometry, "IsMaximized" and the grid group.
void readFrameSettings(const EditorSettingsWindow &w);
// The tool box and tool bar groups; the pointer tool ends latched.
void readPaletteSettings(const EditorSettingsWindow &w);
// Everything, in the order of the profile's keys; the palettes are hidden.
void writeSettings(const EditorSettingsWindow &w);

} // namespace zsdo
