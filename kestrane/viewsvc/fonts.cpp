// The typeface table, the font cache and typeface maps.
#include "kestrane/viewsvc/fonts.h"

#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/intl.h"

namespace {

constexpr int kFaceLookupMax = 64;
constexpr int kPreferredFaceText = 80;
constexpr uint8_t kRasterFontType = RASTER_FONTTYPE;
constexpr int kLogFontKeyBytes = 28; // height to pitch-and-family
constexpr int32_t kMinDisplayHeight = 80;
constexpr int32_t kMinDeviceHeight = 4;
constexpr uint8_t kQualityDraft = 1;
constexpr uint8_t kOutlinePrecision = 8;
constexpr uint16_t kItalic = 0x0002, kUnderline = 0x0004, kStrikeOut = 0x0008;
constexpr int kWeightShift = 7;
constexpr uint16_t kWeightMask = 15;
constexpr uint8_t kPitchDefaultFace = 34;
constexpr uint8_t kFamilyMask = 0xF0;

struct Face {
    char name[kFaceNameSize];
    uint8_t charset;
    uint8_t pitch;
};

struct CacheEntry {
    LOGFONTA logFont;
    HFONT font;
    uint16_t useCount;
    int64_t lastUse;
};

// The typeface table (count = capacity, filled = found by the last
// enumeration) and the font cache.
struct FontState {
    std::vector<Face> faces;
    int32_t filled = 0;
    int32_t defaultFace = 0;
    std::vector<CacheEntry> cache;
};
FontState &State() {
    static FontState state;
    return state;
}

int64_t Now() { return int64_t(std::time(nullptr)); }

int CALLBACK CollectFace(const LOGFONTA *lf, const TEXTMETRICA *, DWORD fontType, LPARAM data) {
    FontState &s = *reinterpret_cast<FontState *>(data);
    if (fontType & kRasterFontType)
        return 1;
    for (int32_t i = 0; i < s.filled; ++i)
        if (strcasecmp(s.faces[i].name, lf->lfFaceName) == 0)
            return 1;
    if (s.filled >= int32_t(s.faces.size()))
        s.faces.push_back(Face{});
    Face &f = s.faces[s.filled++];
    std::memset(f.name, 0, sizeof f.name);
    lstrcpynA(f.name, lf->lfFaceName, kFaceNameSize);
    f.charset = lf->lfCharSet;
    f.pitch = lf->lfPitchAndFamily;
    return 1;
}

uint16_t Read16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

} // namespace

int32_t BuildTypefaceTable(HDC dc) {
    FontState &s = State();
    if (s.faces.empty())
        s.faces.resize(kInitialTypefaceCount);
    s.filled = 0;
    if (s.cache.empty())
        s.cache.assign(kFontCacheEntries, CacheEntry{});
    if (dc)
        EnumFontFamiliesA(dc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&s));
    s.defaultFace = GetDefaultFaceIndex();
    return s.filled;
}

int FreeTypefaceTable() {
    PrinterLockGuard lock;
    FontState &s = State();
    s.faces.clear();
    s.filled = 0;
    for (CacheEntry &e : s.cache)
        if (e.font)
            DeleteObject(e.font);
    s.cache.clear();
    return 1;
}

int32_t TypefaceFilledCount() { return State().filled; }
int32_t TypefaceTableCount() { return int32_t(State().faces.size()); }
int32_t DefaultFaceIndex() { return State().defaultFace; }

const char *GetFaceName(int32_t index) {
    FontState &s = State();
    return index >= 0 && index < s.filled ? s.faces[index].name : nullptr;
}
uint8_t GetFaceCharset(int32_t index) { return GetFaceName(index) ? State().faces[index].charset : 0; }
uint8_t GetFacePitchAndFamily(int32_t index) { return GetFaceName(index) ? State().faces[index].pitch : 0; }

int32_t FindFaceName(const char *name) {
    if (!name)
        return -1;
    std::string key(name, strnlen(name, kFaceLookupMax));
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    FontState &s = State();
    for (int32_t i = 0; i < s.filled; ++i)
        if (strcasecmp(s.faces[i].name, key.c_str()) == 0)
            return i;
    return -1;
}

uint16_t FindTypefaceByName(const char *face) {
    if (!face)
        return 0;
    const int32_t count = TypefaceFilledCount();
    for (int32_t i = 0; i < count; i++)
        if (const char *name = GetFaceName(i); name && std::strcmp(name, face) == 0)
            return uint16_t(i);
    return 0;
}

int32_t FindFaceByPitchAndCharset(uint8_t p, uint8_t c) {
    FontState &s = State();
    if (c == DEFAULT_CHARSET) {
        for (int32_t i = 0; i < s.filled; ++i)
            if (s.faces[i].pitch == p)
                return i;
        for (int32_t i = 0; i < s.filled; ++i)
            if ((s.faces[i].pitch & kFamilyMask) == (p & kFamilyMask))
                return i;
        return -1;
    }
    bool fallBack = c == kCharsetGreek || c == kCharsetCyrillic || c == kCharsetEastEurope;
    int32_t latin = -1;
    for (int32_t i = s.filled - 1; i >= 0; --i) {
        if (s.faces[i].pitch == p && s.faces[i].charset == c)
            return i;
        if (fallBack && latin < 0 && s.faces[i].charset == ANSI_CHARSET)
            latin = i;
    }
    return latin;
}

