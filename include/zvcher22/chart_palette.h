// ZVCHER22: what passes between the chart engine and the properties palette.
//
// The engine sends its requests through the "INFO" interface's request entry
// (slot 4, chart_component.h); a chart registers itself with request 22 and
// the record below, and the palette then calls the client callback with the
// link handle of the registration and its own requests.
//
// Records that once held 32-bit pointers hold pointer-wide words here.
#pragma once

#include <cstdint>

// Requests the engine sends the palette.
constexpr int32_t CHT_PALETTE_SHOW = 1;       // 0
constexpr int32_t CHT_PALETTE_REFRESH = 2;    // 0 or a property id
constexpr int32_t CHT_PALETTE_HIDE = 3;       // 0
constexpr int32_t CHT_PALETTE_UNREGISTER = 4; // 0
constexpr int32_t CHT_PALETTE_REGISTER = 22;  // the ChtPaletteClient; answer: the registration id
constexpr int32_t CHT_PALETTE_CHANGED = 27;   // the property id
// The page of the set-default dialog: opened (ChtPalettePageOpen; answer 0
// when it cannot be), made active (ChtPalettePageActivate), released (the
// link block's handle) and asked about (ChtPalettePageInfo; the answer is the
// width or height asked for).
constexpr int32_t CHT_PALETTE_OPEN_PAGE = 15;
constexpr int32_t CHT_PALETTE_ACTIVATE_PAGE = 16;
constexpr int32_t CHT_PALETTE_RELEASE_PAGE = 17;
constexpr int32_t CHT_PALETTE_PAGE_INFO = 18;

// Requests the palette sends the client callback.
constexpr int32_t CHT_PALETTE_CB_END = 0;        // the link is given up; its block is freed
constexpr int32_t CHT_PALETTE_CB_CLOSED = 1;     // the palette closed
constexpr int32_t CHT_PALETTE_CB_HELP_FILE = 3;  // a 128-byte text buffer
constexpr int32_t CHT_PALETTE_CB_HELP = 4;       // a help id
constexpr int32_t CHT_PALETTE_CB_GET = 5;        // a ChtPaletteProperty
constexpr int32_t CHT_PALETTE_CB_SET = 6;        // a ChtPaletteProperty
constexpr int32_t CHT_PALETTE_CB_PAGES = 7;      // a page record
constexpr int32_t CHT_PALETTE_CB_RESET = 8;      // a ChtPaletteProperty
constexpr int32_t CHT_PALETTE_CB_SET_OBJECT = 9; // a ChtPaletteObjectProperty
constexpr uint32_t CHT_PALETTE_HELP_FILE_CHARS = 127;

// The client callback: (link handle, request, argument) -> 1 or 0.
typedef int32_t (*ChtPaletteCallbackFn)(uintptr_t link, int32_t request, intptr_t argument);

// The registration record of request 22: the link handle (a global-memory
// handle the palette passes back with every callback), the host value, the
// callback, the text "**" and 1.
struct ChtPaletteClient {
    uintptr_t link;
    uintptr_t host_value;
    ChtPaletteCallbackFn callback;
    const char *name;
    int32_t one;
};

// The default-chart page the set-default dialog hosts, and the items a
// page is asked about.
constexpr int32_t CHT_PALETTE_DEFAULT_CHART_PAGE = 2001;
constexpr int32_t CHT_PALETTE_PAGE_WIDTH = 2;
constexpr int32_t CHT_PALETTE_PAGE_HEIGHT = 3;
constexpr int32_t CHT_PALETTE_PAGE_CAPTION = 4; // UTF-16 into 128 bytes
constexpr uint32_t CHT_PALETTE_PAGE_CAPTION_BYTES = 128;

// Request 15: the page, the libraries of its resources and strings, the
// dialog it is shown in, the link block the palette passes back to the
// callback, the kind 5 and 1.
struct ChtPalettePageOpen {
    int32_t page;
    uintptr_t resources;
    uintptr_t strings;
    uintptr_t dialog;
    uintptr_t link;
    ChtPaletteCallbackFn callback;
    int32_t kind;
    int32_t one;
};
struct ChtPalettePageActivate {
    uintptr_t link;
    int32_t active;
};
struct ChtPalettePageInfo {
    uintptr_t link;
    int32_t item;
    void *buffer;
};

// A property as the palette reads and sets it: the id; the state the
// palette gives and the engine writes back (2 done, 1 not applicable, 7 the
// buffer too small: size is then the size needed); the buffer and its size
// for texts and lists; the value (a number, or the buffer for texts).
struct ChtPaletteProperty {
    uint16_t id;
    uint16_t state;
    uint32_t size;
    void *buffer;
    intptr_t value;
};
constexpr intptr_t CHT_PALETTE_RESET_VALUE = 255;

// A property set on the object it names (request 9): kind 3, the object's
// type, index and item, and the property.
constexpr uint16_t CHT_PALETTE_OBJECT_KIND = 3;
struct ChtPaletteObjectProperty {
    uint16_t kind;
    uint16_t type;
    uint16_t index;
    uint16_t item;
    uint16_t id;
    intptr_t value;
};

// The option lists of the font size (1281) and face name (1282) properties:
// a head, then per entry the UTF-16 text with its terminator, a 32-bit value
// and 16 zero bytes.
constexpr uint16_t CHT_PALETTE_FONT_SIZES = 1281;
constexpr uint16_t CHT_PALETTE_FONT_NAMES = 1282;
struct ChtPaletteListHead {
    uint32_t zero[2];
    uint32_t count;
    uint32_t one;
    uint8_t reserved[16];
    uint32_t count_again;
};
static_assert(sizeof(ChtPaletteListHead) == 36, "the list head is 36 bytes");
constexpr uint32_t CHT_PALETTE_ENTRY_TAIL = 20; // the value and 16 zero bytes
