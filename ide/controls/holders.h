// The window disabler and the counted handles of its records.
#pragma once

#include <cstdint>

#include "outside/zvoco30/zvoco30.h"
#include "platform/base/api.h"
#include "platform/base/types.h"

// A window disabled by a disabler, re-enabled at its end when it was
// enabled before and is still a window.
struct KST_EXPORT ZCDisabledWindow {
    HWND window = nullptr;
    bool wasEnabled = false;
    ~ZCDisabledWindow();
};

// A counted handle of a disabled-window record: copies share the record,
// the last destruction destroys it.
class KST_EXPORT ZCCountedHandle {
  public:
    ZCCountedHandle() = default;
    explicit ZCCountedHandle(ZCDisabledWindow *record);
    ZCCountedHandle(const ZCCountedHandle &other);
    ZCCountedHandle &operator=(const ZCCountedHandle &other);
    ~ZCCountedHandle();
    ZCDisabledWindow *get() const { return block_ ? block_->record : nullptr; }
    bool operator==(const ZCCountedHandle &other) const { return block_ == other.block_; }

  private:
    struct Block {
        ZCDisabledWindow *record;
        int32_t count;
    };
    void Release();
    Block *block_ = nullptr;
};

// Disables every other enabled child window of parent (0: the desktop) that
// belongs to this process, the exempt one aside, for its own lifetime; at
// its end the exempt window gets the focus and the others come back.
class KST_EXPORT ZCWindowDisabler {
  public:
    ZCWindowDisabler(HWND exempt, HWND parent);
    ~ZCWindowDisabler();
    ZCWindowDisabler(const ZCWindowDisabler &) = delete;
    ZCWindowDisabler &operator=(const ZCWindowDisabler &) = delete;
    uint32_t disabledCount() const { return records_.numberOfElements(); }

  private:
    ISequence<ZCCountedHandle> records_{100};
    HWND exempt_;
};
