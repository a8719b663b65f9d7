// Edit masks of display formats (see editmask.h).
//
// maskCode holds, for every kind of mask, a byte string in the number
// picture's codes: 8-11 digit places, 15 any-character places (made only
// for the suffix of a time), 6 and 7 the decimal separator, 5 grouping, 2 a
// percent sign, 1 the negative section, 12 quotes, and literal characters
// (bytes from 19 up). Dates and times write their masks in these codes too,
// so one walker renders every mask of positions.
#include "kestrane/viewsvc/editmask.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/viewsvc/docdata.h"
#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/text.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

// Codes of the compiled formula a display format holds.
enum : uint8_t {
    kCodeEnd = 0,
    kCodeCall = 15,   // u16 function, u16 argument count (summary calls: one more u16)
    kCodeNumber = 16, // f64
    kCodeText = 17,   // u8 n, n bytes, NUL
    kCodeField = 21,  // u8 type, u32 field, u16 size
    kCodeSkip = 22,   // u16
    kCodeNumPicture = 23,
    kCodeDatePicture = 26,
};
// Codes of the mask (number picture codes).
enum : uint8_t {
    kMaskSection = 1,
    kMaskPercent = 2,
    kMaskGroup = 5,
    kMaskPoint = 6,
    kMaskPointLeft = 7,
    kMaskDigit = 8,
    kMaskDigitLast = 11,
    kMaskInsertFirst = 10, // 10 and 11: insertion places
    kMaskQuote = 12,
    kMaskAny = 15,
    kMaskConditionFirst = 15, // 15-17 conditions of a picture (with a count byte), 18 its section bar
    kMaskConditionLast = 17,
    kMaskBar = 18,
    kMaskLiteralFirst = 19,
};
constexpr size_t kFormatHeader = 8; // length word, header word, header long

bool IsDigitPlace(uint8_t c) { return c >= kMaskDigit && c <= kMaskDigitLast; }
bool IsPoint(uint8_t c) { return c == kMaskPoint || c == kMaskPointLeft; }
bool IsCodeByte(uint8_t c) { return c <= 14 && c != kMaskQuote; }
bool IsDigitChar(uint8_t c) { return std::isalnum(c) && !std::isalpha(c); }

uint16_t LoadU16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

bool IsNumber(const FieldEditState *s) { return s->mode & kEditModeNumber; }
bool IsDateOrTime(const FieldEditState *s) { return s->mode & (kEditModeDate | kEditModeTime); }

void AppendMask(FieldEditState *s, uint8_t byte) {
    if (s->maskCodeLength + 1 < kEditMaskCodeRoom)
        s->maskCode[s->maskCodeLength++] = byte;
    s->maskCode[s->maskCodeLength] = 0;
}

// The section of maskCode used for the value's sign: [*begin, *end).
void SectionOf(const FieldEditState *s, bool negative, uint32_t *begin, uint32_t *end) {
    if (s->negativeSection && negative) {
        *begin = s->negativeSection;
        *end = s->negativeSection + s->negativeLength;
    } else {
        *begin = 0;
        *end = s->negativeSection ? s->negativeSection - 1 : s->maskCodeLength;
    }
}

// The literal characters before the first code and after the last code of
// maskCode[begin, end).
void SectionLiterals(const FieldEditState *s, uint32_t begin, uint32_t end, uint16_t *leading, uint16_t *trailing) {
    uint16_t count = 0;
    bool quoted = false, codeSeen = false;
    *leading = 0;
    for (uint32_t i = begin; i < end; ++i) {
        const uint8_t c = s->maskCode[i];
        if (c == kMaskQuote) {
            quoted = !quoted;
        } else if (quoted || c >= kMaskLiteralFirst) {
            ++count;
        } else if (IsCodeByte(c)) {
            if (!codeSeen)
                *leading = count;
            codeSeen = true;
            count = 0;
        }
    }
    if (!codeSeen)
        *leading = count;
    *trailing = codeSeen ? count : 0;
}

// The first code of the section after its leading literals, or 0.
uint8_t FirstCode(const FieldEditState *s, uint32_t begin, uint32_t end) {
    bool quoted = false;
    for (uint32_t i = begin; i < end; ++i) {
        const uint8_t c = s->maskCode[i];
        if (c == kMaskQuote)
            quoted = !quoted;
        else if (!quoted && IsCodeByte(c))
            return c;
    }
    return 0;
}

