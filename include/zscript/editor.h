// The runtime module's script editor pane: what the IDE frame of the host
// and the runtime say to each other about it. The pane lives in the child
// window (id 62) of the host's IDE frame, which the runtime asks for with
// request 33; it shows an object list, an event and procedure list, and the
// chosen object's module as editable text.
//
// Every entry takes the runtime instance and the document key (the host's
// module) first. An entry of a document whose editor is not open answers
// ZSRT_NOT_AVAILABLE.
#pragma once

#include <cstdint>

#include "zscript/runtime.h"

// The child window of the IDE frame the pane fills.
constexpr int ZSRT_PANE_CHILD_ID = 62;
// Its controls.
enum : int {
    ZSRT_PANE_OBJECTS = 1001,    // drop-down list: the document's objects
    ZSRT_PANE_PROCEDURES = 1002, // drop-down list: the object's events and procedures
    ZSRT_PANE_EDIT = 1003,       // multi-line edit: the object's module
};

// Requests of the pane to its host, beyond those of zscript/runtime.h.
enum : uint32_t {
    ZSRT_REQ_LOAD_BAR = 32,      // the frame (HWND value), uint32_t *: the bar kind (ZSRT_BAR_*)
    ZSRT_REQ_CREATE_FRAME = 33,  // -, HWND * (out: the frame's child 62)
    ZSRT_REQ_DESTROY_FRAME = 34, // child window
    ZSRT_REQ_CONTEXT_MENU = 39,  // -: the IDE's context menu at the cursor
    ZSRT_REQ_SAVE_AND_CHECK = 48,
};

// The icon bar the IDE frame shows (request 32): the editor's, or the
// debugger's while a debug run holds the editor.
enum : uint32_t {
    ZSRT_BAR_EDITOR = 1,
    ZSRT_BAR_DEBUGGER = 2,
};

// The bits of the editor's state query (329).
enum : uint32_t {
    ZSRT_EDIT_CAN_PASTE = 0x1,       // 606
    ZSRT_EDIT_CAN_COPY = 0x2,        // 605: a selection
    ZSRT_EDIT_CAN_CUT = 0x4,         // 604: a selection
    ZSRT_EDIT_CAN_CLEAR = 0x8,       // 607: a selection
    ZSRT_EDIT_CAN_SELECT_ALL = 0x10, // 608: some text
    ZSRT_EDIT_CAN_FIND_NEXT = 0x40,  // 609, 610: a text was searched for
    ZSRT_EDIT_CAN_FIND = 0x80,       // the find dialog: some text
    ZSRT_EDIT_CAN_UNDO = 0x100,      // 600
    ZSRT_EDIT_CAN_INDENT = 0x200,    // 601: the caret's line gets a tab in front
    ZSRT_EDIT_CAN_OUTDENT = 0x400,   // 602: the caret's line begins with a tab or space
};

// What 321 answers while the editor holds changes not yet written.
constexpr int32_t ZSRT_EDIT_DIRTY = 2;

// Find options (603): the find dialog's word.
enum : uint32_t {
    ZSRT_FIND_WRAP = 0x1,          // go on from the other end
    ZSRT_FIND_BACKWARDS = 0x2,     // search towards the start
    ZSRT_FIND_FORWARDS = 0x4,      // search towards the end (the default)
    ZSRT_FIND_MATCH_CASE = 0x8,    // compare case-sensitively
    ZSRT_FIND_WHOLE_WORD = 0x10,   // only where the text stands as a word
    ZSRT_FIND_IN_PROCEDURE = 0x40, // noted; the pane searches the module shown
    ZSRT_FIND_ALL_MODULES = 0xC0,  // noted; the pane searches the module shown
};

// 319's kinds.
enum : uint32_t {
    ZSRT_NEW_SUB = 1,
    ZSRT_NEW_FUNCTION = 2,
};

