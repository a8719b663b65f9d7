// The text of a form letter (see letterparts.h).
#include "kestrane/assist/letterparts.h"

#include "kestrane/assist/mailres.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/objects/text_markers.h"
#include "zvsqry01/join.h"

namespace {

constexpr const char *kLineBreak = "\r\n";
constexpr int32_t kLetterPartsNameRoom = 256;

} // namespace

void LetterText::Text(const std::string &text) {
    if (text.empty())
        return;
    if (!pieces_.empty() && !pieces_.back().marker) {
        pieces_.back().text += text;
        return;
    }
    LetterPiece piece;
    piece.text = text;
    pieces_.push_back(piece);
}

void LetterText::Marker(FieldID field) {
    LetterPiece piece;
    piece.marker = true;
    piece.field = field;
    pieces_.push_back(piece);
}

std::string LetterText::Stored() const {
    std::string out;
    for (const LetterPiece &p : pieces_)
        out += p.marker ? StoredMarkerText(p.field, 1, 0) : p.text;
    return out;
}

std::string LetterText::Shown(AJoin *join) const {
    std::string out;
    for (const LetterPiece &p : pieces_) {
        if (!p.marker) {
            out += p.text;
            continue;
        }
        char name[kLetterPartsNameRoom] = {};
        if (!join || JoinFieldDisplayName(join, p.field, name, sizeof name, 0) <= 0)
            name[0] = '\0';
        out += std::string("<<") + name + ">>";
    }
    return out;
}

bool LetterText::HasMarkers() const {
    for (const LetterPiece &p : pieces_)
        if (p.marker)
            return true;
    return false;
}

void WriteAddressLines(AMailAssistantRes *layouts, AJoin *join, LetterText *out) {
    out->Text(kLineBreak);
    if (layouts && !layouts->AtEnd()) {
        layouts->ResetFieldCursor();
        const int32_t n = layouts->GetEntryCount();
        uint16_t lastLine = 0;
        int32_t lastEntry = -1;
        bool written = false;
        for (int32_t k = 0; k < n; ++k) {
            int32_t entry = -1;
            const FieldID field = layouts->NextAssignedField(&entry);
            // The cursor going back to the start ends the walk.
            if (entry <= lastEntry)
                break;
            lastEntry = entry;
            JoinFieldDescription d{};
            if (!JoinDescribeField(join, field, &d) || d.type == kFieldTypePicture)
                continue;
            // The block's opening break starts the first line; a first
            // field on line 0 follows a blank.
            const auto line = uint16_t(layouts->GetEntryLine(entry));
            if (written && line > lastLine) {
                out->Text(kLineBreak);
                lastLine = line;
            } else if (!written && line > 0) {
                lastLine = line;
            } else {
                out->Text(" ");
            }
            written = true;
            std::string text;
            if (layouts->GetTextBefore(entry, &text))
                out->Text(text);
            out->Marker(field);
            if (layouts->GetTextAfter(entry, &text))
                out->Text(text);
        }
    }
    out->Text(kLineBreak);
}

void WriteSalutation(const std::string &text, int32_t firstField, int32_t secondField, const std::string &closing,
                     LetterText *out) {
    out->Text(kLineBreak);
    out->Text(text);
    if (firstField != kLetterNoField) {
        if (!text.empty())
            out->Text(" ");
        out->Marker(FieldID(firstField));
    }
    if (secondField != kLetterNoField) {
        if (!text.empty() || firstField != kLetterNoField)
            out->Text(" ");
        out->Marker(FieldID(secondField));
    }
    out->Text(closing);
    out->Text(kLineBreak);
}

void WriteBlankLine(LetterText *out) { out->Text(kLineBreak); }

void WriteTextBlock(const std::string &text, LetterText *out) {
    out->Text(text);
    out->Text(kLineBreak);
}

void WriteInsertText(const std::string &text, LetterText *out) { out->Text(text); }