// Runs of the positive section: literal runs (quoted text and bytes from 19
// up) and code runs (codes 0-14 other than the quote).
int CountRuns(const FieldEditState *s, uint32_t begin, uint32_t end) {
    int runs = 0;
    int kind = 0; // 1 literal, 2 code
    bool quoted = false;
    for (uint32_t i = begin; i < end; ++i) {
        const uint8_t c = s->maskCode[i];
        int now;
        if (c == kMaskQuote) {
            quoted = !quoted;
            now = 1;
        } else if (quoted || c >= kMaskLiteralFirst) {
            now = 1;
        } else if (IsCodeByte(c)) {
            now = 2;
        } else {
            continue; // never left in the mask (see TakePicture)
        }
        if (now != kind)
            ++runs;
        kind = now;
    }
    return runs;
}

// The picture's section for editing, without its condition codes: bytes
// 15-17 with their count byte and 18 outside quotes belong to no run and
// show nothing, so they are left out of the mask.
void TakePicture(FieldEditState *s, const uint8_t *picture, size_t length) {
    char copy[kEditMaskCodeRoom];
    length = std::min(length, sizeof copy - 1);
    std::memcpy(copy, picture, length);
    copy[length] = 0;
    int32_t chosen = 0;
    const char *section = NumFmtMaxDigit(copy, &chosen);
    const auto *p = reinterpret_cast<const uint8_t *>(section);
    const size_t n = chosen > 0 ? std::min(size_t(chosen), std::strlen(section)) : 0;
    bool quoted = false;
    s->maskCodeLength = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = p[i];
        if (c == kMaskQuote)
            quoted = !quoted;
        if (!quoted && c >= kMaskConditionFirst && c <= kMaskBar) {
            if (c <= kMaskConditionLast)
                ++i;
            continue;
        }
        AppendMask(s, c);
    }
}

// Walks a mask of positions. Renders into out (may be null) and sets the
// attributes and counters.
void WalkPositions(FieldEditState *s, char *out) {
    size_t pos = 0, valueAt = 0;
    bool quoted = false, onlyInsertion = true, firstEmptyDigit = true, firstEmptyAny = true, placeSeen = false;
    s->digitPlaces = s->anyPlaces = 0;
    const bool dateTime = IsDateOrTime(s);
    for (uint32_t i = 0; i < s->maskCodeLength && pos + 1 < kEditShownRoom; ++i) {
        const uint8_t c = s->maskCode[i];
        if (c == kMaskQuote) {
            quoted = !quoted;
            continue;
        }
        char ch;
        uint8_t attr;
        if (!quoted && (IsDigitPlace(c) || c == kMaskAny)) {
            const bool digit = c != kMaskAny;
            if (digit) {
                ++s->digitPlaces;
                if (c < kMaskInsertFirst)
                    onlyInsertion = false;
            } else {
                ++s->anyPlaces;
            }
            const bool insertion = digit && (dateTime || (c >= kMaskInsertFirst && onlyInsertion));
            if (valueAt < s->valueLength) {
                ch = s->value[valueAt++];
                attr = digit ? kPosDigitFilled : kPosAnyFilled;
            } else {
                ch = '_';
                if (digit) {
                    attr = firstEmptyDigit ? kPosDigitEmpty : kPosDigitEmptyMore;
                    firstEmptyDigit = false;
                } else {
                    attr = firstEmptyAny ? kPosAnyEmpty : kPosAnyEmptyMore;
                    firstEmptyAny = false;
                }
            }
            if (insertion)
                attr |= kPosInsertion;
            if (!placeSeen)
                s->decimalPosition = uint16_t(pos);
            placeSeen = true;
            s->lastPlace = uint16_t(pos);
        } else if (!quoted && c == kMaskPercent) {
            ch = '%';
            attr = kPosLiteral;
        } else if (quoted || c >= kMaskLiteralFirst) {
            ch = char(c);
            attr = kPosLiteral;
        } else {
            continue; // grouping, sections and exponents make no position in a pattern
        }
        if (out)
            out[pos] = ch;
        s->attributes[pos++] = attr;
    }
    if (!placeSeen)
        s->decimalPosition = uint16_t(pos);
    if (out)
        out[pos] = 0;
    s->attributes[pos] = 0;
    s->maskLength = uint16_t(pos);
}

// Integer places that fit in the window's client width (in its font).
int32_t CountFittingPlaces(const FieldEditState *s, bool grouping) {
    HWND w = s->window;
    if (!w || !IsWindow(w))
        return -1;
    RECT client{};
    GetClientRect(w, &client);
    HDC dc = GetDC(w);
    if (!dc)
        return -1;
    HGDIOBJ old = HGDIOBJ();
    if (HFONT font = HFONT::FromValue(uint32_t(SendMessageA(w, WM_GETFONT, 0, 0))))
        old = SelectObject(dc, font);
    auto width = [&](char c) {
        SIZE size{};
        GetTextExtentPoint32A(dc, &c, 1, &size);
        return size.cx;
    };
    const int32_t place = std::max(width('0'), width('_'));
    const int32_t group = std::max(width(' '), width(s->intl.thousandsSeparator));
    int32_t count = 0, running = 0;
    while (running < client.right - client.left && count < int32_t(kEditValueRoom)) {
        running += place;
        if (grouping && count > 0 && count % 3 == 0)
            running += group;
        ++count;
    }
    if (old)
        SelectObject(dc, old);
    ReleaseDC(w, dc);
    return count > 0 ? count - 1 : 0;
}

