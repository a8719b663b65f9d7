// The description and style resources of the assistants, read in place
// through a cursor that never leaves the resource's bytes.
//
// A description holds one variant per layout: a 30-byte name, the reference
// rectangle at 30 (four 32-bit values: the space of the zone rectangles),
// the flag word at 46 and from 48 the part records, 22 bytes each (the page
// kind, which is also the part kind; the zone rectangle; a reserved word;
// the part value), ended by a 16-bit 0. Kinds whose variants differ (the
// worksheet's have no flag word) override the layout operations.
//
// A style resource holds one variant per style: a 30-byte name, 35 signed
// 16-bit style values at 30, and from 100 one entry per layout (a 16-bit
// value, the 16-bit id of the layout's sample bitmap; 0 = none) ended by a
// 16-bit 0.
//
// In both, a variant whose first byte is 0, or the end of the bytes, ends
// the list. A variant that runs past the end of the bytes ends there too:
// walking on from it reaches the end, and its readers answer nothing
// (empty name, zero rectangle, no records) instead of reading beyond.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kestrane/shell/resources.h"
#include "platform/base/types.h"

constexpr size_t kAssistNameSize = 30;
constexpr size_t kAssistRecordSize = 22;
constexpr int kStyleValueCount = 35;

// One part record of a description variant.
struct AssistRecord {
    uint16_t kind; // page kind = part kind; never 0
    RECT zone;     // in the variant's reference space
    int16_t value; // the part value
};

// The common reader of both kinds of resource: the bytes and the cursor.
class AAssistantVariants : public ARCData {
  public:
    AAssistantVariants() = default;
    ~AAssistantVariants() override = default;

    // Finds (id, type) in the language module and rewinds; throws the
    // framework's resource exception when it is absent.
    void Open(int32_t id, int32_t type);
    // Reads bytes the caller keeps alive instead (tests, the fuzz target).
    void SetBytes(const uint8_t *data, size_t size);

    void Rewind() { cursor_ = 0; }
    // Moves n variants on, stopping at the end.
    void Advance(int n);
    // At the end: no bytes left or a first byte 0.
    bool IsEnd() const;
    std::string GetName() const;
    size_t Cursor() const { return cursor_; }

  protected:
    // The size of the variant at offset; 0 when it runs past the end.
    virtual size_t VariantSize(size_t offset) const = 0;
    const uint8_t *Bytes() const { return bytes_; }
    size_t Length() const { return length_; }
    // The variant's bytes from offset at the cursor, when count of them lie
    // inside the data; null otherwise.
    const uint8_t *At(size_t offset, size_t count) const;

  private:
    const uint8_t *bytes_ = nullptr;
    size_t length_ = 0;
    size_t cursor_ = 0;
};

// A kind's description of its layouts.
class AAssistantDescRes : public AAssistantVariants {
  public:
    // Bits 0-1 of the flag word; bit 2 as 4 or 0; bit 3 as 1 or 0.
    virtual int32_t GetFlagValue() const;
    virtual int32_t GetFlagBit2() const;
    virtual int32_t GetFlagBit3() const;
    virtual RECT GetReferenceRect() const;
    // The first hook (a value the kinds give their controllers; 0 here)
    // and the second (whether a layout is offered; always here).
    virtual int32_t GetOption() const { return 0; }
    virtual bool IsOffered() const { return true; }
    // Record n (from 0) of the current variant; false after its last.
    bool GetRecord(int n, AssistRecord *out) const;

  protected:
    // Where the records of a variant start.
    virtual size_t RecordsOffset() const { return 48; }
    size_t VariantSize(size_t offset) const override;
};

// A kind's styles.
class AAssistantStyleRes : public AAssistantVariants {
  public:
    // Style value n (0-34) of the current style, sign-extended; 0 outside.
    int32_t GetStyleValue(int n) const;
    // Entry i of the per-layout list: its value and its sample bitmap id
    // (0 when the list is shorter).
    int32_t GetLayoutValue(int i) const;
    int32_t GetSampleBitmap(int i) const;

  protected:
    size_t VariantSize(size_t offset) const override;

  private:
    const uint8_t *LayoutEntry(int i) const;
};
