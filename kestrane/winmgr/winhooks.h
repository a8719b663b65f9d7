// What the shell's windowed half asks of the view services and later
// subsystems: filled by the program's assembly (program.cpp). An empty
// slot does the least (no document window is made, the wait cursor does
// nothing, a message box writes to standard error).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/user/commdlg.h"

struct AJoin;
struct ADocumentFile;

struct ShellWindowHooks {
    // View services.
    HWND (*createDocumentFrame)(int asMdiChild);
    HGLOBAL (*createDocumentData)(HWND window);
    void (*bindDocumentData)(AJoin *join, HWND window, HGLOBAL view, HGLOBAL data);
    HGLOBAL (*windowDocumentData)(HWND window);
    int (*activateDocumentWindow)(HWND window);
    void (*resetCurrentState)();
    void (*stopViewServices)();
    HWND (*viewHostWindow)(HWND frame);
    void (*waitCursorOn)();
    void (*waitCursorOff)();
    int32_t (*setWaitCursorDepth)(int32_t depth);
    // The program's message box (help id: the message's text id); null:
    // the platform's.
    int (*messageBox)(HWND owner, const char *text, const char *caption, UINT style, uint32_t helpId);
    // The program's modal runner of the open dialog (its frame and bars
    // disabled while it shows, the current directory put back when
    // cancelled); null: the platform's dialog alone.
    BOOL (*runOpenFileDialog)(OPENFILENAMEA *record);
    // The chrome: a view window became active (0: none); the right button
    // in a view window.
    void (*activateViewWindow)(HWND window, int redraw, int force);
    void (*showViewContextMenu)();
    // The keyboard came to a document window (its frame, as after a modal
    // dialog closed): the view hands it on to the window that held it (the
    // focus field's edit control), else keeps it in the view window.
    void (*focusDocumentWindow)(HWND frame, HWND view);
    // A setting change (26), device-mode change (27) or application
    // activation (28) of the main frame, told to the text controls.
    void (*forwardSettingChange)(UINT message, WPARAM word, const char *text);
    // The commands of later subsystems (registered after the File
    // commands at start).
    void (*registerCommands)();
    // Data-source dialogs: the readiness check of a document being opened
    // (flags 3: its passwords and tables); 1 ready, 0 refused (after a
    // message, or cancelled). Empty: a document with a password is refused.
    int (*checkDataReady)(AJoin *join, int flags);
    // Form view: a first form view named name in the view window (null
    // when it cannot be made); shows a view in its document window (the
    // document's current view, the window current, its bars and display);
    // 0 when it cannot be shown.
    HGLOBAL (*createFirstView)(HWND view, const char *name);
    int (*showDocumentView)(HWND view, HGLOBAL data, HGLOBAL viewHandle);
    // Says once what of an opened document this build could not read.
    int (*reportUnreadDocumentParts)(AJoin *join);
    // A document opened into its window is shown (its scripts learn it).
    void (*documentShown)(AJoin *join);
    // Table sources: a table file opened as a new untitled document (0 and
    // *out, or a status after its message); 1 when the file is no table.
    // Empty: every file is opened as a document.
    int32_t (*openTableDocument)(const char *path, ADocumentFile **out);
    // The progress gauge, as the data-access library's host services call
    // it (a step: non-zero when cancelled). Empty: no gauge, never
    // cancelled.
    int32_t (*progressStep)(int32_t count);
    int32_t (*progressRange)(int32_t range);
    int32_t (*progressMessage)(int32_t kind);
    int32_t (*progressBegin)();
    int32_t (*progressEnd)();
};
ShellWindowHooks &WindowHooks();