// Number of grouping separators of n integer digits.
int GroupsOf(int n) { return n > 0 ? (n - 1) / 3 : 0; }

// The current day number and time (tests fix them in the state).
uint32_t Today(const FieldEditState *s) {
    if (s->today)
        return s->today;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return toDate(uint32_t(local.tm_year + 1900), uint32_t(local.tm_mon + 1), uint32_t(local.tm_mday));
}
uint32_t Now(const FieldEditState *s) {
    if (s->nowTime != 0xFFFFFFFFu)
        return s->nowTime;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return toTime(uint32_t(local.tm_hour), uint32_t(local.tm_min), uint32_t(local.tm_sec), 0);
}

// The field's value in the current document's record as text, for dates and
// times taken anew; false when there is no record.
bool RecordValueText(const FieldEditState *s, char *out, size_t size) {
    auto *d = Doc();
    auto *record = d ? static_cast<AJoinRecord *>(d->editState.record) : nullptr;
    if (!record || !s->fieldId)
        return false;
    out[0] = 0;
    GetFieldText(out, int32_t(size), s->fieldId, 0, record);
    return true;
}

// The text a date or time is taken from: the one given, else the record's.
void GivenOrRecordText(const FieldEditState *s, const char *text, char *out, size_t size) {
    if (text)
        std::snprintf(out, size, "%s", text);
    else
        RecordValueText(s, out, size);
}

void FillEmpty(FieldEditState *s, size_t places) {
    places = std::min(places, kEditValueRoom - 1);
    std::memset(s->value, '_', places);
    s->value[places] = 0;
    s->valueLength = uint16_t(places);
}

} // namespace

EditMaskIntl EditMaskIntlFromSettings() {
    const DriverIntlSettings &v = IntlSettings().Values();
    EditMaskIntl intl;
    intl.clock24 = v.clock24 != 0;
    if (v.timeSeparator)
        intl.timeSeparator = v.timeSeparator;
    std::snprintf(intl.amText, sizeof intl.amText, "%.8s", v.amText);
    std::snprintf(intl.pmText, sizeof intl.pmText, "%.8s", v.pmText);
    intl.dateOrder = v.dateOrder <= 2 ? v.dateOrder : 0;
    if (v.dateSeparator)
        intl.dateSeparator = v.dateSeparator;
    if (v.decimalSeparator)
        intl.decimalSeparator = v.decimalSeparator;
    if (v.thousandsSeparator)
        intl.thousandsSeparator = v.thousandsSeparator;
    // Four-digit years when the short-date picture writes them.
    char picture[100] = {};
    ReadLanguageDefault1(picture, sizeof picture, 0);
    for (char &c : picture)
        c = char(std::tolower(uint8_t(c)));
    intl.fourDigitYear = std::strstr(picture, "yyyy") != nullptr;
    return intl;
}

int32_t ScanFormatCode(const uint8_t *code, size_t size, const uint8_t **maskPart, size_t *maskLength) {
    if (maskPart)
        *maskPart = nullptr;
    if (maskLength)
        *maskLength = 0;
    int32_t kind = 0;
    size_t i = 0;
    while (code && i < size) {
        const uint8_t c = code[i];
        size_t step = 1;
        if (c == kCodeEnd)
            break;
        if (c == kCodeCall) {
            if (i + 5 > size)
                break;
            const uint16_t function = LoadU16(code + i + 1);
            if (!kind)
                kind = function;
            step = (function >= 61 && function <= 68) ? 7 : 5;
        } else if (c == kCodeNumber) {
            step = 9;
        } else if (c == kCodeText || c == kCodeDatePicture) {
            if (i + 1 >= size)
                break;
            if (c == kCodeDatePicture && !kind)
                kind = kFormatKindDate;
            step = size_t(code[i + 1]) + 3;
        } else if (c == kCodeField) {
            step = 8;
        } else if (c == kCodeSkip) {
            step = 3;
        } else if (c == kCodeNumPicture) {
            if (i + 1 >= size)
                break;
            const size_t n = std::min(size_t(code[i + 1]), size - (i + 2));
            if (maskPart)
                *maskPart = code + i + 2;
            if (maskLength)
                *maskLength = n;
            break;
        }
        i += step;
    }
    switch (kind) {
    case kFormatKindDate:
    case kFormatKindLower:
    case kFormatKindProper:
    case kFormatKindUpper:
    case kFormatKindTime:
    case kFormatKindCapital:
        return kind;
    default:
        return 0;
    }
}

