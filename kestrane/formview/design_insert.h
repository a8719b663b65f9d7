// The design view's insert commands: a panel of the body container (with
// the panel grouping dialog) and a repeating panel of fields (with the
// repeating panel dialog).
#pragma once

#include <cstdint>

struct PanelContainer;

// The new panel's extent across the container for flags, given the text
// metrics of the last selected font (device units). A panel that is neither
// stacked from the top nor from the bottom may take room from the first
// side panel of the container (that panel shrinks).
int32_t NewPanelSize(PanelContainer *container, uint16_t flags, int32_t charHeight, int32_t maxCharWidth);

// Adds a panel to the body container: with skipDialog the panel grouping
// dialog is not run and 1 comes back once the panel is in. 0 when the
// dialog was cancelled or the panel could not be added, else 1.
int AddPanelCommand(bool skipDialog);

// Runs the repeating panel dialog over the current view and builds the
// answer: a repeating container at the paste point (else the view's edge)
// holding field boxes of the chosen fields side by side, as many as fit.
// 1 when a panel was made, else 0.
int AddRepeatingPanelCommand();
