// The address layouts of the mailing-label, envelope and letter assistants
// (AMailAssistantRes) and the fields the user placed into their slots.
//
// A layout record: a 30-byte zero-terminated name; at 30 the 16-bit id of
// its picture; at 32 a signed 16-bit layout value; a reserved word; at 36
// the 32-bit number n of slot entries; from 40 the n entries of 26 bytes:
// the signed 16-bit slot index (0-12), a reserved word, the signed 16-bit
// line of the address block, a reserved word, the 16-bit flags (bits 0-3
// the index of the text after the field, bits 4-7 of the text before,
// 0x100 and 0x200 whether either is there) and the slot's rectangle (four
// 32-bit values in a 1000 x 1000 space over the page's slot area). A record
// whose name is empty ends the list.
//
// The texts before and after fields are tables of 16-byte zero-terminated
// entries (resources 26493 and 26494 of type 10).
//
// Everything is read inside the bytes: a record that runs past the end of
// the data, or whose name does not end inside it, ends the list; an entry
// whose slot index lies outside 0-12 holds no field and takes none; a
// separator index outside its table gives no text.
//
// The slots belong to the object, not to a layout: a field placed into
// slot 3 shows in every layout that has an entry for slot 3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

typedef uint32_t FieldID;

constexpr int kAddressSlotCount = 13;
constexpr size_t kAddressRecordHead = 40, kAddressEntrySize = 26;
constexpr size_t kSeparatorSize = 16;
// The extent of the space the entries' rectangles are given in.
constexpr int32_t kAddressSlotSpace = 1000;
// Entry flags.
enum : uint16_t { kAddressTextAfter = 0x100, kAddressTextBefore = 0x200 };

class AMailAssistantRes {
  public:
    // Loads both separator tables of the language module (none when they
    // are missing).
    AMailAssistantRes();
    AMailAssistantRes(const AMailAssistantRes &other);
    // Copies the layouts and separator tables; the slots and the cursor
    // stay as they are.
    AMailAssistantRes &Assign(const AMailAssistantRes &other);
    AMailAssistantRes &operator=(const AMailAssistantRes &other) { return Assign(other); }

    // Loads the layouts (id, type) of the language module; throws the
    // framework's resource exception when they are missing.
    void Open(int32_t id, int32_t type);
    // Reads bytes the caller keeps instead (tests, the fuzz target).
    void SetBytes(const uint8_t *data, size_t size);
    void SetSeparators(const std::string &before, const std::string &after);

    const uint8_t *GetData() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    // Moves the current record n records on (n of 0 or less stays); it
    // stops at the end of the list.
    void Advance(int32_t n);
    // The first record becomes the current one.
    void Reset();
    // No current record: the list has ended.
    bool AtEnd() const { return !Valid(); }
    std::string GetName() const;
    int32_t GetEntryCount() const;
    int32_t GetLayoutWord() const;
    uint16_t GetPicture() const;
    int32_t GetEntryLine(int32_t i) const;
    // The text before (after) the field of entry i; false when the entry
    // has none.
    bool GetTextBefore(int32_t i, std::string *text) const;
    bool GetTextAfter(int32_t i, std::string *text) const;
    RECT GetEntryRect(int32_t i) const;
    // The slot index of entry i (-1 without the entry).
    int32_t GetEntrySlot(int32_t i) const;

    void ResetFieldCursor() { cursor_ = 0; }
    // The next entry from the cursor on, cyclically, whose slot holds a
    // field, at most one round: its field (entry in *i), 0 when none does.
    FieldID NextAssignedField(int32_t *i);
    int32_t CountAssignedFields() const;
    void SetSlotField(int32_t i, FieldID field);
    FieldID GetSlotField(int32_t i) const;
    // The field of slot index (0-12) directly; 0 outside.
    FieldID SlotField(int32_t slot) const;

  private:
    // The current record holds its head, its name's end and all its
    // entries inside the bytes.
    bool Valid() const;
    size_t RecordSize(size_t offset) const;
    const uint8_t *Entry(int32_t i) const;
    uint16_t EntryFlags(int32_t i) const;
    static bool Separator(const std::string &table, int index, std::string *text);

    std::vector<uint8_t> bytes_;
    size_t current_ = 0;
    int32_t cursor_ = 0;
    FieldID slots_[kAddressSlotCount] = {};
    std::string before_, after_;
};