void PrepareEditFormat(FieldEditState *s) {
    const uint8_t *code = nullptr;
    size_t codeSize = 0;
    if (s->format) {
        const size_t length = LoadU16(s->format);
        if (length > kFormatHeader) {
            code = s->format + kFormatHeader;
            codeSize = length - kFormatHeader;
        }
    }
    const uint8_t *picture = nullptr;
    size_t pictureLength = 0;
    const int32_t kind = ScanFormatCode(code, codeSize, &picture, &pictureLength);
    if (s->fieldType == kFieldText) {
        s->formatKind = kind;
        if (kind == kFormatKindDate)
            s->mode |= kEditModeDate;
        else if (kind == kFormatKindTime)
            s->mode |= kEditModeTime;
        else if (kind)
            s->mode |= kEditModeCase;
    }
    if (s->fieldType == kFieldDate || (s->mode & kEditModeDate)) {
        BuildDateMask(s);
        return;
    }
    if (s->fieldType == kFieldTime || (s->mode & kEditModeTime)) {
        BuildTimeMask(s);
        return;
    }
    if (s->mode & kEditModeCase)
        return;
    if (!picture || pictureLength == 0) {
        // A format without a picture leaves the text as it is typed.
        s->mode |= kEditModeCase;
        s->formatKind = 0;
        return;
    }
    TakePicture(s, picture, pictureLength);
    for (uint32_t i = 0, quoted = 0; i < s->maskCodeLength; ++i) {
        const uint8_t c = s->maskCode[i];
        if (c == kMaskQuote)
            quoted ^= 1;
        else if (!quoted && c == kMaskSection) {
            s->negativeSection = i + 1;
            s->negativeLength = s->maskCodeLength - (i + 1);
            break;
        }
    }
    uint32_t begin, end;
    uint16_t leading, trailing;
    if (s->negativeSection) {
        SectionOf(s, true, &begin, &end);
        if (IsPoint(FirstCode(s, begin, end)))
            s->mode |= kEditModeNegativeAtPoint;
    }
    SectionOf(s, false, &begin, &end);
    SectionLiterals(s, begin, end, &leading, &trailing);
    s->firstEditable = leading;
    if (IsPoint(FirstCode(s, begin, end)))
        s->mode |= kEditModePositiveAtPoint;
    if (CountRuns(s, begin, end) >= 3) {
        s->mode |= kEditModePositions;
        BuildPatternMask(s);
    } else {
        s->mode |= kEditModeNumber;
    }
}

void BuildDateMask(FieldEditState *s) {
    s->mode |= kEditModePositions | kEditModeDate;
    s->separator = s->intl.dateSeparator;
    const int length = s->intl.fourDigitYear ? 10 : 8;
    const bool yearFirstLong = s->intl.fourDigitYear && s->intl.dateOrder == 2;
    const int sep1 = yearFirstLong ? 4 : 2, sep2 = yearFirstLong ? 7 : 5;
    s->maskCodeLength = 0;
    for (int i = 0; i < length; ++i)
        AppendMask(s, (i == sep1 || i == sep2) ? uint8_t(s->separator) : uint8_t(kMaskDigit));
    BuildPatternMask(s);
}

