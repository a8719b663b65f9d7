// ZVCHER22, the chart engine: the component interface a host program binds
// by name after loading "ZVCHER22.DLL".
//
// Calling order: LibCreate; LibActivate; any number of LibOpen ... LibClose
// periods, with LibPaint, LibMessage, LibSize, the property entries,
// LibData, LibUndo/LibFreeUndo, LibDuplicate and LibGenPurpose as needed;
// LibTerminate; LibDestroy. LibClassGenPurpose and LibProperty with a null
// instance may be called at any time after the library is loaded.
//
// The instance. LibCreate returns a memory handle: the engine's own global
// memory (GlobalLock turns it into the instance pointer) for a host whose name
// (request 65487) is empty or "Cellix", otherwise a handle of the host's own
// allocator (service 7), which the host locks with its lock service. Every
// other entry takes the locked pointer.
//
// Everything the engine needs from the host goes through the host callback.
// Arguments that once were 32-bit words and carry pointers are pointer-wide
// here (intptr_t, uintptr_t).
#pragma once

#include <cstdint>

#include "platform/base/api.h"

struct ChtInstance;

// ---- Host callback ----------------------------------------------------------

// host: the host value given to LibCreate; code: 64768..65535.
typedef intptr_t (*ChtHostCallback)(uintptr_t host, uint16_t code, intptr_t a, intptr_t b);

// Request codes the engine sends (a and b as listed with each).
enum ChtHostCode : uint16_t {
    CHT_HOST_READ_BATCH = 65464,       // batch request, range handle
    CHT_HOST_HAS_NEW_DATA = 64768,     // 0, 0: nonzero = data for a new chart
    CHT_HOST_COLOR_BLOCK = 64770,      // word*, 0
    CHT_HOST_SERIES_LAYOUT = 64773,    // ChtHostLayoutRecord*, 0
    CHT_HOST_RELEASE_COLORS = 64771,   // block, 0
    CHT_HOST_EXTENDED_COLORS = 64772,  // 0, 0
    CHT_HOST_NAME_LINKS = 64774,       // 0, 0: nonzero = the host links series names
    CHT_HOST_SCATTER_SWITCH = 64775,   // 1 or 0, 0: the chart became (1) or left a scatter chart
    CHT_HOST_DATA_HANDLE = 64777,      // handle*, 0: the host's data handle of the chart
    CHT_HOST_HELP = 65403,             // help id, 0: help asked for in a dialog or the palette
    CHT_HOST_DIALOG_CLOSED = 65406,    // 0, 0
    CHT_HOST_DIALOG_OPENING = 65407,   // 0, 0
    CHT_HOST_INTL_MODULE = 65411,      // 0, 0
    CHT_HOST_LANGUAGE = 65421,         // char[2]*, index
    CHT_HOST_CLIP_RECT = 65428,        // rect*, 0
    CHT_HOST_END_DC = 65429,           // word*, 0
    CHT_HOST_SECOND_HANDLE = 65430,    // word*, 0
    CHT_HOST_RELEASE_DC = 65431,       // word*, 0
    CHT_HOST_GET_DC = 65432,           // word*, 0
    CHT_HOST_WRITE_ENDED = 65433,      // 0, 0: writing data of a format ended
    CHT_HOST_READ_ENDED = 65434,       // 0, 0: reading data of a format ended
    CHT_HOST_COMMAND_HOOK = 65436,     // hook procedure or 0, instance or 0
    CHT_HOST_OBJECT_RECT = 65438,      // rect*, 0
    CHT_HOST_INPLACE_RECT = 65440,     // rect*, 0
    CHT_HOST_FORMAT_WRITE = 65445,     // format name, 0: nonzero = open for writing
    CHT_HOST_OPEN_FORMAT_READ = 65446, // format name, 0
    CHT_HOST_FORMAT_NAME = 65447,      // char[64]*, 0
    CHT_HOST_GEN_PURPOSE = 65457,      // ChtGenPurposeBlock*, 0
    CHT_HOST_NAME = 65487,             // char[64]*, 0
    CHT_HOST_STORAGE = 65500,          // 0, 0: nonzero = the host keeps the chart
    CHT_HOST_HOLDS_RANGE = 65507,      // 0, item
    CHT_HOST_END_RANGE = 65508,        // 0, range handle
    CHT_HOST_UNDO_GROUP_END = 65509,   // description block (256 bytes), 0: an undo group ended
    CHT_HOST_UNDO_GROUP_BEGIN = 65510, // the undo context, 0: an undo group begins
    CHT_HOST_INTERFACES = 65511,       // tag list, interface array
    CHT_HOST_SERVICES = 65514,         // service list, function array
    CHT_HOST_MENUS = 65515,            // menu request, menu record
    CHT_HOST_TAKE_UNDO = 65516,        // undo record, 0
    CHT_HOST_DROP_RANGE = 65517,       // 0, item
    CHT_HOST_BEGIN_RANGE = 65518,      // 0, item: the range handle, 0 = none
    CHT_HOST_PREPARE_RANGE = 65520,    // options (0x110001), item
    CHT_HOST_READ_ONE = 65521,         // single request, range handle
    CHT_HOST_SUB_RANGE = 65523,        // ChtSubRange*, target item
    CHT_HOST_RANGE_QUERY = 65524,      // ChtRangeQuery*, item
    CHT_HOST_DEFINES_RANGE = 65525,    // source item or UTF-16 text, target item | option
    CHT_HOST_REFRESH = 65526,          // 0, 0: the chart's properties changed, refresh their view
    CHT_HOST_CHANGED = 65527,          // 0, 0
    CHT_HOST_ATTRIBUTE = 65528,        // attribute record, 0
    CHT_HOST_GIVE_ATTRIBUTE = 65529,   // attribute record, 0: the host takes the attribute's value
    CHT_HOST_INVALIDATE = 65530,       // 0, rect*
};

