// ZVUIR21's dialog library: binds a dialog object of a client to a dialog
// window that the platform's dialog manager made from a template, answers
// the dialog's title and size, and reports what happens in the window to
// the client's callback. Its one entry, ZvuiDialogEntry (request,
// argument), is bound by name; the records below are the library's own and
// cross the module boundary in memory (native widths).
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

namespace zvuir21 {

// Requests.
enum : uint32_t {
    kDialogEnd = 4,       // argument: the library dialog; it goes
    kDialogTemplate = 15, // argument: a DialogTemplateRecord; 1 or 0
    kDialogAttach = 16,   // argument: a DialogAttachRecord; 1 or 0
    kDialogClosing = 17,  // argument: the library dialog; 1
    kDialogQuery = 18,    // argument: a DialogQueryRecord; the value asked
    kDialogCreate = 22,   // argument: a DialogCreateRecord; 0 on success
    kDialogAttribute = 33,
};

// Callback codes (the client's callback: object, code, parameter).
enum : int32_t {
    kDialogCbClose = 1,   // the window is asked to close
    kDialogCbControl = 5, // parameter: a DialogControl (set-up or a notification)
    kDialogCbSelect = 6,  // parameter: a DialogControl whose list selection changed
    kDialogCbCommand = 9, // parameter: the command id (a push button, or Help)
};

using DialogCallback = intptr_t (*)(void *object, int32_t code, intptr_t parameter);

// What a callback's control parameter answers.
class DialogControl {
  public:
    virtual int32_t isSettingUp() const = 0;
    virtual uint32_t id() const = 0;
    virtual HWND window() const = 0;
    // The platform's notification code (0 while setting up).
    virtual uint32_t notification() const = 0;

  protected:
    ~DialogControl() = default;
};

struct DialogCreateRecord {
    void *object = nullptr;
    DialogCallback callback = nullptr;
    intptr_t value = 0;
    uint32_t flags = 1;
    const char *name = nullptr;
    intptr_t dialog = 0; // written by the library
};

struct DialogTemplateRecord {
    intptr_t dialog = 0;
    uint32_t templateId = 0;
    HMODULE module{};
    HMODULE module2{};
    DialogCallback callback = nullptr;
    int32_t kind = 5;
    int32_t flags = 1;
};

struct DialogAttachRecord {
    intptr_t dialog = 0;
    HWND window{};
    void *object = nullptr;
    int32_t flags = 1;
};

// what: 2 the width, 3 the client height (pixels), 4 the title (into the
// buffer, at most size - 1 characters).
struct DialogQueryRecord {
    intptr_t dialog = 0;
    int32_t what = 0;
    char *buffer = nullptr;
    int32_t size = 0;
};

} // namespace zvuir21

KST_API intptr_t ZvuiDialogEntry(uint32_t request, intptr_t argument);
typedef intptr_t (*ZvuiDialogEntryFn)(uint32_t request, intptr_t argument);