void BuildTimeMask(FieldEditState *s) {
    s->mode |= kEditModePositions | kEditModeTime;
    int numbers = 0, texts = 0;
    bool fromFormat = false;
    if (s->format) {
        const size_t length = LoadU16(s->format);
        const uint8_t *code = s->format + kFormatHeader;
        const size_t size = length > kFormatHeader ? length - kFormatHeader : 0;
        for (size_t i = 0; i < size;) {
            const uint8_t c = code[i];
            if (c == kCodeEnd || c == kCodeCall)
                break;
            size_t step = 1;
            if (c == kCodeNumber) {
                if (i + 9 > size)
                    break;
                double d;
                uint8_t bytes[8];
                std::memcpy(bytes, code + i + 1, 8); // little-endian, as the host
                std::memcpy(&d, bytes, 8);
                if (numbers == 0)
                    s->timeKind = uint16_t(d >= 1 && d <= 4 ? d : 2);
                else if (numbers == 1)
                    s->twentyFourHour = d != 0;
                ++numbers;
                fromFormat = true;
                step = 9;
            } else if (c == kCodeText || c == kCodeNumPicture || c == kCodeDatePicture) {
                if (i + 1 >= size)
                    break;
                const size_t n = std::min(size_t(code[i + 1]), size - std::min(size, i + 2));
                const char *text = reinterpret_cast<const char *>(code + i + 2);
                if (c == kCodeText) {
                    char buffer[kEditSuffixRoom] = {};
                    size_t skip = 0;
                    while (skip < n && text[skip] == ' ')
                        ++skip;
                    std::memcpy(buffer, text + skip, std::min(n - skip, sizeof buffer - 1));
                    if (texts == 0)
                        std::memcpy(s->amText, buffer, sizeof buffer);
                    else if (texts == 1)
                        std::memcpy(s->pmText, buffer, sizeof buffer);
                    else if (texts == 2 && n > 0)
                        s->separator = text[0];
                    ++texts;
                }
                step = size_t(code[i + 1]) + 3;
            } else if (c == kCodeField) {
                step = 8;
            } else if (c == kCodeSkip) {
                step = 3;
            }
            i += step;
        }
    }
    if (!fromFormat) {
        s->timeKind = 2;
        s->twentyFourHour = s->intl.clock24;
        std::memcpy(s->amText, s->intl.amText, kEditSuffixRoom);
        std::memcpy(s->pmText, s->intl.pmText, kEditSuffixRoom);
    }
    s->amText[kEditSuffixRoom - 1] = s->pmText[kEditSuffixRoom - 1] = 0;
    if (!s->separator || uint8_t(s->separator) < kMaskLiteralFirst)
        s->separator = s->intl.timeSeparator;
    if (uint8_t(s->separator) < kMaskLiteralFirst)
        s->separator = ':';
    const int positions = 2 + 3 * (4 - s->timeKind);
    s->maskCodeLength = 0;
    for (int i = 0; i < positions; ++i) {
        if (i == 8)
            AppendMask(s, uint8_t(s->intl.decimalSeparator));
        else if (i == 2 || i == 5)
            AppendMask(s, uint8_t(s->separator));
        else
            AppendMask(s, kMaskDigit);
    }
    const size_t suffix = std::max(std::strlen(s->amText), std::strlen(s->pmText));
    if (suffix) {
        AppendMask(s, ' ');
        for (size_t i = 0; i < suffix; ++i)
            AppendMask(s, kMaskAny);
    }
    BuildPatternMask(s);
}

void BuildPatternMask(FieldEditState *s) { WalkPositions(s, nullptr); }

void RenderPatternText(FieldEditState *s, char *out) { WalkPositions(s, out); }

void CountValueDigits(FieldEditState *s) {
    if (!IsNumber(s)) {
        s->integerDigits = s->digitPlaces;
        s->fractionDigits = 0;
        s->valueDigits = s->valueLength;
        return;
    }
    const char *v = s->value;
    size_t n = s->valueLength;
    if (n && v[0] == '-')
        ++v, --n;
    const char *point = static_cast<const char *>(std::memchr(v, s->intl.decimalSeparator, n));
    s->integerDigits = uint16_t(point ? point - v : n);
    s->fractionDigits = uint16_t(point ? n - size_t(point - v) - 1 : 0);
    s->valueDigits = uint16_t(s->integerDigits + s->fractionDigits);
}

