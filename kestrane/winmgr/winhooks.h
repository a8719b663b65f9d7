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
    HWND (*createDocumentFrame)(int asMdiChild);                                    // filled in program/program.cpp
    HGLOBAL (*createDocumentData)(HWND window);                                     // filled in program/program.cpp
    void (*bindDocumentData)(AJoin *join, HWND window, HGLOBAL view, HGLOBAL data); // filled in program/program.cpp
    HGLOBAL (*windowDocumentData)(HWND window);                                     // filled in program/program.cpp
    int (*activateDocumentWindow)(HWND window);                                     // filled in program/program.cpp
    void (*resetCurrentState)();                                                    // filled in program/program.cpp
    void (*stopViewServices)();                                                     // filled in program/program.cpp
    HWND (*viewHostWindow)(HWND frame);                                             // filled in program/program.cpp
    void (*waitCursorOn)();                       // filled in program/program.cpp, winmgr/startup.cpp
    void (*waitCursorOff)();                      // filled in program/program.cpp, winmgr/startup.cpp
    int32_t (*setWaitCursorDepth)(int32_t depth); // filled in program/program.cpp
    // The program's message box (help id: the message's text id); null:
    // the platform's.
    int (*messageBox)(HWND owner, const char *text, const char *caption, UINT style,
                      uint32_t helpId); // filled in program/program.cpp, winmgr/helpers.cpp
    // The program's modal runner of the open dialog (its frame and bars
    // disabled while it shows, the current directory put back when
    // cancelled); null: the platform's dialog alone.
    BOOL (*runOpenFileDialog)(OPENFILENAMEA *record); // filled in program/program.cpp
    // The chrome: a view window became active (0: none); the right button
    // in a view window.
    void (*activateViewWindow)(HWND window, int redraw, int force); // filled in program/program.cpp
    void (*showViewContextMenu)();                                  // filled in program/program.cpp
    // The keyboard came to a document window (its frame, as after a modal
    // dialog closed): the view hands it on to the window that held it (the
    // focus field's edit control), else keeps it in the view window.
    void (*focusDocumentWindow)(HWND frame, HWND view); // filled in formview/services.cpp
    // A setting change (26), device-mode change (27) or application
    // activation (28) of the main frame, told to the text controls.
    void (*forwardSettingChange)(UINT message, WPARAM word, const char *text); // filled in program/program.cpp
    // The commands of later subsystems (registered after the File
    // commands at start).
    void (*registerCommands)(); // filled in program/program.cpp
    // Data-source dialogs: the readiness check of a document being opened
    // (flags 3: its passwords and tables); 1 ready, 0 refused (after a
    // message, or cancelled). Empty: a document with a password is refused.
    int (*checkDataReady)(AJoin *join, int flags); // filled in program/program.cpp
    // Form view: a first form view named name in the view window (null
    // when it cannot be made); shows a view in its document window (the
    // document's current view, the window current, its bars and display);
    // 0 when it cannot be shown.
    HGLOBAL (*createFirstView)(HWND view, const char *name);              // filled in program/program.cpp
    int (*showDocumentView)(HWND view, HGLOBAL data, HGLOBAL viewHandle); // filled in program/program.cpp
    // Says once what of an opened document this build could not read.
    int (*reportUnreadDocumentParts)(AJoin *join); // filled in program/program.cpp
    // A document opened into its window is shown (its scripts learn it).
    void (*documentShown)(AJoin *join); // filled in program/program.cpp
    // Table sources: a table file opened as a new untitled document (0 and
    // *out, or a status after its message); 1 when the file is no table.
    // Empty: every file is opened as a document.
    int32_t (*openTableDocument)(const char *path, ADocumentFile **out); // filled in program/program.cpp
    // A table document just shown in its window (current): its table's own
    // view made (a host query's form imported). 1: that failed, and the
    // document is closed and the open fails. Empty: nothing is made.
    int32_t (*tableDocumentShown)(AJoin *join); // filled in program/program.cpp
    // The progress gauge, as the data-access library's host services call
    // it (a step: non-zero when cancelled). Empty: no gauge, never
    // cancelled.
    int32_t (*progressStep)(int32_t count);   // filled in dialogs/progress.cpp, winmgr/startup.cpp
    int32_t (*progressRange)(int32_t range);  // filled in dialogs/progress.cpp, winmgr/startup.cpp
    int32_t (*progressMessage)(int32_t kind); // filled in dialogs/progress.cpp, winmgr/startup.cpp
    int32_t (*progressBegin)();               // filled in dialogs/progress.cpp, winmgr/startup.cpp
    int32_t (*progressEnd)();                 // filled in dialogs/progress.cpp, winmgr/startup.cpp
};
ShellWindowHooks &WindowHooks();
