// The scripting IDE's objects as the dialog editor (ZVSDO31) sees them, and
// the editor's entry: the IdeHost with its callback cells, the IdeEngine,
// the IdeServices and the IdeDocumentSite, each a native record whose first
// member is its table of operations, and the EditorInstance's own table.
//
// The IDE (the runtime module, outside/zvsrt31) owns these records; the
// editor reads them and writes only the cells marked "editor". Every
// operation takes its object first. A callback cell holds a plain function;
// the editor puts its own in front and passes on what is not its own to
// the function it displaced.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "zscript/runtime.h"

struct IdeHost;
struct IdeEngine;
struct IdeServices;
struct IdeDocumentSite;
struct EditorInstance;

// ---- The host ------------------------------------------------------------------------

// (host, item: the document's IDE object or an item, request in the low
// byte, argument, result record) -> code. The item information record the
// tree requests (0-5) fill is ZsrtObjectInfo.
typedef int32_t (*IdeHostCallback)(IdeHost *host, void *item, uint32_t request, intptr_t argument, void *result);

struct IdeHostOperations {
    void (*enableIde)(IdeHost *host, int32_t enable);                            // 13
    void (*afterDialogRun)(IdeHost *host);                                       // 15
    void (*beforeDialogRun)(IdeHost *host);                                      // 16
    int32_t (*isCurrentObject)(IdeHost *host, void *document, void *item);       // 17
    void (*beforeSaveOrReset)(IdeHost *host, void *document);                    // 18
    void (*setCurrentObject)(IdeHost *host, void *document, void *item);         // 41
    void *(*currentObject)(IdeHost *host, void *document);                       // 42
    void (*itemCreated)(IdeHost *host, void *document, void *item);              // 43
    void (*itemRemoved)(IdeHost *host, void *document, void *item);              // 55
    int32_t (*checkScript)(IdeHost *host, void *document, void *item);           // 57
    void (*itemChanged)(IdeHost *host, void *document, void *item, int32_t how); // 60
    void (*codeForgotten)(IdeHost *host, void *document, void *item);            // 67
    // 101: opens (makes when needed) the script module of that name for the
    // document; 0 with its handle in *handle.
    int32_t (*openModule)(IdeHost *host, void *document, const char *name, uint32_t *handle);
    int32_t (*useModule)(IdeHost *host, void *document, const char *name);   // 102
    int32_t (*closeModule)(IdeHost *host, void *document, const char *name); // 103
};

struct IdeHost {
    const IdeHostOperations *ops;
    IdeHostCallback primary;   // used when secondary is null (IDE; editor)
    IdeEngine *engine;         // IDE
    IdeHostCallback secondary; // used when non-null (IDE; editor)
    IdeHostCallback saved;     // the callback the editor displaced (editor)
    EditorInstance *editor;    // editor
};

// The callback the host's requests go through now.
inline IdeHostCallback IdeHostCell(const IdeHost *host) { return host->secondary ? host->secondary : host->primary; }

// Host requests the editor answers for its own items (the rest pass on).
enum : uint32_t {
    IDE_REQ_REFERENCE_TEXT = 6,
    IDE_REQ_UPDATE_REFERENCE = 7,
    IDE_REQ_OPEN_NAMES = 8,
    IDE_REQ_NEXT_NAME = 9,
    IDE_REQ_CLOSE_NAMES = 10,
    IDE_REQ_FIND_BY_NAME = 11,
    IDE_REQ_STOP = 17,
    IDE_REQ_DISABLE = 19,
    IDE_REQ_RELEASE = 25,
    IDE_REQ_DISABLE_ONCE = 26,
    IDE_REQ_RELEASE_AGAIN = 27,
    IDE_REQ_RESET = 29,
    IDE_REQ_QUERY = 49,
    IDE_REQ_DOCUMENT_INFO = 50, // the document's own information (ZsrtObjectInfo)
};
// Request 7's argument: an item, the reference value, add (1) or remove.
struct IdeReferenceUpdate {
    void *item;
    uint32_t value;
    int32_t add;
};
// The read-only bit of the information record's attribute word.
constexpr uint32_t IDE_INFO_READ_ONLY = 16;

// ---- The engine ------------------------------------------------------------------------

// (engine, request, argument, request record) -> code.
typedef int32_t (*IdeEngineCallback)(IdeEngine *engine, uint16_t request, intptr_t argument, void *record);

// What an engine request about an object number carries.
struct IdeEngineRequest {
    uint32_t object_number; // from IDE_EDITOR_OBJECTS up: the editor's (low 13 bits: a dialog id)
    ZsValue *value;
    uint32_t module; // the module handle naming the document
    uint32_t reserved[2];
    void *item; // requests 22 and 39: an item the editor clears when it is its own
};
constexpr uint32_t IDE_EDITOR_OBJECTS = 0xFFFFE000u;
constexpr uint32_t IDE_DIALOG_ID_MASK = 0x1FFFu;

