// Text of a code-page 437 or 850 table that code page 1252 can only show:
// its stored bytes, carried from where the text was read to where it is
// written again.
//
// A table byte without a counterpart in 1252 reads as its nearest form (a
// box-drawing vertical line as '|', a dotless i as 'i'). A record written
// back over itself keeps the stored bytes of its unchanged values (see
// EncodeRecord), and a memo its own; but a copy is new: a duplicate, a
// record read and inserted again, an append from another table of the
// same code page, a memo written for the copy. Its text reaches the driver
// as 1252 text, often through the host's own copies of field texts. So the
// driver remembers, for each code page, the records and memos it read that
// hold such a character: every value of the record by its field's name,
// and the stored bytes of its text; a record changed is remembered as it
// now stands, so a copy of it with the changed value finds its text too. A record written is a copy of a record
// read when every value that both have (by field name, memos aside) is
// the same; a text value of a copy is written with the stored bytes of the
// newest record read it copies. "+-+" read from two frames, one drawn in
// single and one in double lines, is copied with the frame of the record
// copied, and the same text typed into a record that copies none, or read
// from a record that held it in plain characters, stays as it is. A memo
// written with exactly the text of a memo read takes its stored bytes.
//
// The memory keeps what was read most recently: a generation holds at most
// kCarriedEntries reads and kCarriedBytes bytes, and two generations are
// kept; a read longer than a quarter of kCarriedBytes is not remembered.
// Text not remembered is written in the table's page as any new text is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dbf_file.h"

namespace dbx {

constexpr size_t kCarriedEntries = 8192;
constexpr size_t kCarriedBytes = 8u << 20;

// One value of a record read or written, by its field's name: kind is the
// field's type letter ('C' text, 'N' number, 'D' date, 'L' logical; a memo
// is a read of its own, kind 'M' and no name), value its comparable form
// (text as read, without trailing blanks; the other kinds' record-buffer
// bytes; empty when absent). stored: a text read's stored bytes (as many as
// the text has), else null.
struct FieldValue {
    std::string_view name;
    char kind;
    std::string_view value;
    const uint8_t *stored = nullptr;
};

// Remembers a record (its fields but memos) or a memo read from a table of
// cp's page, when one of its texts holds a byte 1252 only shows.
void NoteRead(const CodePageMap &cp, const std::vector<FieldValue> &read);

// Whether anything was remembered (a cheap test before a record written is
// described for FindCopiedText).
bool AnyReadNoted();

// The stored bytes (text.size() of them, into out) that the text value of
// field `name` of a record written takes: those of the newest record read
// that the record copies and that held the text there. record: the values
// of the record written (empty for a memo). False when none is remembered.
bool FindCopiedText(const CodePageMap &cp, std::string_view name, std::string_view text,
                    const std::vector<FieldValue> &record, uint8_t *out);

} // namespace dbx
