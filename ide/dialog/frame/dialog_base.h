// The base of the editor's modal dialogs: binds a dialog object to the
// dialog library of ZVUIR21 (loaded from the editor's directory, its entry
// ZvuiDialogEntry bound by name), which takes the dialog's template window,
// gives its title and size, and reports the window's events back to the
// object's operations.
#pragma once

#include <cstdint>
#include <string>

#include "outside/zvuir21/dialogs.h"
#include "platform/base/types.h"

namespace zsdo {

// Control ids shared by the editor's dialogs.
enum : uint32_t {
    kDialogOk = 7910,
    kDialogHelp = 7912,
};

class ZSEditorDialogBase {
  public:
    // module: the resource module holding the template (its directory also
    // holds the library).
    ZSEditorDialogBase(HMODULE module, uint32_t dialogId, intptr_t value, const char *name);
    virtual ~ZSEditorDialogBase();
    ZSEditorDialogBase(const ZSEditorDialogBase &) = delete;
    ZSEditorDialogBase &operator=(const ZSEditorDialogBase &) = delete;

    // The operations by slot, with the base's behaviour.
    virtual int32_t controlNotified(const zvuir21::DialogControl &) { return 1; }  // 0
    virtual int32_t selectionChanged(const zvuir21::DialogControl &) { return 1; } // 1
    virtual int32_t controlSetUp(const zvuir21::DialogControl &) { return 0; }     // 2
    virtual int32_t slot3() { return 0; }                                          // 3
    virtual void slot4() {}                                                        // 4
    virtual int32_t command(uint32_t) { return 0; }                                // 5
    virtual int32_t setUp(HWND window) { return showInWindow(window, nullptr); }   // 6
    virtual int32_t slot7() { return 1; }                                          // 7
    virtual int32_t slot8() { return 1; }                                          // 8
    virtual void close();                                                          // 9
    virtual void end();                                                            // 10

    // Binds the window and sizes and centres it: 1, or 0.
    int32_t showInWindow(HWND window, const char *title);
    bool created() const { return created_; }
    HWND window() const { return window_; }
    uint32_t dialogId() const { return dialog_id_; }
    HMODULE module() const { return module_; }

    // The library's callback.
    static intptr_t Callback(void *object, int32_t code, intptr_t parameter);

  private:
    intptr_t Request(uint32_t request, intptr_t argument);
    bool created_ = false;
    bool may_show_ = false;
    HMODULE library_{};
    ZvuiDialogEntryFn entry_ = nullptr;
    HWND window_{};
    HMODULE module_;
    uint32_t dialog_id_;
    intptr_t library_dialog_ = 0;
};

} // namespace zsdo