int32_t FindFaceForFont(const char *name, uint8_t p, uint8_t c) {
    int32_t i = FindFaceName(name);
    if (i >= 0)
        return i;
    if ((i = FindFaceByPitchAndCharset(p, c)) >= 0)
        return i;
    int first = 0;
    switch (p & kFamilyMask) {
    case FF_SWISS:
        first = IDS_FACE_SWISS_1;
        break;
    case FF_ROMAN:
        first = IDS_FACE_ROMAN_1;
        break;
    case FF_MODERN:
        first = IDS_FACE_MODERN_1;
        break;
    default:
        break;
    }
    for (int k = 0; first && k < 3; ++k) {
        char preferred[kPreferredFaceText + 1];
        if (LoadTextQuiet(first + k, preferred, sizeof preferred) && (i = FindFaceName(preferred)) >= 0)
            return i;
    }
    if ((i = FindFaceByPitchAndCharset(p, DEFAULT_CHARSET)) >= 0)
        return i;
    return 0;
}

uint8_t AppendCharsetSuffix(char *name, size_t size, uint8_t charset) {
    if (charset)
        return charset;
    uint16_t page = IntlSettings().Values().codePage;
    const char *suffix = nullptr;
    uint8_t result = ANSI_CHARSET;
    if (page == 1250) {
        suffix = " CE";
        result = kCharsetEastEurope;
    } else if (page == 1251) {
        suffix = " Cyr";
        result = kCharsetCyrillic;
    } else if (page == 1253) {
        suffix = " Greek";
        result = kCharsetGreek;
    }
    if (suffix && name && size) {
        size_t len = strnlen(name, size - 1);
        std::strncpy(name + len, suffix, size - 1 - len);
        name[size - 1] = 0;
    }
    return result;
}

int32_t GetDefaultFaceIndex() {
    char name[kPreferredFaceText + 8] = "";
    LoadTextQuiet(IDS_FACE_SWISS_1, name, kPreferredFaceText + 1);
    uint8_t charset = AppendCharsetSuffix(name, sizeof name, 0);
    return FindFaceForFont(name, kPitchDefaultFace, charset);
}

void FontSpecToLogFont(const FontSpec &spec, LOGFONTA *lf) {
    std::memset(lf, 0, sizeof *lf);
    if (spec.height != -1)
        lf->lfHeight = AppState().currentDocumentData ? -ScaleToZoom(spec.height) : -spec.height;
    lf->lfWeight = ((spec.fontFlags >> kWeightShift) & kWeightMask) * 100;
    lf->lfItalic = (spec.fontFlags & kItalic) ? 1 : 0;
    lf->lfUnderline = (spec.fontFlags & kUnderline) ? 1 : 0;
    lf->lfStrikeOut = (spec.fontFlags & kStrikeOut) ? 1 : 0;
    lf->lfQuality = kQualityDraft;
    if (spec.typeface == kNoTypeface)
        return;
    int32_t face = spec.typeface < State().filled ? spec.typeface : State().defaultFace;
    if (!GetFaceName(face))
        return;
    lf->lfCharSet = State().faces[face].charset;
    lf->lfPitchAndFamily = State().faces[face].pitch;
    std::memcpy(lf->lfFaceName, State().faces[face].name, kFaceNameSize);
    lf->lfFaceName[kFaceNameSize - 1] = 0;
}

HFONT CreateFontFromSpec(const FontSpec &spec, int forDisplay) {
    LOGFONTA lf;
    FontSpecToLogFont(spec, &lf);
    if (forDisplay) {
        if (lf.lfHeight > -kMinDisplayHeight && lf.lfHeight < kMinDisplayHeight)
            lf.lfHeight = -kMinDisplayHeight;
    } else {
        POINT size[2] = {{0, 0}, {lf.lfWidth, lf.lfHeight}};
        if (HDC dc = AppState().viewDC)
            LPtoDP(dc, size, 2);
        lf.lfWidth = size[1].x - size[0].x;
        lf.lfHeight = size[1].y - size[0].y;
        if (lf.lfHeight > -kMinDeviceHeight && lf.lfHeight < kMinDeviceHeight)
            lf.lfHeight = -kMinDeviceHeight;
    }
    lf.lfOutPrecision = kOutlinePrecision;
    return GetCachedFont(lf);
}

