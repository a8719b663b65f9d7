// Opening a document into a window.
//
// OpenDocumentFile loads the document file (the document core), makes a
// document child frame, its document data on the frame's view window, and
// binds the join to it. Until the password dialog comes, a document with a
// password is refused with a message (never opened unchecked); a file that
// is no document of this program is refused too.
//
// The program keeps every open document here; closing its window frees it.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct AJoin;
struct ADocumentFile;
struct TableOpenSpec;

// The document's frame window, or null after a message (a file that does
// not exist is named as such).
HWND OpenDocumentFile(const char *path);
// File > New: an empty untitled document in a window of its own (its
// tables come later); the frame, or null after a message.
HWND OpenNewDocument();
// A document read from a storage (an embedding's) in a window of its own,
// untitled; the frame, or null (nothing shown: the caller reports).
HWND OpenStoredDocument(struct IStorage *root);
// The source the open description names (an opened query result) as table 1 of a new
// untitled document in a window; the frame, or null after a message. The
// document takes the source once it is set up (its query cleared then,
// even when the window cannot be made).
HWND OpenSpecDocument(TableOpenSpec *spec);
// The open document whose join this is (null when none).
ADocumentFile *FindOpenDocument(AJoin *join);
int OpenDocumentCount();
// The open document at index (0-based, in the order they opened), or null.
ADocumentFile *OpenDocumentAt(int index);
// A document window closed: its document is freed.
void DocumentWindowClosed(HWND frame, AJoin *join);
// Frees every open document (shut-down).
void CloseAllDocuments();

// Watches a document window for its activation and the right button in its
// view (told to WindowHooks()).
void WatchDocumentWindow(HWND frame, HWND view);
