// Text operations of the host form import, after the host's string
// functions (substring with padding, position search, change), and the list
// of free variables that the variable dialog fills in. Positions are 1-based
// and lengths count characters; a position past the end gives an empty
// result or 0, never an error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The n characters from p, padded with pad to n when the text ends first;
// empty when p lies past the end (or is below 1).
std::string QcfSubstr(const std::string &text, int32_t p, int32_t n, char pad);
// The characters from p to the end; empty when p lies past the end.
std::string QcfSubstrFrom(const std::string &text, int32_t p);
// The first occurrence of sought at or after s; 0 when absent, when sought
// is empty or when s lies past the end.
int32_t QcfPos(const std::string &text, const std::string &sought, int32_t s);
// The first character at or after s (from the start when s <= 1) that
// belongs to set; 0 when none.
int32_t QcfFindAnyOf(const std::string &text, const std::string &set, int32_t s);
int32_t QcfContains(const std::string &text, const std::string &sought);
// Up to maxCount occurrences of old, found from s on without overlapping,
// replaced by replacement.
void QcfChangeStr(std::string &text, const std::string &old, const std::string &replacement, int32_t s,
                  int32_t maxCount);
// The character at p (at least 1); past the end the last one; NUL for an
// empty text.
// Every occurrence of token (found from the start, without overlapping)
// that a character of delimiters or the end of the text follows, replaced
// by replacement; the number replaced.
int32_t QcfChangeToken(std::string &text, const std::string &token, const std::string &replacement,
                       const std::string &delimiters);
char QcfCharAt(const std::string &text, int32_t p);
int32_t QcfLength(const std::string &text);
// 1 when the text is not empty and holds decimal digits only.
int32_t QcfIsDigits(const std::string &text);
// The decimal value: leading blanks and a sign allowed, up to the first
// other character (0 when no digit); saturates instead of overflowing.
int32_t QcfToLong(const std::string &text);
std::string QcfFromInt(int32_t value);
std::string QcfTrimLeft(const std::string &text);
std::string QcfTrimRight(const std::string &text);
inline std::string QcfTrim(const std::string &text) { return QcfTrimLeft(QcfTrimRight(text)); }

// One free variable: its name (without "&"), the value the user gave and a
// third text the dialog may fill.
struct AQcfVariable {
    std::string name, value, third;
};

// The free variables of one import, kept in ascending name order (byte
// order, as the framework's string comparison).
class AQcfVariableList {
  public:
    int32_t count() const { return int32_t(entries_.size()); }
    // 1 and the entry's position when one has name; else 0 and the position
    // where it would go (the first greater name, or count + 1).
    int32_t find(const std::string &name, int32_t *position) const;
    // Replaces the value and third text of name's entry, or inserts one.
    void set(const std::string &name, const std::string &value, const std::string &third);
    // Entry i (1-based); three empty texts out of range.
    AQcfVariable entryAt(int32_t i) const;
    std::string nameAt(int32_t i) const;
    void clear() { entries_.clear(); }

  private:
    std::vector<AQcfVariable> entries_;
};

// Width and height of text in a fixed-pitch font of pointSize points,
// typeface face and weight, measured in the device context of the current
// document's window (the screen when there is none).
void MeasureFormText(int32_t pointSize, const char *face, int32_t weight, const std::string &text, int32_t *width,
                     int32_t *height);
