// Finding the parts of a number or currency picture text: its section mark,
// its decimal point, the end of its decimal places and of the digits of its
// negative section. What counts as a section mark and where the negative
// digits end depend on the kind and picture the hidden display-format
// dialog holds (without it every search finds nothing).
#pragma once

// Controls of the hidden display-format dialog read here.
constexpr int kFormatNumberRadio = 104;
constexpr int kNumberPictureBox = 108;

// The decimal-point character of the current currency entry, else the
// locale's.
char GetCurrencyDecimalPoint();
const char *FindPictureSectionMark(const char *text);
const char *FindNegativeDigitsEnd(const char *text);
int CountNegativeDecimals(const char *text);
// The first locale decimal point that follows a "0".
const char *FindPictureDecimalPoint(const char *text);
const char *FindDecimalPlacesEnd(const char *text);
void DeleteFirstCharacter(char *text);
void InsertFirstCharacter(char ch, char *text);
