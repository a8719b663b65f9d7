// The window disabler and the counted handles of its records.
#pragma once

#include <cstdint>

#include "outside/zvoco30/zvoco30.h"
#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/som/som.h"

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

// A property value of the property-value tables: a copy takes the name and
// the tag, and the value only when the source has one.
struct KST_EXPORT ZCPropertyValue {
    IString name;
    uint32_t value = 0;
    bool hasValue = false;
    int32_t tag = 0;
    ZCPropertyValue() = default;
    ZCPropertyValue(const ZCPropertyValue &other);
    ZCPropertyValue &operator=(const ZCPropertyValue &other);
    bool operator==(const ZCPropertyValue &other) const { return name == other.name && tag == other.tag; }
};

// A number with its decimal text: a copy builds the text again from the
// number.
struct KST_EXPORT ZCNumberText {
    int32_t number = 0;
    IString text;
    explicit ZCNumberText(int32_t n = 0);
    ZCNumberText(const ZCNumberText &other) : ZCNumberText(other.number) {}
    ZCNumberText &operator=(const ZCNumberText &other);
    bool operator==(const ZCNumberText &other) const { return number == other.number; }
};

// An entry of the control window collection: a copy has an environment of
// its own, the same control, kind and value, and an empty name; destroying
// one clears its environment's exception and frees the environment it owns
// (never the global one).
struct KST_EXPORT ZCControlEntry {
    Environment *env = nullptr;
    bool ownsEnv = false;
    SOMObject *control = nullptr;
    int32_t kind = 0;
    IString name;
    int32_t value = 0;
    ZCControlEntry() = default;
    ZCControlEntry(const ZCControlEntry &other);
    ZCControlEntry &operator=(const ZCControlEntry &other);
    ~ZCControlEntry();
    bool operator==(const ZCControlEntry &other) const { return control == other.control && kind == other.kind; }

  private:
    void Release();
};