void RenderNumberMask(FieldEditState *s, char *out) {
    const bool negative = s->valueLength && s->value[0] == '-';
    uint32_t begin, end;
    SectionOf(s, negative, &begin, &end);
    bool grouping = false;
    uint16_t fractionPlaces = 0;
    bool afterPoint = false, quoted = false;
    for (uint32_t i = begin; i < end; ++i) {
        const uint8_t c = s->maskCode[i];
        if (c == kMaskQuote)
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == kMaskGroup)
            grouping = true;
        else if (IsPoint(c))
            afterPoint = true;
        else if (IsDigitPlace(c) && afterPoint)
            ++fractionPlaces;
    }
    s->fractionPlaces = fractionPlaces;
    if (s->fittingPlaces < 0)
        s->fittingPlaces = CountFittingPlaces(s, grouping);
    const int32_t fitting = s->fittingPlaces < 0 ? s->maxLength : s->fittingPlaces;
    int32_t places = std::clamp<int32_t>(fitting - fractionPlaces, 0, s->maxLength);
    CountValueDigits(s);
    const char *digits = s->value + (negative ? 1 : 0);
    const int integerDigits = s->integerDigits;
    if (integerDigits > places)
        places = integerDigits;
    s->digitPlaces = uint16_t(places);
    const char *fraction =
        digits + integerDigits + (s->fractionDigits || (integerDigits < int(std::strlen(digits))) ? 1 : 0);
    size_t fractionLeft = s->fractionDigits;

    size_t pos = 0;
    auto put = [&](char ch, uint8_t attr) {
        if (pos + 1 >= kEditShownRoom)
            return;
        out[pos] = ch;
        s->attributes[pos++] = attr;
    };
    if (negative && !s->negativeSection)
        put('-', kPosLiteral);
    bool integerDone = false, pointSeen = false;
    s->decimalPosition = 0xFFFF;
    s->lastPlace = 0;
    bool firstEmptyFraction = true;
    quoted = false;
    for (uint32_t i = begin; i < end; ++i) {
        const uint8_t c = s->maskCode[i];
        if (c == kMaskQuote) {
            quoted = !quoted;
            continue;
        }
        if (quoted || c >= kMaskLiteralFirst) {
            put(char(c), kPosLiteral);
        } else if (c == kMaskPercent) {
            put('%', kPosLiteral);
        } else if (IsPoint(c) && !pointSeen) {
            pointSeen = true;
            if (!integerDone) {
                integerDone = true; // a number that begins with the separator has no integer places
            }
            s->decimalPosition = uint16_t(pos);
            put(s->intl.decimalSeparator, kPosDecimal);
        } else if (IsDigitPlace(c) && !pointSeen) {
            if (integerDone)
                continue;
            integerDone = true;
            const int blanks = GroupsOf(places) - (grouping ? GroupsOf(integerDigits) : GroupsOf(places));
            for (int k = 0; k < (grouping ? blanks : 0); ++k)
                put(' ', kPosLiteral);
            for (int k = integerDigits; k < places; ++k)
                put('_', kPosLiteral);
            for (int k = 0; k < integerDigits; ++k) {
                put(digits[k], kPosDigitFilled);
                s->lastPlace = uint16_t(pos - 1);
                const int left = integerDigits - 1 - k;
                if (grouping && left > 0 && left % 3 == 0)
                    put(s->intl.thousandsSeparator, kPosLiteral);
            }
        } else if (IsDigitPlace(c)) {
            if (fractionLeft) {
                put(*fraction++, kPosFractionFilled);
                --fractionLeft;
            } else {
                put('_', kPosFractionEmpty);
                firstEmptyFraction = false;
            }
            s->lastPlace = uint16_t(pos - 1);
        }
    }
    (void)firstEmptyFraction;
    if (s->decimalPosition == 0xFFFF)
        s->decimalPosition = uint16_t(pos);
    if (!s->lastPlace)
        s->lastPlace = s->decimalPosition ? uint16_t(s->decimalPosition - 1) : 0;
    out[pos] = 0;
    s->attributes[pos] = 0;
    s->maskLength = uint16_t(pos);
}

void RebuildShownText(FieldEditState *s) {
    CountValueDigits(s);
    if (s->mode & kEditModeCase) {
        char *v = s->value;
        switch (s->formatKind) {
        case kFormatKindUpper:
            for (char *p = v; *p; ++p)
                *p = char(std::toupper(uint8_t(*p)));
            break;
        case kFormatKindLower:
            for (char *p = v; *p; ++p)
                *p = char(std::tolower(uint8_t(*p)));
            break;
        case kFormatKindProper:
            Proper(v);
            break;
        case kFormatKindCapital:
            Lead(v);
            break;
        default:
            break;
        }
        std::memcpy(s->shown, s->value, kEditValueRoom);
        std::memset(s->attributes, kPosAnyFilled, s->valueLength);
        s->attributes[s->valueLength] = 0;
        s->maskLength = s->valueLength;
        s->decimalPosition = s->valueLength;
        return;
    }
    if (IsNumber(s))
        RenderNumberMask(s, s->shown);
    else
        RenderPatternText(s, s->shown);
}

uint16_t DateToValueText(FieldEditState *s, const char *text) {
    char buffer[kEditValueRoom] = {};
    GivenOrRecordText(s, text, buffer, sizeof buffer);
    int32_t error = 0;
    const uint32_t date = buffer[0] ? atodate(buffer, &error) : 0;
    uint32_t year = 0, month = 0, day = 0;
    if (!buffer[0] || error || date == 0 || convDate(date, &year, &month, &day) != 0) {
        FillEmpty(s, s->digitPlaces ? s->digitPlaces : (s->intl.fourDigitYear ? 8 : 6));
        return s->valueLength;
    }
    char yearText[8];
    if (s->intl.fourDigitYear)
        std::snprintf(yearText, sizeof yearText, "%04u", year % 10000);
    else
        std::snprintf(yearText, sizeof yearText, "%02u", year % 100);
    switch (s->intl.dateOrder) {
    case 1:
        std::snprintf(s->value, sizeof s->value, "%02u%02u%s", day, month, yearText);
        break;
    case 2:
        std::snprintf(s->value, sizeof s->value, "%s%02u%02u", yearText, month, day);
        break;
    default:
        std::snprintf(s->value, sizeof s->value, "%02u%02u%s", month, day, yearText);
        break;
    }
    s->valueLength = uint16_t(std::strlen(s->value));
    return s->valueLength;
}