// Options of 65525 (high half of b) and of 65520 (a).
constexpr uint32_t CHT_RANGE_FIRST_ROW = 0x10000;
constexpr uint32_t CHT_RANGE_FIRST_COLUMN = 0x20000;
constexpr uint32_t CHT_RANGE_FROM_TEXT = 0x40000;
constexpr uint32_t CHT_RANGE_PREPARE_OPTIONS = 0x110001;

// The range query of 65524: kind 1 the extent (the host fills the first and
// last row, column and sheet), kind 4 the layout of the whole range (layout:
// 3 the host decides the series layout, 1 series by rows), kind 8 the
// range's text in UTF-16 into buffer (size bytes). result: 2 done, 7 buffer
// too small (size set to the bytes needed), 1 the host does not know the item.
constexpr uint16_t CHT_RANGE_QUERY_EXTENT = 1;
constexpr uint16_t CHT_RANGE_QUERY_LAYOUT = 4;
constexpr uint16_t CHT_RANGE_QUERY_TEXT = 8;
constexpr int32_t CHT_RANGE_LAYOUT_HOST = 3;
constexpr int32_t CHT_RANGE_LAYOUT_ROWS = 1;
struct ChtRangeQuery {
    uint16_t kind;
    uint16_t size;
    uint16_t *buffer;
    int32_t result;
    int32_t first_row, last_row;
    int32_t first_column, last_column;
    int32_t first_sheet, last_sheet;
    int32_t layout;
};

// 65523: the target item's range carved from the source item's range: rows
// x columns cells from (row offset, column offset) of the source.
struct ChtSubRange {
    uint32_t source;
    uint16_t row_offset, column_offset;
    uint16_t rows, columns;
};

// 64773: the chart's sub-kind and the layout flag (2 the host decides, 1
// series by rows, 0 by columns); the host writes its rows and columns.
struct ChtHostLayoutRecord {
    uint16_t sub_kind;
    uint16_t flag;
    uint16_t rows;
    uint16_t columns;
};

