// The design view's insert commands: a panel of the body container (with
// the panel grouping dialog), a repeating panel of fields (with the
// repeating panel dialog), a picture read from a file and the views of
// another document.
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

// Insert Picture: the picture of the file at path (null: the file the
// choosePictureFile hook asks for) becomes a selected picture object at the
// paste point, in the area under it (without a paste point, or with none
// under it: at (0, 0) in the area under the top-left corner of the body's
// own space); undo removes it. Nothing changes when no file is chosen or
// the file holds no picture. 1 when the object was added, else 0.
int InsertPictureFileCommand(const char *path);

// Import Views: the document at path (null: the one the chooseViewsDocument
// hook asks for) is read; when its fields do not all pair with the current
// join's by name, the confirmImportMapping hook must confirm the mapping
// (without it, or cancelled, nothing changes). Its join-level definitions
// are copied (copyJoinDefinitions; the variables and calculated fields the
// mapping leaves unpaired; the links between paired tables), then its
// views, in their order, while the current join holds fewer than
// kMostJoinViews, and what the copies refer to is renumbered for this
// document (view_import.h). The other document is freed on every way out.
// Afterwards the join's link indexes are made when views came over, and
// the main frame's command states, the status panes and the OLE clients
// are told. The number of views that came over, or -1 when nothing was
// imported (no file, a file that does not read, a mapping not confirmed).
constexpr int32_t kMostJoinViews = 100;
int ImportViewsCommand(const char *path);
