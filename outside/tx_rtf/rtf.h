// The RTF filter's two conversions between RTF 1.x and the text control's
// native pieces (txnative.h): reading RTF bytes into one piece, and writing
// the pieces of a clipboard block as one RTF document. Both are plain
// functions over memory; tx_rtf.cpp wraps them in the filter entries.
//
// What is read: groups; text in code page 1252 with \'hh, \uN (mapped to
// 1252, '?' when it has no place there) and its \ucN fallback skipped;
// \fonttbl and \colortbl; \plain \b \i \ul \ulnone \strike \v (hidden text,
// which the control cannot hold, is left out) \fs \f \cf \up \dn \super \sub
// \nosupersub; \pard \par \line \tab \ql \qc \qr \qj \li \ri \fi \sb \sa \sl
// \slmult \tx with \tqr \tqc \tqdec; field results as text. Destinations
// marked \* and the known ones that hold no body text (\pict, \info, the
// stylesheet, field instructions, headers, footers, ...) are skipped, as is
// every control word not listed.
//
// Units: the control's horizontal measures, space before and after and
// absolute line spacing are twips, as in RTF; sizes are half points in RTF
// and twips in the font record; a baseline offset is twips in the run and
// half points in \up and \dn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "outside/tx_rtf/txnative.h"

namespace txrtf {

// The filter's status words (0 success).
constexpr uint16_t kStatusOk = 0;
constexpr uint16_t kStatusArguments = 1; // no result cell, or a handle that is not one
constexpr uint16_t kStatusRead = 2;      // the source cannot be locked or read
constexpr uint16_t kStatusNotRtf = 3;    // no "{\rtf" at the start, or groups nested too deep
constexpr uint16_t kStatusTooLong = 4;   // the text or its format section passes the control's limits
constexpr uint16_t kStatusNoMemory = 5;  // the result block cannot be made
constexpr uint16_t kStatusBadBlock = 6;  // the native block does not decode
constexpr uint16_t kStatusWrite = 7;     // the destination took fewer bytes than written

// Bounds on what the reader accepts, beyond the tokeniser's own
// (outside/rtfcore/rtf_lexer.h).
constexpr size_t kMaxText = 65534; // characters the control holds

// Reads RTF (size bytes; the document ends where its outer group closes)
// into one piece: the text (paragraph ends 10, line breaks 11, tabs 9) and
// a format section with runs, fonts, paragraph runs and formats. Always at
// least one run, so that an empty document is a valid piece. A status.
uint16_t ReadRtf(const uint8_t *data, size_t size, txnative::Piece *out);

// Writes the pieces (one after the other, as a clipboard block holds a
// chain's selection) as one RTF document. Indices that lie outside a
// section's lists fall back to the first font and the default format.
void WriteRtf(const std::vector<txnative::Piece> &pieces, std::string *out);

} // namespace txrtf
