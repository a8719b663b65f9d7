// The form description resource: the design templates of new forms, walked
// by a current position that never leaves the resource's bytes.
//
// A template is a 30-byte name (a first byte 0 ends the list), the layout
// rectangle at 30 (four 32-bit values), the needs-a-link word at 46, the
// flag word at 50 and, from 52, part records of 22 bytes (a 16-bit code, an
// 18-byte layout block, a 16-bit value at 20) ended by a 16-bit 0 in place
// of the next code. The next template follows that 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kestrane/shell/resources.h"
#include "platform/base/types.h"

constexpr size_t kTemplateNameSize = 30;
constexpr size_t kTemplateHead = 52;
constexpr size_t kPartRecordSize = 22;
constexpr size_t kPartLayoutSize = 18;
enum : uint16_t {
    kTemplateArrangeMask = 0x0003,
    kTemplateSecondLayout = 0x0004,
    kTemplateDefault = 0x0008,
};

// One part record of a template.
struct TemplatePart {
    uint16_t code;
    const uint8_t *layout; // kPartLayoutSize bytes inside the resource
    int16_t value;         // the title parts' value
};

class AFormDescriptionRes : public AAssistantRes {
  public:
    AFormDescriptionRes() = default;
    // Finds and loads (id, type); throws the framework's resource exception
    // when it is absent.
    void Open(int32_t id, int32_t type);
    // Reads bytes the caller keeps alive instead (tests, the fuzz target).
    void SetBytes(const uint8_t *data, size_t size) {
        data_ = position_ = data;
        size_ = size;
        offset_ = 0;
    }

    void Reset() { offset_ = 0; }
    // Moves n templates on; throws ABoundaryException when a template runs
    // past the resource's end.
    void Advance(int n);
    // The end test: the current template's first byte is 0 (or no byte is
    // left).
    bool AtEnd() const;
    uint16_t Flags() const;
    bool IsDefault() const { return (Flags() & kTemplateDefault) != 0; }
    int32_t Arrangement() const { return Flags() & kTemplateArrangeMask; }
    bool SecondLayout() const { return (Flags() & kTemplateSecondLayout) != 0; }
    std::string Name() const;
    RECT Rect() const;
    // 1 when the template needs no link, or the join has one.
    bool IsUsable(int32_t linkCount) const;
    // Part n (from 0) of the current template; false after its last part.
    // Throws ABoundaryException when the parts run past the end.
    bool Part(int n, TemplatePart *out) const;

  private:
    // The current template's head, checked to lie inside the data.
    const uint8_t *Head() const;
    size_t offset_ = 0;
};