// 307's words: a file (name given) takes the module shown (0) or every
// module of the document (2); without a name the print list gets the
// module shown (1), the selection (3) or every module (5).
enum : int32_t {
    ZSRT_EXPORT_MODULE = 0,
    ZSRT_EXPORT_ALL = 2,
    ZSRT_PRINT_MODULE = 1,
    ZSRT_PRINT_SELECTION = 3,
    ZSRT_PRINT_ALL = 5,
};

// What 305 answers when the host is to open its general help.
constexpr int32_t ZSRT_HELP_GENERAL = 1024;
constexpr uint32_t ZSRT_HELP_NAME_BYTES = 259;

// A list the runtime fills with parts of text to print (307 without a
// name): each part is handed to add; a part may end in the middle of a line.
struct ZsrtTextList {
    void *context;
    void (*add)(void *context, const char *text, uint32_t length);
};

// The editor's options (311 reads them, 312 sets them). The host keeps
// them in its settings.
struct ZsrtEditorOptions {
    uint32_t colours[5]; // text, keywords, comments, strings, background (0x00BBGGRR)
    uint32_t reserved[2];
    int32_t size;      // tab width in characters, 2-16
    uint16_t option_a; // 1: the procedure list shows the object's events too
    uint16_t option_b; // 1: a module is checked when the editor leaves it
};

// The entries (ordinal: signature after the runtime and the key).
typedef int32_t (*ZsrtOpenEditorFn)(ZsRuntime *rt, void *key, uint32_t zero); // 300
typedef int32_t (*ZsrtPaneFn)(ZsRuntime *rt, void *key); // 302, 321, 328, 329, 334, 600-602, 604-610
typedef int32_t (*ZsrtMinimumSizeFn)(ZsRuntime *rt, void *key, int32_t *width, int32_t *height); // 303
typedef int32_t (*ZsrtFindFn)(ZsRuntime *rt, void *key, const char *text, uint32_t options);     // 603
typedef int32_t (*ZsrtSelectionEndFn)(ZsRuntime *rt, void *key);                                 // 611
typedef int32_t (*ZsrtCopyTextFn)(ZsRuntime *rt, void *key, char *buffer, int32_t size);         // 612, 615
typedef int32_t (*ZsrtInsertFn)(ZsRuntime *rt, void *key, const char *text);                     // 613
typedef int32_t (*ZsrtNewProcedureFn)(ZsRuntime *rt, void *key, uint32_t kind, uint32_t zero, const char *name,
                                      uint32_t zero2, uint32_t zero3);                        // 319
typedef int32_t (*ZsrtEditorOptionsFn)(ZsRuntime *rt, void *key, ZsrtEditorOptions *options); // 311, 312
typedef int32_t (*ZsrtImportFn)(ZsRuntime *rt, void *key, uint32_t zero, const char *file_name, uint32_t zero2); // 306
typedef int32_t (*ZsrtExportFn)(ZsRuntime *rt, void *key, int32_t word, const char *file_name,
                                ZsrtTextList *list);                                               // 307
typedef int32_t (*ZsrtContextHelpFn)(ZsRuntime *rt, void *key, char *help_file, int32_t *context); // 305

// The instance's operations the IDE serves (ZsrtOperations).
enum : int {
    ZSRT_OP_SHOW_EDITOR = 11, // (runtime, key): the IDE of the document comes forward
    ZSRT_OP_SET_STATE = 80,   // (runtime, key, state 0-4): the host's run state
};
typedef int32_t (*ZsrtShowEditorFn)(ZsRuntime *runtime, void *key);
typedef int32_t (*ZsrtSetStateFn)(ZsRuntime *runtime, void *key, int32_t state);

// Errors of the pane's entries.
enum : int32_t {
    ZSRT_EDIT_NOT_FOUND = 1,   // 603: no match
    ZSRT_EDIT_DUPLICATE = 2,   // 319: the module has a procedure of that name
    ZSRT_EDIT_BAD_NAME = 3,    // 319: not a name
    ZSRT_EDIT_FILE_FAILED = 4, // 306, 307: the file could not be read or written
    ZSRT_EDIT_TOO_LARGE = 5,   // 306: the text is larger than a module may be
};
