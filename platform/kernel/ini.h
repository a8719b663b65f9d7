// The INI file as a document: read from bytes, looked up and changed by
// section and key, written back with every line it did not change kept as
// it was (comments, blank lines, lines of no known form).
//
// Lines (leading and trailing blanks and tabs do not count):
//   [name]        a section; text after "]" is ignored; a "[" line without
//                 "]" names the section by the rest of the line
//   ;text         a comment
//   key=value     an entry of the section above it; the key and value are
//                 trimmed; a value enclosed in a matching pair of double or
//                 single quotes is read without them
//   anything else (also "=value" and a line without "=") is kept, listed by
//                 the section call, and is no entry: a lookup of it finds
//                 nothing
// Entries before the first section belong to no section and are never found.
// Line ends may be CRLF or LF; a NUL byte ends its line. Sections and keys
// are matched without regard to case and to blanks around them; the first
// of several like-named sections or keys is the one used.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/api.h"

namespace kst::ini {

class KST_EXPORT IniDocument {
  public:
    static IniDocument Parse(std::string_view bytes);
    std::string Serialize() const;

    // The value of key in section (quotes removed); false when absent.
    bool Get(std::string_view section, std::string_view key, std::string *value) const;
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;
    // The entry and other lines of a section, trimmed, without comments and
    // blank lines ("key=value" as written in the file).
    std::vector<std::string> SectionLines(std::string_view section) const;

    // Changes; each returns whether the document changed. SetValue adds the
    // section (at the end) and the key (after the section's last line) when
    // missing.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

    // Whether text can be written as a section name, key or value without
    // changing the file's structure (no line breaks or NULs; no "]" in a
    // section name; no "=" in a key, nor a leading "[" or ";").
    static bool ValidSection(std::string_view s);
    static bool ValidKey(std::string_view s);
    static bool ValidValue(std::string_view s);

  private:
    enum class Kind { kOther, kBlank, kComment, kSection, kEntry };
    struct Line {
        Kind kind = Kind::kOther;
        std::string text;  // the line as in the file, without its end
        std::string name;  // section name or key, trimmed
        std::string value; // entry value, trimmed
    };

    static Line Classify(std::string text);
    // Index of the section's header line, or -1; [first, end) of its body.
    long FindSection(std::string_view section) const;
    size_t BodyEnd(size_t header) const;
    long FindKey(long header, std::string_view key) const;

    std::vector<Line> lines_;
    std::string eol_ = "\r\n";
};

KST_EXPORT bool NameEqual(std::string_view a, std::string_view b);

} // namespace kst::ini