uint16_t TimeToValueText(FieldEditState *s, const char *text) {
    char buffer[kEditValueRoom] = {};
    GivenOrRecordText(s, text, buffer, sizeof buffer);
    int32_t error = 0;
    const uint32_t time = buffer[0] ? atotime(buffer, &error) : 0;
    uint32_t h = 0, m = 0, sec = 0, hs = 0;
    if (!buffer[0] || error) {
        FillEmpty(s, size_t(s->digitPlaces) + s->anyPlaces);
        return s->valueLength;
    }
    convTime(time, &h, &m, &sec, &hs);
    const char *suffix = s->pmText;
    if (!s->twentyFourHour) {
        suffix = h >= 12 ? s->pmText : s->amText;
        h %= 12;
        if (h == 0)
            h = 12;
    }
    char hours[8];
    std::snprintf(hours, sizeof hours, "%02u", h % 100);
    switch (s->timeKind) {
    case 1:
        std::snprintf(s->value, sizeof s->value, "%s%02u%02u%02u%s", hours, m, sec, hs, suffix);
        break;
    case 3:
        std::snprintf(s->value, sizeof s->value, "%s%02u%s", hours, m, suffix);
        break;
    case 4:
        std::snprintf(s->value, sizeof s->value, "%s%s", hours, suffix);
        break;
    default:
        std::snprintf(s->value, sizeof s->value, "%s%02u%02u%s", hours, m, sec, suffix);
        break;
    }
    s->valueLength = uint16_t(std::strlen(s->value));
    return s->valueLength;
}

size_t GetPlainValue(const FieldEditState *s, char *out) {
    size_t n = 0;
    if (IsDateOrTime(s)) {
        // The mask with the value's characters; the places still empty and
        // the separators behind the last typed character fall away.
        FieldEditState copy = *s;
        char shown[kEditShownRoom];
        RenderPatternText(&copy, shown);
        size_t used = 0;
        for (size_t i = 0; shown[i] && used <= s->valueLength; ++i) {
            if (copy.attributes[i] & kPosFilled)
                ++used;
            else if (used == s->valueLength)
                break;
            if (shown[i] != '_' || !(copy.attributes[i] & kPosFilled))
                out[n++] = shown[i];
            if (used == s->valueLength && (copy.attributes[i] & kPosFilled))
                break;
        }
        out[n] = 0;
        // Underscores of empty places and trailing separators go.
        size_t w = 0;
        for (size_t i = 0; i < n; ++i)
            if (out[i] != '_')
                out[w++] = out[i];
        n = w;
        while (n && (out[n - 1] == s->separator || out[n - 1] == ' ' || out[n - 1] == s->intl.decimalSeparator ||
                     out[n - 1] == s->intl.dateSeparator))
            --n;
        out[n] = 0;
        return n;
    }
    if (s->mode & kEditModePositions) {
        for (size_t i = 0; i < s->valueLength; ++i)
            if (s->value[i] != '_')
                out[n++] = s->value[i];
        out[n] = 0;
        return n;
    }
    std::memcpy(out, s->value, s->valueLength);
    out[s->valueLength] = 0;
    n = s->valueLength;
    if (IsNumber(s) && std::memchr(s->maskCode, kMaskPercent, s->maskCodeLength)) {
        char text[kEditValueRoom];
        std::memcpy(text, s->value, s->valueLength + 1);
        int32_t error = 0;
        const double d = atodouble(text, int32_t(s->valueLength), -1, &error);
        if (!error) {
            doubletoa(d / 100, int32_t(kEditValueRoom), out);
            n = std::strlen(out);
        }
    }
    return n;
}

void NormaliseValue(FieldEditState *s) {
    if (s->mode & kEditModeDate) {
        DateToValueText(s, nullptr);
        return;
    }
    if (s->mode & kEditModeTime) {
        TimeToValueText(s, nullptr);
        return;
    }
    if (!(s->mode & kEditModePositions))
        return;
    BuildPatternMask(s);
    size_t lead = 0;
    for (size_t i = 0; s->attributes[i]; ++i) {
        const uint8_t a = s->attributes[i];
        if (a & kPosLiteral)
            continue;
        if (!(a & kPosInsertion))
            break;
        ++lead;
    }
    const size_t places = size_t(s->digitPlaces) + s->anyPlaces;
    while (lead > 0 && s->valueLength < places && size_t(s->valueLength) + 1 < kEditValueRoom) {
        std::memmove(s->value + 1, s->value, s->valueLength + 1);
        s->value[0] = '_';
        ++s->valueLength;
        --lead;
    }
}