// Host services (request 65514): service numbers, asked as a zero-ended list
// of 32-bit numbers with an output array of function pointers in that order.
enum ChtHostService : uint32_t {
    CHT_SVC_OPEN_READ = 1,
    CHT_SVC_OPEN_WRITE = 2,
    CHT_SVC_READ = 3,
    CHT_SVC_WRITE = 4,
    CHT_SVC_SEEK = 5,
    CHT_SVC_CLOSE = 6,
    CHT_SVC_ALLOC = 7,
    CHT_SVC_LOCK = 9,
    CHT_SVC_UNLOCK = 10,
    CHT_SVC_FREE = 12,
    CHT_SVC_ABORT_CHECK = 13,
};

// The host service functions, each called with the host value first.
typedef intptr_t (*ChtSvcOpenFn)(uintptr_t host);                                             // 1, 2: stream token
typedef int32_t (*ChtSvcReadFn)(uintptr_t host, intptr_t token, void *buffer, int32_t count); // 3
typedef int32_t (*ChtSvcWriteFn)(uintptr_t host, intptr_t token, const void *buffer, int32_t count); // 4
typedef int32_t (*ChtSvcSeekFn)(uintptr_t host, intptr_t token, int32_t offset, int32_t origin);     // 5
typedef void (*ChtSvcCloseFn)(uintptr_t host, intptr_t token);                                       // 6
typedef uintptr_t (*ChtSvcAllocFn)(uintptr_t host, uint32_t bytes);                                  // 7: handle
typedef void *(*ChtSvcLockFn)(uintptr_t host, uintptr_t handle);                                     // 9
typedef void (*ChtSvcUnlockFn)(uintptr_t host, uintptr_t handle, int32_t keep);                      // 10
typedef void (*ChtSvcFreeFn)(uintptr_t host, uintptr_t handle);                                      // 12
typedef int32_t (*ChtSvcAbortFn)(uintptr_t host);                                                    // 13
// The output array's element: one function pointer of the types above.
typedef void (*ChtHostServiceFn)(void);

// Interface tags (request 65511): four characters as a 32-bit little-endian
// word; the list ends with 0. The host writes an interface pointer per tag or
// leaves the slot null.
constexpr uint32_t ChtTag(const char (&c)[5]) {
    return uint32_t(uint8_t(c[0])) | uint32_t(uint8_t(c[1])) << 8 | uint32_t(uint8_t(c[2])) << 16 |
           uint32_t(uint8_t(c[3])) << 24;
}
constexpr uint32_t CHT_TAG_MEM = ChtTag("MEM ");
constexpr uint32_t CHT_TAG_INFO = ChtTag("INFO");

// The palette service ("INFO"): an object whose first word points to a table
// of entries {function, adjustment added to the object's address}; slot 4 is
// the request entry.
struct ChtInterfaceEntry {
    void (*proc)(void);
    intptr_t adjust;
};
struct ChtInterface {
    const ChtInterfaceEntry *table;
};
constexpr int CHT_PALETTE_SLOT_QUERY = 1;
constexpr int CHT_PALETTE_SLOT_ADDREF = 2;
constexpr int CHT_PALETTE_SLOT_RELEASE = 3;
constexpr int CHT_PALETTE_SLOT_REQUEST = 4;
typedef int32_t (*ChtPaletteQueryFn)(ChtInterface *self, const void *iid, void **out);
typedef int32_t (*ChtPaletteRefFn)(ChtInterface *self);
typedef intptr_t (*ChtPaletteRequestFn)(ChtInterface *self, int32_t code, intptr_t argument);

// ---- Results and records ---------------------------------------------------------

enum ChtLibResult : int32_t {
    CHT_LIB_OK = 0,
    CHT_LIB_NO_INSTANCE_DESTROY = 1, // LibDestroy without an instance
    CHT_LIB_WRONG_STATE = 2,         // not activated / opened, or a null record
    CHT_LIB_NO_INSTANCE = 4,
    CHT_LIB_CANNOT_READ = 8,
    CHT_LIB_CANNOT_WRITE = 9,
    CHT_LIB_NO_RESOURCE = 12, // style pool, drawing context, host streams
    CHT_LIB_UNKNOWN_REQUEST = 14,
    CHT_LIB_CANCELLED = 15, // the chart-type dialog was cancelled
};

