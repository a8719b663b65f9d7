// The module-wide font list and the cached device font (font_list.h).
#include "chart/core/font_list.h"

#include <cstdlib>
#include <cstring>

#include "chart/core/engine.h"
#include "platform/gdi/gdi.h"

const uint16_t chStandardFontSizes[CHT_STANDARD_SIZE_COUNT] = {6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 30, 36, 48, 60};

namespace {

constexpr uint32_t kFamilyCapacity = 10, kFamilyMinGrowth = 10, kFamilyGrowth = 2;
constexpr uint32_t kSizeCapacity = 4, kSizeGrowth = 1;
constexpr int32_t kTwentieths = 20;
constexpr int32_t kTwipsPerInch = 14400; // twentieths of a point per inch
constexpr LONG kBold = 700, kNormal = 400;
constexpr BYTE kClipPrecision = 16;
constexpr uint8_t kUnsetCharset = 255;

ChtFontList &List() { return chModule().font_list; }
ChtFontCache &Cache() { return chModule().font_cache; }

// Names compare byte by byte with ASCII letters folded to lower case.
int CompareNames(const char *a, const char *b) {
    for (;; ++a, ++b) {
        int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

ChtFontFamily *Family(ChtArray *families, uint32_t i) {
    return reinterpret_cast<ChtFontFamily *>(families->data + size_t(i) * families->item_size);
}

ChtFontFamily *FindFamily(const char *name) {
    ChtFontList &list = List();
    if (!name)
        return nullptr;
    for (uint32_t i = 0; i < list.families.count; ++i) {
        ChtFontFamily *f = Family(&list.families, i);
        if (f->name && CompareNames(f->name, name) == 0)
            return f;
    }
    return nullptr;
}

HDC Enumerating(HDC output, HDC reference) { return reference ? reference : output; }

// The two calls of the system font enumeration, through their exact types.
INT CALLBACK SizesOfFamily(const LOGFONTA *font, const TEXTMETRICA *metrics, DWORD type, LPARAM data) {
    return enumSizesCB(font, metrics, type, data);
}
INT CALLBACK Families(const LOGFONTA *font, const TEXTMETRICA *metrics, DWORD type, LPARAM data) {
    return enumFamiliesCB(font, metrics, type, data);
}

bool SameDescription(const ChtFontDescription &a, const ChtFontDescription &b) {
    return std::memcmp(a.face, b.face, sizeof a.face) == 0 && a.size == b.size && a.style == b.style &&
           a.charset == b.charset && a.pitch_family == b.pitch_family && a.escapement == b.escapement &&
           a.pixels_per_inch == b.pixels_per_inch;
}

} // namespace

KST_API INT CALLBACK enumFamiliesCB(const LOGFONTA *font, const TEXTMETRICA *, DWORD font_type, LPARAM data) {
    auto *families = reinterpret_cast<ChtArray *>(data);
    if (!font || !families)
        return 0;
    if ((font_type & RASTER_FONTTYPE) || !(font_type & (DEVICE_FONTTYPE | TRUETYPE_FONTTYPE)))
        return 1;
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, font->lfFaceName, LF_FACESIZE);
    // From the end: the place after the last smaller name; an equal name is
    // there already.
    uint32_t at = families->count;
    while (at > 0) {
        const int order = CompareNames(Family(families, at - 1)->name, name);
        if (order == 0)
            return 1;
        if (order < 0)
            break;
        at -= 1;
    }
    const size_t length = std::strlen(name);
    auto *copy = static_cast<char *>(chGlobalAlloc(uint32_t(length + 1)));
    if (!copy)
        return 0;
    std::memcpy(copy, name, length + 1);
    auto *family = static_cast<ChtFontFamily *>(chArrayInsert(families, at));
    if (!family) {
        chGlobalFree(copy);
        return 0;
    }
    family->name = copy;
    family->flags = uint16_t(font_type);
    if (chArrayInit(&family->sizes, sizeof(uint16_t), kSizeCapacity, 0, kSizeGrowth) != CHT_OK) {
        // The entry stays, without sizes; the enumeration stops.
        family->sizes = ChtArray{};
        return 0;
    }
    return 1;
}

KST_API INT CALLBACK enumSizesCB(const LOGFONTA *font, const TEXTMETRICA *, DWORD font_type, LPARAM data) {
    auto *sizes = reinterpret_cast<ChtArray *>(data);
    if (!font || !sizes)
        return 0;
    if (!(font_type & RASTER_FONTTYPE)) {
        if (sizes->count == 0)
            for (uint16_t size : chStandardFontSizes) {
                auto *item = static_cast<uint16_t *>(chArrayAppend(sizes));
                if (!item)
                    return 0;
                *item = size;
            }
        return 1;
    }
    if (List().mapping_mode == MM_ANISOTROPIC)
        return 1;
    const uint16_t height = uint16_t(std::abs(font->lfHeight));
    uint32_t at = 0;
    for (; at < sizes->count; ++at) {
        const uint16_t here = reinterpret_cast<uint16_t *>(sizes->data)[at];
        if (here == height)
            return 1; // listed already
        if (here > height)
            break;
    }
    auto *item = static_cast<uint16_t *>(chArrayInsert(sizes, at));
    if (!item)
        return 0;
    *item = height;
    return 1;
}

int32_t chBuildFontList(HDC output, HDC reference) {
    ChtFontList &list = List();
    if (list.built)
        return int32_t(list.families.count);
    const HDC dc = Enumerating(output, reference);
    if (!dc)
        return 0;
    const int32_t was_shareable = chSetShareableAllocations(1);
    chFreeFontList();
    bool complete =
        chArrayInit(&list.families, sizeof(ChtFontFamily), kFamilyCapacity, kFamilyMinGrowth, kFamilyGrowth) == CHT_OK;
    list.mapping_mode = GetMapMode(dc);
    if (complete)
        complete = EnumFontFamiliesA(dc, nullptr, &Families, reinterpret_cast<LPARAM>(&list.families)) != 0;
    for (uint32_t i = 0; complete && i < list.families.count; ++i) {
        ChtFontFamily *f = Family(&list.families, i);
        if (!f->sizes.data)
            complete = false;
        else
            complete = EnumFontFamiliesA(dc, f->name, &SizesOfFamily, reinterpret_cast<LPARAM>(&f->sizes)) != 0;
    }
    list.built = complete ? 1 : 0;
    chSetShareableAllocations(was_shareable);
    return int32_t(list.families.count);
}

void chFreeFontList(void) {
    ChtFontList &list = List();
    for (uint32_t i = 0; list.families.data && i < list.families.count; ++i) {
        ChtFontFamily *f = Family(&list.families, i);
        if (f->name)
            chGlobalFree(f->name);
        chArrayFree(&f->sizes);
    }
    chArrayFree(&list.families);
    list.families = ChtArray{};
    list.built = 0;
}

int32_t chFontSizes(HDC output, HDC reference, const char *family, ChtArray *out) {
    chBuildFontList(output, reference);
    if (chArrayInit(out, sizeof(int32_t), 0, CHT_STANDARD_SIZE_COUNT, CHT_STANDARD_SIZE_COUNT) != CHT_OK)
        return CHT_ERR_NO_MEMORY;
    const ChtFontFamily *f = FindFamily(family);
    for (uint32_t i = 0; f && i < f->sizes.count; ++i) {
        auto *item = static_cast<int32_t *>(chArrayAppend(out));
        if (!item)
            return CHT_ERR_NO_MEMORY;
        *item = int32_t(reinterpret_cast<const uint16_t *>(f->sizes.data)[i]) * kTwentieths;
    }
    return CHT_OK;
}

uint16_t chFontFlags(HDC output, HDC reference, const char *family) {
    chBuildFontList(output, reference);
    const ChtFontFamily *f = FindFamily(family);
    return f ? f->flags : 0;
}

int32_t chFontNames(HDC output, HDC reference, char *out) {
    chBuildFontList(output, reference);
    ChtFontList &list = List();
    for (uint32_t i = 0; out && i < list.families.count; ++i) {
        char *slot = out + size_t(i) * CHT_FONT_NAME_SLOT;
        std::memset(slot, 0, CHT_FONT_NAME_SLOT);
        std::strncpy(slot, Family(&list.families, i)->name, CHT_FONT_NAME_SLOT - 1);
    }
    return CHT_OK;
}

const ChtFontDescription *chSetFontDescription(HDC device, int32_t escapement, const ChtFontRecord *font) {
    ChtFontCache &cache = Cache();
    if (!font)
        return &cache.description;
    ChtFontDescription next{};
    std::memcpy(next.face, font->face, sizeof next.face);
    next.face[CHT_FONT_FACE_BYTES - 1] = 0;
    next.size = font->size;
    next.style = font->style;
    next.charset = font->charset;
    next.pitch_family = font->pitch_family;
    next.escapement = escapement;
    next.pixels_per_inch = device ? GetDeviceCaps(device, LOGPIXELSY) : 0;
    if (!SameDescription(next, cache.description)) {
        cache.description = next;
        cache.changed = 1;
    }
    return &cache.description;
}

int32_t chSelectCachedFont(HDC output, HDC reference, int32_t make) {
    ChtFontCache &cache = Cache();
    if (!make) {
        const HGDIOBJ system = GetStockObject(SYSTEM_FONT);
        if (output)
            SelectObject(output, system);
        if (reference)
            SelectObject(reference, system);
        return CHT_OK;
    }
    const HFONT replaced = cache.font;
    if (cache.changed || !cache.font) {
        const ChtFontDescription &d = cache.description;
        LOGFONTA lf{};
        const int64_t height = int64_t(d.size) * d.pixels_per_inch / kTwipsPerInch;
        lf.lfHeight = LONG(-(height == 0 ? 1 : height < 0 ? -height : height));
        lf.lfEscapement = d.escapement;
        lf.lfOrientation = d.escapement;
        lf.lfWeight = (d.style & CHT_FONT_BOLD) ? kBold : kNormal;
        lf.lfItalic = (d.style & CHT_FONT_ITALIC) ? 1 : 0;
        lf.lfUnderline = (d.style & CHT_FONT_UNDERLINE) ? 1 : 0;
        lf.lfStrikeOut = (d.style & CHT_FONT_STRIKEOUT) ? 1 : 0;
        lf.lfCharSet = d.charset;
        lf.lfClipPrecision = kClipPrecision;
        lf.lfPitchAndFamily = d.pitch_family;
        std::memcpy(lf.lfFaceName, d.face, sizeof lf.lfFaceName);
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
        cache.font = CreateFontIndirectA(&lf);
        cache.changed = 0;
    }
    if (output)
        SelectObject(output, cache.font);
    if (reference && reference != output)
        SelectObject(reference, cache.font);
    if (replaced && replaced != cache.font)
        DeleteObject(replaced);
    return CHT_OK;
}

void chResetFontCache(int32_t delete_font) {
    ChtFontCache &cache = Cache();
    if (delete_font && cache.font)
        DeleteObject(cache.font);
    if (delete_font)
        cache.font = HFONT();
    std::memset(cache.description.face, 0xFF, sizeof cache.description.face);
    cache.description.charset = kUnsetCharset;
    cache.changed = 1;
}

void chKeepCachedFont(int32_t hand_over) {
    ChtFontCache &cache = Cache();
    if (hand_over == 1) {
        if (cache.kept && cache.kept != cache.font)
            DeleteObject(cache.kept);
        cache.kept = cache.font;
        cache.font = HFONT();
    } else if (hand_over == 0) {
        if (cache.kept)
            DeleteObject(cache.kept);
        cache.kept = HFONT();
    }
}

int32_t chDeviceTextMetrics(HDC dc, TEXTMETRICA *metrics) {
    if (!metrics)
        return 0;
    *metrics = TEXTMETRICA{};
    return GetTextMetricsA(dc, metrics) ? 1 : 0;
}

uint32_t chTextExtent(HDC dc, const char *text, int32_t count) {
    SIZE size{};
    if (!text || !GetTextExtentPoint32A(dc, text, count < 0 ? INT(std::strlen(text)) : count, &size))
        return 0;
    return (uint32_t(size.cy) & 0xFFFF) << 16 | (uint32_t(size.cx) & 0xFFFF);
}

int32_t chCharWidth(HDC dc, uint8_t character) {
    INT width = 0;
    return GetCharWidthA(dc, character, character, &width) ? width : 0;
}
