// The window-layer value holders the disabler keeps (counted handles of
// disabled-window records) and the window disabler.
#include "ide/controls/holders.h"

#include <string>

#include "outside/zvoco30/zvoco30.h"
#include "platform/pm/window.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

// ---- Disabled windows and counted handles ------------------------------------------------

ZCDisabledWindow::~ZCDisabledWindow() {
    if (wasEnabled && window && IsWindow(window))
        EnableWindow(window, TRUE);
}

ZCCountedHandle::ZCCountedHandle(ZCDisabledWindow *record) : block_(record ? new Block{record, 1} : nullptr) {}

ZCCountedHandle::ZCCountedHandle(const ZCCountedHandle &other) : block_(other.block_) {
    if (block_)
        ++block_->count;
}

ZCCountedHandle &ZCCountedHandle::operator=(const ZCCountedHandle &other) {
    if (this != &other) {
        if (other.block_)
            ++other.block_->count;
        Release();
        block_ = other.block_;
    }
    return *this;
}

ZCCountedHandle::~ZCCountedHandle() { Release(); }

void ZCCountedHandle::Release() {
    if (block_ && --block_->count == 0) {
        delete block_->record;
        delete block_;
    }
    block_ = nullptr;
}

ZCWindowDisabler::ZCWindowDisabler(HWND exempt, HWND parent) : exempt_(exempt) {
    HWND top = parent ? parent : IDesktop::handle();
    PID self = 0;
    TID thread = 0;
    WinQueryWindowProcess(IDesktop::handle(), &self, &thread);
    HENUM e = WinBeginEnumWindows(top);
    for (HWND w = WinGetNextWindow(e); w; w = WinGetNextWindow(e)) {
        PID pid = 0;
        if (!WinQueryWindowProcess(w, &pid, &thread) || pid != self)
            continue;
        if (w == exempt)
            continue;
        auto *record = new ZCDisabledWindow;
        record->window = w;
        record->wasEnabled = IsWindowEnabled(w) != 0;
        if (record->wasEnabled)
            EnableWindow(w, FALSE);
        records_.addAsLast(ZCCountedHandle(record));
    }
    WinEndEnumWindows(e);
}

ZCWindowDisabler::~ZCWindowDisabler() {
    if (exempt_ && IsWindow(exempt_))
        SetFocus(exempt_);
    records_.removeAll();
}

// ---- Value holders -----------------------------------------------------------------------

ZCPropertyValue::ZCPropertyValue(const ZCPropertyValue &other)
    : name(other.name), value(other.hasValue ? other.value : 0), hasValue(other.hasValue), tag(other.tag) {}

ZCPropertyValue &ZCPropertyValue::operator=(const ZCPropertyValue &other) {
    name = other.name;
    hasValue = other.hasValue;
    value = other.hasValue ? other.value : 0;
    tag = other.tag;
    return *this;
}

ZCNumberText::ZCNumberText(int32_t n) : number(n), text(std::to_string(n)) {}

ZCNumberText &ZCNumberText::operator=(const ZCNumberText &other) {
    number = other.number;
    text = IString(std::to_string(other.number));
    return *this;
}

ZCControlEntry::ZCControlEntry(const ZCControlEntry &other)
    : env(SOM_CreateLocalEnvironment()), ownsEnv(true), control(other.control), kind(other.kind), value(other.value) {}

ZCControlEntry &ZCControlEntry::operator=(const ZCControlEntry &other) {
    if (this != &other) {
        Release();
        env = SOM_CreateLocalEnvironment();
        ownsEnv = true;
        control = other.control;
        kind = other.kind;
        name = IString("");
        value = other.value;
    }
    return *this;
}

ZCControlEntry::~ZCControlEntry() { Release(); }

void ZCControlEntry::Release() {
    name = IString("");
    if (env) {
        somExceptionFree(env);
        if (ownsEnv && env != somGetGlobalEnvironment())
            SOM_DestroyLocalEnvironment(env);
    }
    env = nullptr;
    ownsEnv = false;
}
