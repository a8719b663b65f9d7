// ZVUIR21, the properties-palette component (a stand-in). A client binds
// one entry by ordinal, PaletteComponentEntry (command, argument), and is
// called back through the callback it registers with command 22. The
// records below cross the module boundary in memory: they use native
// widths (the stand-in is ours on both sides).
//
// The chart engine binds the same ordinal; a show without a registered
// client answers 0 there as before.
#pragma once

#include <cstdint>

#include "platform/base/api.h"

namespace zvuir21 {

// The ordinal of the component entry.
constexpr uint16_t kEntryOrdinal = 50;

// Commands of the entry.
enum : uint32_t {
    kShow = 1,          // answers the palette window, 0 when none
    kRefresh = 2,       // every row read again through the callback
    kHide = 3,          //
    kEnd = 4,           // the registered client ends
    kOwnColours = 5,    // argument: four words; word 2 gets the component's 16 colour indices
    kTakeColours = 6,   // argument: a ColourSetRecord
    kCreateControl = 7, // argument: a ControlRecord; answers the control handle, 0 on failure
    kControlWindow = 8, // argument: a control handle; answers its window
    kUpdateControl = 9, // control redrawn from its value, read through the callback
    kDetachControl = 10,
    kRemoveControl = 11,
    kRegister = 22,        // argument: a Registration; answers the palette id, -1 on failure
    kClientAttribute = 33, // argument: a ClientAttribute
};

// Callback codes.
enum : int32_t {
    kCbNone = 0,
    kCbHide = 1,
    kCbKeyboard = 2, // argument: a pointer to a 32-bit word (palette takes keys)
    kCbText = 3,     // argument: a buffer of kTextBufferSize characters
    kCbHelp = 4,     // argument: a help context, 0 for the contents
    kCbGet = 5,      // argument: a RequestObject
    kCbSet = 6,
    kCbDescribe = 7, // argument: kDescribeWords 32-bit words
    kCbFixed = 8,    // argument: a RequestObject
    kCbActiveClient = 18,
};

constexpr int32_t kTextBufferSize = 128;
constexpr int kDescribeWords = 16;
// Words of the describe record.
enum : int { kDescribeModule = 0, kDescribeModule2 = 1, kDescribeMark = 5, kDescribePanelSet = 6, kDescribePage = 10 };

// The message the component posts to its palette window (a deferred
// reading of the rows).
constexpr uint32_t kDeferredRefreshMessage = 0x401;

// The value handed back as the callback's first argument.
using Callback = intptr_t (*)(intptr_t userValue, int32_t code, intptr_t argument);

struct Registration {
    uint32_t owner; // window handle value
    Callback callback;
    intptr_t userValue;
    intptr_t reserved;
    const char *languageCode;
    int32_t clientId; // written by the component
    uint32_t flags;   // bit 2 always; bit 1 the icon-bar option
};

struct ColourSetRecord {
    uintptr_t palette;      // a palette handle value, or 0
    uintptr_t reserved;     // 0
    const int32_t *colours; // 16 colour indices
    uint32_t flags;         // bits 0 and 2
};
constexpr int kColourSetSize = 16;

struct ControlRecord {
    uint32_t owner; // window handle value
    uint32_t controlId;
    uint32_t module;
    uint32_t module2;
    uint32_t style;
    int32_t x, y, width, height;
};

struct ClientAttribute {
    int32_t clientId;
    uint8_t attribute; // 1 option on or off, 2 the client becomes active
    int32_t value;
};

// A property request as the component hands it to the callback: the client
// reads what is asked, writes its answer, and gives the completion notice
// matching the answer's status.
class RequestObject {
  public:
    virtual uint16_t ReadCode() const = 0;
    virtual uint16_t ReadSize() const = 0;
    virtual intptr_t ReadValue() const = 0;
    virtual int16_t ReadStatus() const = 0;
    virtual bool IsListRequest() const = 0;
    virtual void WriteCode(uint16_t code) = 0;
    virtual void WriteSize(uint16_t size) = 0;
    virtual void WriteValue(intptr_t value) = 0;
    virtual void WriteStatus(int16_t status) = 0;
    virtual void NotAvailable() = 0; // status 1
    virtual void Answered() = 0;     // status 2
    virtual void Mixed() = 0;        // status 4

  protected:
    ~RequestObject() = default;
};

// Properties the component asks for controls it draws in a client's window:
// colour controls (ids 32360-32369) read 2000 + slot, step controls (ids
// 32330-32334) read 2100 + slot.
constexpr uint32_t kColourControlFirstId = 32360;
constexpr uint32_t kStepControlFirstId = 32330;
constexpr uint16_t kColourProperty = 2000;
constexpr uint16_t kStepProperty = 2100;

} // namespace zvuir21

// The component entry (ordinal 50).
KST_API intptr_t PaletteComponentEntry(uint32_t command, intptr_t argument);
typedef intptr_t (*PaletteComponentEntryFn)(uint32_t command, intptr_t argument);

// The private test driver: what a user does in the palette window, by name.
// Get and set a property as a row would (status answered is returned, the
// value through *value); the row count and a row's name and shown value.
KST_API int32_t ZvuiDriverGet(uint16_t property, intptr_t *value, int32_t list);
KST_API int32_t ZvuiDriverSet(uint16_t property, intptr_t value);
KST_API int32_t ZvuiDriverRowCount();
KST_API int32_t ZvuiDriverRowText(int32_t row, char *name, int32_t nameSize, char *value, int32_t valueSize);
// The icon-bar option the client last handed over (command 33, attribute
// 1); *flags: the flags of its registration (0 unregistered).
KST_API int32_t ZvuiDriverClientOption(uint32_t *flags);
// Chooses the entry of these words in the list of the row of that name, as
// a user does (1), or 0 when the row has no such enabled list or entry.
KST_API int32_t ZvuiDriverPick(const char *name, const char *item);