// Activation modes.
constexpr int32_t CHT_ACTIVATE_NEW = 0;
constexpr int32_t CHT_ACTIVATE_STORED = 1;
constexpr int32_t CHT_ACTIVATE_FROM_DATA = 2;

// Record states the engine writes.
constexpr uint16_t CHT_STATE_UNKNOWN = 1;
constexpr uint16_t CHT_STATE_DONE = 2;
constexpr uint16_t CHT_STATE_NO_BUFFER = 6;
constexpr uint16_t CHT_STATE_TOO_SMALL = 7;

// A property request: id 0 ends a list. value is an integer or a buffer.
struct ChtPropertyRecord {
    uint16_t id;
    uint16_t size; // buffer size for text values; set to the size needed
    uint16_t state;
    uint16_t reserved;
    intptr_t value;
};

// The selection help record (property 0xAE00): the language library that
// holds the help texts, each with a valid word (1), the selection's help
// text and a second text shown with it (0 for none).
struct ChtSelectionHelp {
    uintptr_t module;
    uint16_t valid;
    uint16_t string_id;
    uintptr_t second_module;
    uint16_t second_valid;
    uint16_t second_id;
};

struct ChtParamPropertyRecord {
    uint16_t id;
    uint16_t size;
    uint16_t state;
    uint16_t reserved;
    intptr_t value;
    int32_t parameter;  // the sub-request
    int32_t parameter2; // a packed index
};

// The host's device record: the output device context, a reference context
// for fonts (0 none), then 28 bytes of device description.
constexpr int CHT_DEVICE_DESCRIPTION_BYTES = 28;
struct ChtDeviceInfo {
    uint32_t reserved;
    uint32_t output_dc;    // HDC value
    uint32_t reference_dc; // HDC value, 0 = none
    uint32_t words[3];
    uint8_t description[CHT_DEVICE_DESCRIPTION_BYTES];
};

struct ChtRect32 {
    int32_t left, top, right, bottom;
};

// The geometry record: object rectangle, visible part, a third rectangle
// (all -1: the host's default rectangle; all -2: lay out without drawing),
// the extent, and the horizontal and vertical resolution.
struct ChtGeometry {
    ChtRect32 object;
    ChtRect32 visible;
    ChtRect32 window;
    int32_t extent_x, extent_y;
    uint16_t resolution_x, resolution_y;
};

// The window message record of LibMessage.
struct ChtMessageRecord {
    uint32_t hwnd;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};

// A chart stream: read, write and seek functions over a host handle.
struct ChtStream {
    int32_t (*read)(intptr_t user, intptr_t handle, void *buffer, int32_t count);
    int32_t (*write)(intptr_t user, intptr_t handle, const void *buffer, int32_t count);
    int32_t (*seek)(intptr_t user, intptr_t handle, int32_t offset, int32_t origin);
    intptr_t user;
    intptr_t handle;
};

// ---- General-purpose requests ------------------------------------------------------