struct IdeEngineOperations {
    // 11: declares a named text (text, 1, 1, 1, metrics word, 0, 0).
    int32_t (*declareText)(IdeEngine *engine, const uint16_t *text, uint16_t kind, int32_t a, int32_t b,
                           uint32_t metrics, int32_t zero1, int32_t zero2);
    // 46: reports a script error (number, 0, 1, 0).
    void (*reportError)(IdeEngine *engine, int32_t number, int32_t a, int32_t b, int32_t c);
    // 118: declares a script global.
    int32_t (*declareGlobal)(IdeEngine *engine, const char *name, uint32_t object_number, uint32_t module);
};

struct IdeEngine {
    const IdeEngineOperations *ops;
    IdeServices *services;      // IDE
    EditorInstance *editor;     // editor
    IdeEngineCallback callback; // IDE; the editor puts its own here
    IdeEngineCallback saved;    // the callback the editor displaced (editor)
    char language[3];           // two letters ("en"), IDE
    uint8_t charset;            // passed to every text conversion, IDE
};

// ---- The services ------------------------------------------------------------------------

struct IdeProvider;
struct IdeProviderOperations {
    uint32_t (*addRef)(IdeProvider *self);  // 1
    uint32_t (*release)(IdeProvider *self); // 2
    // 29: a service entry point by name (the value is 16), or null.
    void (*(*findEntry)(IdeProvider *self, const char *name, uint16_t value))(void);
};
struct IdeProvider {
    const IdeProviderOperations *ops;
};

struct IdePathService;
struct IdePathOperations {
    // 29 then 30: applied in that order to path holding a module's full
    // file name, they leave in it the full name of file_name in the same
    // directory.
    int32_t (*prepare)(IdePathService *self, std::string *path, int32_t zero1, int32_t zero2, int32_t *flag1,
                       int32_t *flag2);                                                     // 29
    int32_t (*replaceName)(IdePathService *self, std::string *path, const char *file_name); // 30
};
struct IdePathService {
    const IdePathOperations *ops;
};

struct IdeNameComparer;
struct IdeNameComparerOperations {
    int32_t (*compare)(IdeNameComparer *self, const char *a, const char *b); // 12: 0 when equal
};
struct IdeNameComparer {
    const IdeNameComparerOperations *ops;
};

// The IDE's text form is narrow text in the engine's character set.
struct IdeTextConverter;
struct IdeTextConverterOperations {
    // 5: wide text into destination (3 bytes per character plus 4).
    int32_t (*toText)(IdeTextConverter *self, const uint16_t *wide, char *destination, int32_t charset);
    // 6: a name into destination (wide when source_is_wide; the destination
    // is wide text when the source is narrow), at most 64 units with the
    // terminator.
    int32_t (*convertName)(IdeTextConverter *self, const void *source, void *destination, int32_t source_is_wide,
                           int32_t charset);
    // 8: wide text into a bounded destination.
    int32_t (*toTextLimited)(IdeTextConverter *self, const uint16_t *wide, char *destination, uint32_t maximum,
                             int32_t one, int32_t charset);
    // 12: 0 when the two wide names are equal as the IDE compares names;
    // else below or above 0.
    int32_t (*compare)(IdeTextConverter *self, const uint16_t *a, const uint16_t *b);
    // Upper- and lower-case a wide string in place.
    void (*upper)(IdeTextConverter *self, uint16_t *text);
    void (*lower)(IdeTextConverter *self, uint16_t *text);
    // Narrow text into wide units: at most maximum units with the
    // terminator; the number of units written before it.
    uint32_t (*fromText)(IdeTextConverter *self, const char *text, uint16_t *destination, uint32_t maximum,
                         int32_t charset);
    // The length in bytes of wide text in the IDE's text form.
    uint32_t (*textLength)(IdeTextConverter *self, const uint16_t *wide);
};
struct IdeTextConverter {
    const IdeTextConverterOperations *ops;
};

struct IdeServices {
    IdeProvider *provider;       // 0
    IdePathService *path;        // 16
    IdeNameComparer *names;      // 20
    IdeTextConverter *converter; // 24
};

// ---- The document site ------------------------------------------------------------------------

