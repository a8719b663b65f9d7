// Display-format evaluation: a display format is a compiled expression in
// which one operand stands for the value being formatted. The evaluation
// fills that operand with the value's type and size, runs the code over
// the value and hands back the resulting text.
//
// Evaluations run on the user-interface thread one at a time: a format
// evaluated while another evaluation runs is refused.
#pragma once

#include <cstdint>

// The value's field type (0 number, 1 text, 2 date, 3 time, 5 boolean) and
// size (for text: its maximum length).
struct FormatValueType {
    uint32_t type = 0;
    uint32_t size = 0;
};

// Result codes of the evaluation besides the expression library's own.
enum : int32_t {
    kFormatEvalBusy = -3001,      // another evaluation runs
    kFormatEvalBadFormat = -2002, // the format's code fails the code check
    kFormatEvalNotText = -3002,   // the format gives no text
};

// Runs format (a display-format record: 16-bit length, 16-bit offset of the
// value operand in the code or 0xFFFF, 32-bit currency, code) over record
// (a flag byte, bit 7 set: empty; then the value in its stored form).
// length: on entry the size of text with the terminator; on success the
// length written (a longer result is cut to fit). 0 on success; otherwise
// the code, text and length untouched.
int32_t EvaluateExpressionToText(const FormatValueType &type, const uint8_t *format, const uint8_t *record,
                                 int32_t *length, char *text);
