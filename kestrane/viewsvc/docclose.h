// Suspending and resuming the painting of a document window, saving it, and
// closing it.
//
// Saving never deletes the chosen file first: the document core writes the
// new file beside it and renames it over the old one only when everything
// was written, so a failed save leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct ADocumentFile;
struct AJoin;

// Errors of closing and saving (the messages: kestrane_view_ids.h).
constexpr int32_t kSameNameError = -9899;   // a renamed document saved under its old name
constexpr int32_t kCannotSaveError = -9975; // the document could not be written
constexpr uint32_t kIconSetNoView = 2;
constexpr const char *kWindowGoingProperty = "WNDGOING";

// Suspends (0) or resumes (non-zero) painting; resuming paints what was
// collected meanwhile unless updates are only collected (word 236). 0
// when the window has no document data.
int EnableDocumentRedraw(HWND window, int enable);
// Adds the window's update area to its document's pending area.
void AccumulateUpdateArea(HWND window);
// 1 when the window may close: asks 33040 for a changed document (yes
// saves, no closes, cancel keeps it open).
int QueryCloseDocumentWindow(HWND window);
int SaveDocumentWindowWithTables(HWND window);
// Writes the document under its name (File > Save); asks a name first
// when chooseName is set (Save As), when the document has none or must be
// renamed. The save dialog starts on the document's file, or for an
// untitled document on its proposed name in its first table's folder. 1
// when saved.
int SaveDocumentWindowAs(HWND window, int chooseName);
// The file name the save dialog proposes for the document of join.
std::string ProposedDocumentPath(const ADocumentFile *doc, AJoin *join);
// Tears the document window down: frees its document data, the document
// itself with its last window, and tells the main frame when no document
// window is left (title 30000, command 1550). 1 when closed.
int CloseDocumentWindow(HWND window);
