// The ready choices of the display-format dialog: the number pictures of
// the locale and of the language module with their descriptions, and the
// time samples of the four time styles. Every choice also gets the flags
// the palette's format panels read, under the id of its kind's radio.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

// Controls of the display-format dialog the lists fill or read.
enum : int {
    kFormatTimeRadio = 103,
    kFormatNumberKindRadio = 104,
    kTimeStyleBox = 107,
    kNumberChoiceBox = 108,
    kClock24Radio = 110,
    kClock12Radio = 111,
    kSuffixFirstEdit = 112,
    kSuffixSecondEdit = 113,
    kTimeSeparatorEdit = 118,
    kNumberDescriptionList = 150,
    kTimeSampleList = 156,
};

// Language-module texts of the number choices.
enum : int32_t {
    kNumberPictureFirst = 128,        // 128-133: pictures with l, d, t for the separators
    kNumberFlagFirst = 482,           // 482-487: their palette flags (hexadecimal)
    kLocalePictureDescription = 8250, // 8250, 8251: the two locale pictures
    kNumberDescriptionFirst = 8254,   // 8254-8259: the pictures' descriptions
};
constexpr int kNumberPictureCount = 6;
constexpr int kNumberPictureRoom = 50; // at most 49 characters are read back

// The palette's flags of the format choices (empty slots: none kept).
struct FormatChoiceFlagHooks {
    void (*reset)(uint16_t kind) = nullptr;
    void (*set)(uint16_t kind, intptr_t choice, uint8_t flags) = nullptr;
};
FormatChoiceFlagHooks &FormatChoiceFlags();

// picture += "#" + thousands separator + "##0".
void AppendThousandsGroup(char *picture, size_t room);
// picture += the decimal separator and digits zeros (the separator alone
// for 0 digits).
void AppendDecimalPlaces(char *picture, size_t room, int digits);
// Empties box and list and adds the locale's two pictures (without and with
// the currency digits), each with its negative section.
void FillLocaleNumberPictures(HWND box, HWND list);
// Picture id with l, d and t replaced by the list, decimal and thousands
// separators; its length, 0 when missing.
int LoadNumberPicture(int32_t id, char *buffer, int length);
// Adds pictures 128-133 with their descriptions and flags after the locale's
// two; false when a text is missing (those before it stay).
bool AddResourceNumberPictures(HWND box, HWND list);

// Box 107: sampleTime (a value record: flag byte, then 32-bit hundredths of
// a second) in styles 1-4 under the dialog's clock, suffixes and separator;
// the selected style stays selected.
void FillTimeStyleList(HWND dialog, const uint8_t *sampleTime);
// List 156: 17:05:07.84 in styles 1-4 for both clocks; the clock checked at
// the start is checked again at the end with its default suffixes.
void FillTimeSampleList(HWND dialog);
// The clock's default suffixes into 112 and 113.
void ResetTimeSuffixes(HWND dialog, bool clock24);