uint32_t CurrentPartValue(const FieldEditState *s, int part) {
    if (s->mode & kEditModeTime) {
        uint32_t h = 0, m = 0, sec = 0, hs = 0;
        convTime(Now(s), &h, &m, &sec, &hs);
        return part == 1 ? h : part == 2 ? m : sec;
    }
    uint32_t y = 0, m = 0, d = 0;
    convDate(Today(s), &y, &m, &d);
    if (!s->intl.fourDigitYear)
        y %= 100;
    static const int kOrder[3][3] = {{1, 2, 0}, {2, 1, 0}, {0, 1, 2}}; // 0 year, 1 month, 2 day
    const int which = kOrder[s->intl.dateOrder <= 2 ? s->intl.dateOrder : 0][std::clamp(part, 1, 3) - 1];
    return which == 0 ? y : which == 1 ? m : d;
}

uint32_t ClassifyCharacter(const FieldEditState *s, uint8_t ch) {
    if (s->mode & kEditModeCase)
        return kCharTaken;
    const uint16_t caret = s->caret;
    if (IsDigitChar(ch)) {
        const bool number = IsNumber(s);
        if (number && s->decimalPosition < caret && s->attributes[s->decimalPosition] == kPosDecimal)
            return s->fractionDigits >= s->fractionPlaces ? 0x0D : 0x05;
        bool full = number ? s->integerDigits >= s->digitPlaces : s->valueLength >= s->digitPlaces + s->anyPlaces;
        uint32_t r = full ? 0x0B : 0x03;
        if (!number && s->valueLength >= s->maxLength)
            r |= kCharFull;
        return r;
    }
    if (IsNumber(s))
        return (ch == '-' || ch == uint8_t(s->intl.decimalSeparator)) ? uint32_t(kCharTaken) : 0u;
    if ((s->mode & kEditModeTime) && caret < kEditShownRoom && (s->attributes[caret] & ~kPosFilled) == kPosAnyEmpty)
        return kCharTaken | kCharFull;
    if (IsDateOrTime(s) && (ch == uint8_t(s->separator) || ch == ' '))
        return kCharSeparator;
    return 0;
}

uint16_t ValueIndexOfPosition(const FieldEditState *s, uint16_t position) {
    if (s->mode & kEditModeCase)
        return position;
    uint16_t n = 0;
    for (uint16_t i = 0; i < position && s->attributes[i]; ++i)
        if (s->attributes[i] & kPosFilled)
            ++n;
    if (IsNumber(s)) {
        if (s->decimalPosition < position && s->attributes[s->decimalPosition] == kPosDecimal)
            ++n;
        if (s->valueLength && s->value[0] == '-')
            ++n;
    }
    return std::min<uint16_t>(n, s->valueLength);
}

uint16_t NearestEditablePosition(const FieldEditState *s, uint16_t position, int direction) {
    if (s->mode & kEditModeCase)
        return position;
    const uint16_t low = s->firstEditable;
    const uint16_t high = uint16_t(std::min<size_t>(s->lastPlace + 1u, s->maskLength));
    int p = std::clamp<int>(position, low, high);
    auto skips = [&](int at) {
        return at < high && (s->attributes[at] & kPosLiteral) && s->attributes[at] != kPosDecimal;
    };
    while (skips(p)) {
        const int next = p + (direction < 0 ? -1 : 1);
        if (next < low || next > high) {
            // Nothing editable that way: search the other way.
            direction = -direction;
            if (direction > 0 && next < low)
                continue;
            break;
        }
        p = next;
    }
    // Numbers: the caret may stand on the decimal separator; a digit place
    // that follows an empty first place moves back onto it.
    if (p > low && (s->attributes[p - 1] & 0x7F) == kPosDigitEmpty)
        --p;
    return uint16_t(std::clamp<int>(p, low, high));
}

int PartRange(const FieldEditState *s, int part, uint16_t *start, uint16_t *end) {
    int run = 0;
    for (uint16_t i = 0; s->attributes[i];) {
        if (!(s->attributes[i] & kPosInsertion)) {
            ++i;
            continue;
        }
        uint16_t j = i;
        while (s->attributes[j] && (s->attributes[j] & kPosInsertion))
            ++j;
        if (++run == part) {
            *start = i;
            *end = j;
            return 1;
        }
        i = j;
    }
    *start = *end = 0;
    return 0;
}

int PartOfPosition(const FieldEditState *s, uint16_t position) {
    uint16_t a, b;
    for (int part = 1; PartRange(s, part, &a, &b); ++part)
        if (position >= a && position <= b)
            return part;
    return 0;
}