struct IdeDocumentSiteOperations {
    HWND (*ownerWindow)(IdeDocumentSite *site, EditorInstance *editor, void *document);                 // 0
    int32_t (*documentName)(IdeDocumentSite *site, EditorInstance *editor, void *document, char *name); // 3 (40 bytes)
    void (*modalStateChanged)(IdeDocumentSite *site, EditorInstance *editor, int32_t enabled);          // 4
    // 5: (event, document, item, the item's value, four arguments).
    int32_t (*fireEvent)(IdeDocumentSite *site, EditorInstance *editor, int32_t event, void *document, void *item,
                         uint32_t value, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4);
    void (*frameOpened)(IdeDocumentSite *site, EditorInstance *editor, void *document); // 7
    void (*frameClosed)(IdeDocumentSite *site, EditorInstance *editor, void *document); // 8
    void (*frameSaved)(IdeDocumentSite *site, EditorInstance *editor, void *document);  // 9
    // 10: the IDE runs a dialog (mode 1: modally). The runtime calls the
    // instance's slot 9 with the mode (a modal run returns when its window
    // has closed) and answers 1 for mode 1, 2 for another mode, 0 when the
    // dialog could not be run.
    int32_t (*runDialog)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t dialog, uint8_t mode);
    int32_t (*mayTestRun)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t dialog);      // 11
    void (*dialogWindowOpened)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t dialog); // 12
    void (*modalWindowClosed)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t dialog);  // 13
    void (*dialogAdded)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t dialog,
                        const char *name);                                                                 // 14
    void (*dialogDeleted)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t dialog); // 15
    void (*dialogChanged)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t dialog); // 16
    void (*dialogRenamed)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t dialog,
                          const char *name); // 17
    void (*dialogActivated)(IdeDocumentSite *site, EditorInstance *editor, void *document, HWND window,
                            int32_t active); // 18
    // 19-24: the document's numbered stored objects.
    uint32_t (*openStored)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t number,
                           int32_t write, uint32_t size); // 19: a handle, 0 on failure
    uint32_t (*writeStored)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t handle,
                            const void *buffer, uint32_t size); // 20: bytes written
    uint32_t (*readStored)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t handle, void *buffer,
                           uint32_t size); // 21: bytes read
    int32_t (*seekStored)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t handle,
                          uint32_t offset); // 22: 0 on success
    uint32_t (*sizeStored)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t handle); // 23
    int32_t (*closeStored)(IdeDocumentSite *site, EditorInstance *editor, void *document, uint32_t handle); // 24
};

struct IdeDocumentSite {
    const IdeDocumentSiteOperations *ops;
};

// Site slot 5 with the event IDE_EVENT_NAMED: an event of an object of a
// running dialog reported by its name; a1 points to this record. The IDE
// runs `Sub <object's name>_<method>` of the dialog's own module with the
// event's values.
constexpr int32_t IDE_EVENT_NAMED = 0;
struct IdeNamedEvent {
    const char *method;
    ZsValue *values; // the event's values, as script cells (the IDE may change them)
    uint16_t count;
};

// ---- The editor's entry and its instance ------------------------------------------------------

// ZSDLGConnect (by name, and ordinal 100 of "ZVSDO31.DLL").
constexpr int IDE_CONNECT_ORDINAL = 100;
// flags bit 0: make sure the stock-controls library is loaded.
constexpr uint32_t IDE_CONNECT_LOAD_CONTROLS = 1;
enum : int32_t {
    IDE_CONNECT_OK = 0,
    IDE_CONNECT_NO_LANGUAGE = 2,
    IDE_CONNECT_NULL_HOST = 87,
    IDE_CONNECT_FAILED = -1,
};
typedef int32_t (*IdeConnectFn)(void *context, IdeHost *host, IdeDocumentSite *site, EditorInstance **result,
                                uint32_t flags);

// The codes of the instance's operations.
enum : int32_t {
    IDE_OK = 0,
    IDE_NOT_FOUND = 2,
    IDE_INVALID_DATA = 13,
    IDE_NO_MEMORY = 14,
    IDE_REFUSED = 18,
    IDE_BUSY = 89,
    IDE_ANSWERED_NO = 90,
    IDE_MODAL_OPEN = 93,
    IDE_STREAM_FAILED = 1024,
};

// The instance's table: the IDE drives the editor through these 18 slots.
struct EditorOperations {
    int32_t (*disconnect)(EditorInstance *self);                                               // 0
    int32_t (*openDocument)(EditorInstance *self, void *document);                             // 1
    int32_t (*closeDocument)(EditorInstance *self, void *document);                            // 2
    int32_t (*resetDocument)(EditorInstance *self, void *document);                            // 3
    int32_t (*save)(EditorInstance *self, void *document, int32_t all);                        // 4
    int32_t (*showEditor)(EditorInstance *self, void *document, HWND owner, uint32_t dialog);  // 5
    int32_t (*closeEditor)(EditorInstance *self, void *document);                              // 6
    int32_t (*enableEditor)(EditorInstance *self, void *document, int32_t enable);             // 7
    int32_t (*nothing8)(EditorInstance *self);                                                 // 8
    int32_t (*runDialog)(EditorInstance *self, void *document, uint32_t dialog, uint8_t mode); // 9
    int32_t (*testRun)(EditorInstance *self, void *document, uint32_t dialog);                 // 10
    int32_t (*closeDialogWindow)(EditorInstance *self, void *document, uint32_t dialog);       // 11
    int32_t (*countWindows)(EditorInstance *self, void *document);                             // 12
    int32_t (*documentState)(EditorInstance *self, void *document);                            // 13
    int32_t (*saveOption)(EditorInstance *self, void *document, int32_t value);                // 14
    int32_t (*showDialogs)(EditorInstance *self, void *document, int32_t show);                // 15
    int32_t (*enableDialogs)(EditorInstance *self, void *document, int32_t enable);            // 16
    void (*nothing17)(EditorInstance *self);                                                   // 17
};

// What the IDE sees of an instance: its table first.
struct EditorInstanceHead {
    const EditorOperations *ops;
};
inline const EditorOperations *EditorOps(EditorInstance *editor) {
    return reinterpret_cast<EditorInstanceHead *>(editor)->ops;
}
