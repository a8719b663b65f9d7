// The text of a form letter: its parts (inside address, salutation, blank
// lines, text blocks, inserted texts) written one after the other as
// pieces of plain text and field markers, then given to the letter's text
// object in the stored form (markers as identifiers) and the shown form
// (markers as field names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AJoin;
class AMailAssistantRes;
typedef uint32_t FieldID;

// No field chosen (a salutation's field).
constexpr int32_t kLetterNoField = -1;

struct LetterPiece {
    bool marker = false;
    FieldID field = 0; // a marker's field
    std::string text;  // a text piece's characters
};

class LetterText {
  public:
    void Text(const std::string &text);
    void Marker(FieldID field);
    const std::vector<LetterPiece> &Pieces() const { return pieces_; }
    // Texts as they stand and markers in their stored form.
    std::string Stored() const;
    // Texts as they stand and markers as "<<field name>>".
    std::string Shown(AJoin *join) const;
    bool HasMarkers() const;

  private:
    std::vector<LetterPiece> pieces_;
};

// The address block: "\r\n", then the fields placed in the layout's slots
// in entry order (a field on a higher line starts a new line, one on the
// same line follows a blank; picture fields and fields the join does not
// know are left out; each between its entry's texts), then "\r\n".
void WriteAddressLines(AMailAssistantRes *layouts, AJoin *join, LetterText *out);
// "\r\n", the salutation text, the first and second field (each after a
// blank when something stands before it), the closing text, "\r\n".
void WriteSalutation(const std::string &text, int32_t firstField, int32_t secondField, const std::string &closing,
                     LetterText *out);
// A blank line.
void WriteBlankLine(LetterText *out);
// A text block ends with its own line break; an inserted text does not.
void WriteTextBlock(const std::string &text, LetterText *out);
void WriteInsertText(const std::string &text, LetterText *out);
