// The typeface table and the font cache.
//
// A FontSpec names its face by an index into the process-wide typeface
// table, built from the fonts of the printer reference DC so that what a
// form shows can be printed. Look-ups run over the faces the last
// enumeration found. Font handles are shared through a 100-entry cache with
// use counts; every handle handed out by GetCachedFont or CreateFontFromSpec
// goes back through ReleaseCachedFont. A held font is never replaced or
// destroyed by the cache: when all entries are held, the new font is made
// outside the cache, and ReleaseCachedFont destroys it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/text.h"

// The font of an object: height in document units at 100 % (-1 default),
// typeface index (0xFFFF none), flags (0x02 italic, 0x04 underline, 0x08
// strike-out, bits 7-10 weight in hundreds; alignment bits of text kinds).
struct FontSpec {
    int32_t height;
    uint16_t typeface;
    uint16_t fontFlags;
};

constexpr uint16_t kNoTypeface = 0xFFFF;
constexpr int kFaceNameSize = 32;
constexpr int kFontCacheEntries = 100;
constexpr int kInitialTypefaceCount = 5;
constexpr uint8_t kCharsetGreek = 161;
constexpr uint8_t kCharsetCyrillic = 204;
constexpr uint8_t kCharsetEastEurope = 238;

// Old index -> new index (LookupWordMap: 0 for a key that is absent).
struct WordMap {
    std::vector<uint16_t> oldIndexes;
    std::vector<uint16_t> newIndexes;
};

// Typeface table.
int32_t BuildTypefaceTable(HDC dc);
int FreeTypefaceTable();
const char *GetFaceName(int32_t index);
int32_t FindFaceName(const char *name);
// The rich-text writer's font lookup: the index of the first typeface
// named exactly face (letter case and blanks count); 0 when none is.
uint16_t FindTypefaceByName(const char *face);
int32_t FindFaceByPitchAndCharset(uint8_t pitchAndFamily, uint8_t charset);
int32_t FindFaceForFont(const char *name, uint8_t pitchAndFamily, uint8_t charset);
int32_t GetDefaultFaceIndex();
// The default face index found by the last build.
int32_t DefaultFaceIndex();
// How many faces the last enumeration found; the table's capacity.
int32_t TypefaceFilledCount();
int32_t TypefaceTableCount();
uint8_t GetFaceCharset(int32_t index);
uint8_t GetFacePitchAndFamily(int32_t index);
// name must hold 32 characters.
uint8_t AppendCharsetSuffix(char *name, size_t size, uint8_t charset);

// Fonts.
void FontSpecToLogFont(const FontSpec &spec, LOGFONTA *logFont);
HFONT CreateFontFromSpec(const FontSpec &spec, int forDisplay);
HFONT GetCachedFont(const LOGFONTA &logFont);
int ReleaseCachedFont(HFONT font);
// The use count of a cached font; -1 when the cache does not hold it.
int CachedFontUseCount(HFONT font);

// Typeface maps. The stored form (little-endian): n (16), n old indexes
// (16 each), n names of 32 bytes, n character sets, n pitch bytes.
std::vector<uint8_t> EncodeTypefaceMap(const std::vector<int32_t> &faces);
// Resolves each listed face to an index of this table; false when the
// bytes are not a whole map.
bool DecodeTypefaceMap(const uint8_t *bytes, size_t size, WordMap *map);
uint16_t LookupWordMap(uint16_t key, const WordMap &map);
// The memory form: every filled face into a new global block (blockOut).
// The document form (toStream 1) counts the faces that styles and objects
// use and hands the map of the used ones to the view storage hook.
int CollectUsedTypefaces(int toStream, HGLOBAL *blockOut);
// Reads a map from block and remaps the objects of the current join.
int ApplyTypefaceMap(int fromDocumentStream, HGLOBAL block);