HFONT GetCachedFont(const LOGFONTA &lf) {
    FontState &s = State();
    if (s.cache.empty())
        s.cache.assign(kFontCacheEntries, CacheEntry{});
    for (CacheEntry &e : s.cache) {
        if (e.font && std::memcmp(&e.logFont, &lf, kLogFontKeyBytes) == 0 &&
            std::strncmp(e.logFont.lfFaceName, lf.lfFaceName, kFaceNameSize) == 0) {
            ++e.useCount;
            e.lastUse = Now();
            return e.font;
        }
    }
    CacheEntry *chosen = nullptr;
    for (CacheEntry &e : s.cache)
        if (!e.font) {
            chosen = &e;
            break;
        }
    if (!chosen) {
        for (CacheEntry &e : s.cache)
            if (e.useCount == 0 && (!chosen || e.lastUse < chosen->lastUse))
                chosen = &e;
        if (chosen) {
            DeleteObject(chosen->font);
            chosen->font = HFONT();
        }
    }
    HFONT font = CreateFontIndirectA(&lf);
    if (!font) {
        for (CacheEntry &e : s.cache)
            if (e.font && e.useCount == 0) {
                DeleteObject(e.font);
                e.font = HFONT();
                if (!chosen)
                    chosen = &e;
            }
        font = CreateFontIndirectA(&lf);
    }
    // Every entry held: the font lives outside the cache until released.
    if (!font || !chosen)
        return font;
    chosen->logFont = lf;
    chosen->font = font;
    chosen->useCount = 1;
    chosen->lastUse = Now();
    return font;
}

int ReleaseCachedFont(HFONT font) {
    if (!font)
        return 0;
    for (CacheEntry &e : State().cache)
        if (e.font == font) {
            if (e.useCount)
                --e.useCount;
            return 1;
        }
    return DeleteObject(font);
}

int CachedFontUseCount(HFONT font) {
    for (const CacheEntry &e : State().cache)
        if (font && e.font == font)
            return e.useCount;
    return -1;
}

std::vector<uint8_t> EncodeTypefaceMap(const std::vector<int32_t> &faces) {
    size_t n = faces.size();
    std::vector<uint8_t> out(2 + 36 * n, 0);
    out[0] = uint8_t(n);
    out[1] = uint8_t(n >> 8);
    for (size_t k = 0; k < n; ++k) {
        int32_t i = faces[k];
        out[2 + 2 * k] = uint8_t(i);
        out[3 + 2 * k] = uint8_t(i >> 8);
        if (const char *name = GetFaceName(i))
            std::memcpy(&out[2 + 2 * n + 32 * k], name, kFaceNameSize);
        out[2 + 34 * n + k] = GetFaceCharset(i);
        out[2 + 35 * n + k] = GetFacePitchAndFamily(i);
    }
    return out;
}

bool DecodeTypefaceMap(const uint8_t *bytes, size_t size, WordMap *map) {
    if (!bytes || size < 2 || !map)
        return false;
    size_t n = Read16(bytes);
    if (size < 2 + 36 * n)
        return false;
    map->oldIndexes.resize(n);
    map->newIndexes.resize(n);
    for (size_t k = 0; k < n; ++k) {
        char name[kFaceNameSize + 1];
        std::memcpy(name, bytes + 2 + 2 * n + 32 * k, kFaceNameSize);
        name[kFaceNameSize] = 0;
        map->oldIndexes[k] = Read16(bytes + 2 + 2 * k);
        map->newIndexes[k] = uint16_t(FindFaceForFont(name, bytes[2 + 35 * n + k], bytes[2 + 34 * n + k]));
    }
    return true;
}

uint16_t LookupWordMap(uint16_t key, const WordMap &map) {
    for (size_t k = 0; k < map.oldIndexes.size() && k < map.newIndexes.size(); ++k)
        if (map.oldIndexes[k] == key)
            return map.newIndexes[k];
    return 0;
}

int CollectUsedTypefaces(int toStream, HGLOBAL *blockOut) {
    FontState &s = State();
    std::vector<int32_t> listed;
    if (toStream) {
        std::vector<uint16_t> counts(size_t(s.filled) + 1, 0);
        if (ViewServices().countJoinTypefaces)
            ViewServices().countJoinTypefaces(counts.data());
        for (int32_t i = 0; i < s.filled; ++i)
            if (counts[i])
                listed.push_back(i);
        std::vector<uint8_t> bytes = EncodeTypefaceMap(listed);
        return ViewServices().writeTypefaceMap ? ViewServices().writeTypefaceMap(bytes.data(), bytes.size()) : 1;
    }
    for (int32_t i = 0; i < s.filled; ++i)
        listed.push_back(i);
    std::vector<uint8_t> bytes = EncodeTypefaceMap(listed);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    void *p = block ? GlobalLock(block) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return 0;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(block);
    if (blockOut)
        *blockOut = block;
    else
        GlobalFree(block);
    return 1;
}

int ApplyTypefaceMap(int fromDocumentStream, HGLOBAL block) {
    (void)fromDocumentStream;
    const uint8_t *bytes = block ? static_cast<const uint8_t *>(GlobalLock(block)) : nullptr;
    if (!bytes)
        return 0;
    WordMap map;
    bool ok = DecodeTypefaceMap(bytes, GlobalSize(block), &map);
    GlobalUnlock(block);
    if (!ok)
        return 0;
    if (ViewServices().remapJoinTypefaces)
        ViewServices().remapJoinTypefaces(map);
    return 1;
}