// LibGenPurpose request codes (the type-information requests 1000-1003:
// zvcher22/chart_typeinfo.h).
enum ChtGenPurposeCode : int32_t {
    CHT_GP_SELECTION_IS_CHART = 1,
    CHT_GP_WRITE_NATIVE = 2,
    CHT_GP_ANNOUNCE_NATIVE = 3,
    CHT_GP_RENDER_FORMAT = 4,
    CHT_GP_SELECTION_IS_CHART_TOO = 6,
    CHT_GP_NO_ANSWER = 9,
    CHT_GP_REFUSED = 10,
    CHT_GP_TRANSFER_FORMAT = 14,
    CHT_GP_TRANSFER_TO_GLOBAL = 15,
    // Whether the clipboard's data can be pasted (result), and the paste:
    // A the clipboard object, B the flags (chart/host/paste_data.h).
    CHT_GP_CAN_PASTE = 17,
    CHT_GP_PASTE = 18,
    CHT_GP_COMMANDS_MENU = 19,
    CHT_GP_OWN_TRANSFER_FORMAT = 25,
    CHT_GP_DESTROY_MENU = 27,
    CHT_GP_MENU_NAME = 28,
    CHT_GP_MENU_NAME_ID = 29,
    CHT_GP_TEXT_REQUEST = 40,
    // The script requests 1004-1009.
    CHT_GP_SCRIPT_REQUEST = 1004,
    CHT_GP_SCRIPT_HAS_GROUP = 1005,
    CHT_GP_SCRIPT_CLASS_NAME = 1006,
    CHT_GP_SCRIPT_DESCRIBE = 1007,
    CHT_GP_SCRIPT_NOTHING = 1008,
    CHT_GP_SCRIPT_ZERO_OUT = 1009,
    CHT_GP_CHART_FONT = 1011,
    CHT_GP_USED_COLOURS = 2000,
    CHT_GP_STYLE_OPTIONS = 2001, // the chart's style options applied again
    // The chart's external links, by data item (A).
    CHT_GP_LINK_STATE = 2002,
    CHT_GP_UPDATE_LINKS = 2003,
    CHT_GP_DEACTIVATE_LINK = 2004,
    CHT_GP_OPEN_LINK_SERVER = 2005,
};
// LibClassGenPurpose request codes.
enum ChtClassGenPurposeCode : int32_t {
    CHT_CLASS_GP_TEXT_REQUEST = 40,
    CHT_CLASS_GP_FORMAT_REQUEST = 41,
    CHT_CLASS_GP_FREE_UNDO = 2006,
};

// The chart's data format number, the result of LibGenPurpose 2 and 3.
constexpr intptr_t CHT_CHART_FORMAT_NUMBER = 10;

// A transfer format (LibGenPurpose 14, 15 and 25): LibGenPurpose 14 hands out
// the engine's own, naming its native format as content on global memory.
constexpr uint32_t CHT_ASPECT_CONTENT = 1;
constexpr uint32_t CHT_MEDIUM_GLOBAL = 1;
struct ChtTransferFormat {
    uint16_t format;     // a clipboard format id
    void *target_device; // null: no target device
    uint32_t aspect;
    int32_t index; // -1: all of it
    uint32_t medium;
};

// The storage medium LibGenPurpose 15 fills: the kind (CHT_MEDIUM_GLOBAL)
// and the global memory block (an HGLOBAL value) holding the saved chart,
// which the caller frees.
struct ChtStorageMedium {
    uint32_t kind;
    uint32_t global;
};

// A LibGenPurpose request the engine does not handle itself goes to the host
// (request 65457, a = this block; the host's answer is the entry's status).
struct ChtGenPurposeBlock {
    intptr_t code;
    intptr_t args[5];
    intptr_t *result;
};

// ---- The entries -------------------------------------------------------------------

// Required entries.
KST_API uintptr_t LibCreate(uintptr_t reserved, uintptr_t host, ChtHostCallback callback);
KST_API int32_t LibDestroy(ChtInstance *instance);
KST_API int32_t LibActivate(ChtInstance *instance, int32_t mode);
KST_API int32_t LibSize(ChtInstance *instance, uint32_t dc, ChtRect32 *rect, int32_t extent[2]);
KST_API int32_t LibPaint(ChtInstance *instance, const ChtDeviceInfo *device, const ChtGeometry *geometry, int32_t kind);
KST_API int32_t LibDuplicate(ChtInstance *instance, intptr_t *out, int32_t mode);
KST_API int32_t LibOpen(ChtInstance *instance, const uint32_t windows[2], const ChtDeviceInfo *device,
                        const ChtGeometry *geometry, int32_t mode);
KST_API int32_t LibTerminate(ChtInstance *instance);
KST_API int32_t LibProperty(ChtInstance *instance, ChtPropertyRecord *list);
KST_API int32_t LibPropertySet(ChtInstance *instance, ChtPropertyRecord *record);
KST_API int32_t LibMessage(ChtInstance *instance, const ChtMessageRecord *message, const ChtDeviceInfo *device,
                           const ChtGeometry *geometry);
KST_API int32_t LibClose(ChtInstance *instance, const uint32_t *close_record, const ChtDeviceInfo *device,
                         intptr_t reserved);

// Optional entries.
KST_API int32_t LibFullSize(void);
KST_API int32_t LibGenPurpose(ChtInstance *instance, void *record1, void *record2, void *record3, int32_t code,
                              intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t *result);
KST_API int32_t LibClassGenPurpose(int32_t code, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5);
KST_API int32_t LibData(ChtInstance *instance, const void *change, int32_t kind);
KST_API int32_t LibUndo(ChtInstance *instance, void *undo);
KST_API int32_t LibFreeUndo(ChtInstance *instance, void *undo);
KST_API int32_t LibPropertyType(ChtInstance *instance, ChtPropertyRecord *list);
KST_API int32_t LibPropertyOptions(ChtInstance *instance, void *request);
KST_API int32_t LibParamProperty(ChtInstance *instance, ChtParamPropertyRecord *list);
KST_API int32_t LibParamPropertySet(ChtInstance *instance, ChtParamPropertyRecord *list);

// For the host's component framework: the host value given to LibCreate.
KST_API int32_t LibGetAFIDInstance(ChtInstance *instance, uintptr_t *out);

// The entries' types, for binding by name.
typedef uintptr_t (*LibCreateFn)(uintptr_t, uintptr_t, ChtHostCallback);
typedef int32_t (*LibDestroyFn)(ChtInstance *);
typedef int32_t (*LibActivateFn)(ChtInstance *, int32_t);
typedef int32_t (*LibSizeFn)(ChtInstance *, uint32_t, ChtRect32 *, int32_t *);
typedef int32_t (*LibPaintFn)(ChtInstance *, const ChtDeviceInfo *, const ChtGeometry *, int32_t);
typedef int32_t (*LibDuplicateFn)(ChtInstance *, intptr_t *, int32_t);
typedef int32_t (*LibOpenFn)(ChtInstance *, const uint32_t *, const ChtDeviceInfo *, const ChtGeometry *, int32_t);
typedef int32_t (*LibTerminateFn)(ChtInstance *);
typedef int32_t (*LibPropertyFn)(ChtInstance *, ChtPropertyRecord *);
typedef int32_t (*LibPropertySetFn)(ChtInstance *, ChtPropertyRecord *);
typedef int32_t (*LibMessageFn)(ChtInstance *, const ChtMessageRecord *, const ChtDeviceInfo *, const ChtGeometry *);
typedef int32_t (*LibCloseFn)(ChtInstance *, const uint32_t *, const ChtDeviceInfo *, intptr_t);
typedef int32_t (*LibFullSizeFn)(void);
typedef int32_t (*LibGenPurposeFn)(ChtInstance *, void *, void *, void *, int32_t, intptr_t, intptr_t, intptr_t,
                                   intptr_t, intptr_t, intptr_t *);
typedef int32_t (*LibClassGenPurposeFn)(int32_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
typedef int32_t (*LibDataFn)(ChtInstance *, const void *, int32_t);
typedef int32_t (*LibUndoFn)(ChtInstance *, void *);
typedef int32_t (*LibFreeUndoFn)(ChtInstance *, void *);
typedef int32_t (*LibPropertyTypeFn)(ChtInstance *, ChtPropertyRecord *);
typedef int32_t (*LibPropertyOptionsFn)(ChtInstance *, void *);
typedef int32_t (*LibParamPropertyFn)(ChtInstance *, ChtParamPropertyRecord *);
typedef int32_t (*LibParamPropertySetFn)(ChtInstance *, ChtParamPropertyRecord *);
typedef int32_t (*LibGetAFIDInstanceFn)(ChtInstance *, uintptr_t *);
