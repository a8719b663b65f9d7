// Fonts: face names matched through fontconfig, faces loaded with FreeType,
// sizes and metrics by the usual height rules, and font enumeration.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <strings.h>

#include "platform/base/codepage.h"
#include "platform/base/error.h"
#include "platform/gdi/gdi_private.h"

namespace kst::gdi {

namespace {

// The system's face names and the installed families that stand in for
// them. Names not listed go to fontconfig as they are.
const struct {
    const char *name;
    const char *family;
} kFaceMap[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Helv", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Tms Rmn", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},
    // a symbol face: its character codes 0x21-0xFE are pictures
    {"Wingbats", "D050000L"},
};

} // namespace

// Font state of the process: the FreeType library, loaded faces and sizes
// made concrete. Guarded by GDI's lock.
struct FontCache {
    FT_Library lib = nullptr;
    std::map<std::string, FT_Face> faces;                   // "path#index"
    std::map<std::string, FT_Face> layerFaces;              // the same, for text printed into PDF
    std::map<std::string, std::shared_ptr<RealFont>> fonts; // realisation key
};

namespace {

// The font cache, made on first use (under GDI's lock).
FontCache &Fonts() {
    GdiState &g = State();
    if (!g.fonts) {
        auto *st = new FontCache; // lives to the end of the process, as GdiState does
        if (FT_Init_FreeType(&st->lib) != 0)
            st->lib = nullptr;
        FcInit();
        // fontconfig's caches are released at exit, so leak checkers see
        // only real leaks.
        std::atexit([] { FcFini(); });
        g.fonts = st;
    }
    return *g.fonts;
}

const char *MappedFamily(const char *face, BYTE pitch_family) {
    for (const auto &m : kFaceMap)
        if (strcasecmp(face, m.name) == 0)
            return m.family;
    if (*face)
        return face;
    if ((pitch_family & 0x03) == FIXED_PITCH || (pitch_family & 0xF0) == FF_MODERN)
        return "Liberation Mono";
    if ((pitch_family & 0xF0) == FF_ROMAN)
        return "Liberation Serif";
    return "Liberation Sans";
}

// Finds the file of a family in the weight and slant asked for.
bool MatchFile(const char *family, int weight, bool italic, std::string *path, int *index, std::string *matched) {
    FcPattern *pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcPatternAddInteger(pat, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern *m = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!m)
        return false;
    FcChar8 *file = nullptr, *fam = nullptr;
    bool ok = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        *path = reinterpret_cast<const char *>(file);
        if (FcPatternGetInteger(m, FC_INDEX, 0, index) != FcResultMatch)
            *index = 0;
        if (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch)
            *matched = reinterpret_cast<const char *>(fam);
    }
    FcPatternDestroy(m);
    return ok;
}

FT_Face LoadFace(const std::string &path, int index) {
    FontCache &fs = Fonts();
    std::string key = path + "#" + std::to_string(index);
    auto it = fs.faces.find(key);
    if (it != fs.faces.end())
        return it->second;
    FT_Face face = nullptr;
    if (!fs.lib || FT_New_Face(fs.lib, path.c_str(), index, &face) != 0)
        return nullptr;
    fs.faces[key] = face;
    return face;
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

// The average character width as the OS/2 table defined it before its
// version 3: the widths of the lower-case letters and the space, weighted
// by their frequency in English text (weights per thousand). Fonts whose
// table follows the later definition (all glyphs) still report the classic
// average, which is what text metrics have always given. 0 when a letter is
// missing.
double WeightedAverageWidth(FT_Face face) {
    static const int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                     56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    double sum = 0;
    for (int i = 0; i < 27; ++i) {
        FT_ULong ch = i < 26 ? static_cast<FT_ULong>('a' + i) : ' ';
        FT_UInt gi = FT_Get_Char_Index(face, ch);
        if (gi == 0 || FT_Load_Glyph(face, gi, FT_LOAD_NO_SCALE) != 0)
            return 0;
        sum += static_cast<double>(face->glyph->metrics.horiAdvance) * kWeights[i];
    }
    return sum / 1000;
}

} // namespace

uint32_t UnicodeOf(unsigned char c) {
    char in = static_cast<char>(c);
    WCHAR out = 0;
    if (MultiByteToWideChar(1252, 0, &in, 1, &out, 1) != 1)
        return c;
    return out;
}

void *TextLayerFace(const RealFont &f) {
    FontCache &fs = Fonts();
    const std::string key = f.file + "#" + std::to_string(f.file_index);
    if (auto it = fs.layerFaces.find(key); it != fs.layerFaces.end())
        return it->second;
    FT_Face face = nullptr;
    if (f.file.empty() || !fs.lib || FT_New_Face(fs.lib, f.file.c_str(), f.file_index, &face) != 0)
        return nullptr;
    fs.layerFaces[key] = face;
    return face;
}

void PrepareFace(const RealFont &f) {
    FT_Face face = static_cast<FT_Face>(f.face);
    FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(f.em_x), static_cast<FT_UInt>(f.em));
}

std::shared_ptr<RealFont> Realize(const Dc &dc) {
    LOGFONTA lf{};
    if (dc.st.font)
        lf = dc.st.font->lf;
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    // Heights and widths are logical units: the DC's mapping applies.
    int h = std::abs(static_cast<int>(dc.DevLenY(lf.lfHeight)));
    int wdev = std::abs(static_cast<int>(dc.DevLenX(lf.lfWidth)));
    int weight = lf.lfWeight ? static_cast<int>(lf.lfWeight) : FW_NORMAL;
    std::string key = std::string(lf.lfFaceName) + "|" + std::to_string(lf.lfHeight < 0 ? -h : h) + "|" +
                      std::to_string(wdev) + "|" + std::to_string(weight) + "|" + std::to_string(lf.lfItalic) + "|" +
                      std::to_string(lf.lfUnderline) + "|" + std::to_string(lf.lfStrikeOut) + "|" +
                      std::to_string(lf.lfEscapement) + "|" + std::to_string(lf.lfPitchAndFamily) + "|" +
                      std::to_string(dc.dpi);
    FontCache &fs = Fonts();
    auto it = fs.fonts.find(key);
    if (it != fs.fonts.end())
        return it->second;

    std::string path, matched;
    int index = 0;
    const char *family = MappedFamily(lf.lfFaceName, lf.lfPitchAndFamily);
    if (!MatchFile(family, weight, lf.lfItalic != 0, &path, &index, &matched))
        return nullptr;
    FT_Face face = LoadFace(path, index);
    if (!face)
        return nullptr;
    auto f = std::make_shared<RealFont>();
    f->face = face;
    f->file = path;
    f->file_index = index;
    // The face's name as the caller knows it: a name of the system's that
    // maps to an installed face keeps its own name; any other name is
    // answered with the family actually found.
    bool mapped = std::strcmp(family, lf.lfFaceName) != 0 && lf.lfFaceName[0];
    f->face_name = mapped || strcasecmp(matched.c_str(), lf.lfFaceName) == 0 ? std::string(lf.lfFaceName) : matched;
    f->angle = lf.lfEscapement * M_PI / 1800.0;

    const TT_OS2 *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const TT_HoriHeader *hhea = static_cast<TT_HoriHeader *>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const TT_Postscript *post = static_cast<TT_Postscript *>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    double upem = face->units_per_EM ? face->units_per_EM : 2048;
    double asc_u = os2 ? os2->usWinAscent : face->ascender;
    double desc_u = os2 ? os2->usWinDescent : -face->descender;
    if (asc_u + desc_u <= 0)
        asc_u = upem;

    // lfHeight < 0: the em is that tall; > 0: ascent + descent are; 0: the
    // default cell height.
    int ascent, descent;
    if (lf.lfHeight < 0 && h > 0) {
        f->em = h;
        double scale = f->em / upem;
        ascent = static_cast<int>(std::ceil(asc_u * scale - 1e-6));
        descent = static_cast<int>(std::ceil(desc_u * scale - 1e-6));
    } else {
        int cell = h > 0 ? h : 16;
        f->em = std::max(1, Round(cell * upem / (asc_u + desc_u)));
        ascent = Round(cell * asc_u / (asc_u + desc_u));
        descent = cell - ascent;
    }
    double scale = f->em / upem;
    double avg_u = WeightedAverageWidth(face);
    if (avg_u <= 0)
        avg_u = os2 ? os2->xAvgCharWidth : upem / 2;
    int avg = std::max(1, Round(avg_u * scale));
    f->em_x = f->em;
    if (wdev > 0 && avg > 0) {
        f->em_x = std::max(1, Round(static_cast<double>(f->em) * wdev / avg));
        avg = wdev;
    }
    PrepareFace(*f);
    for (int c = 0; c < 256; ++c) {
        FT_UInt gi = FT_Get_Char_Index(face, UnicodeOf(static_cast<unsigned char>(c)));
        if (FT_Load_Glyph(face, gi, FT_LOAD_TARGET_MONO) == 0)
            f->adv[c] = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
    TEXTMETRICA &tm = f->tm;
    tm.tmAscent = ascent;
    tm.tmDescent = descent;
    tm.tmHeight = ascent + descent;
    tm.tmInternalLeading = std::max(0, static_cast<int>(tm.tmHeight) - f->em);
    int ext_u = hhea ? hhea->Line_Gap - static_cast<int>((asc_u + desc_u) - (hhea->Ascender - hhea->Descender)) : 0;
    tm.tmExternalLeading = std::max(0, Round(ext_u * scale));
    tm.tmAveCharWidth = avg;
    // The widest character: the largest advance of the face.
    double max_u = hhea ? hhea->advance_Width_Max : face->max_advance_width;
    tm.tmMaxCharWidth = std::max(1, Round(max_u * scale * f->em_x / f->em));
    tm.tmWeight = weight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = dc.dpi;
    tm.tmDigitizedAspectY = dc.dpi;
    tm.tmFirstChar = 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    bool fixed = FT_IS_FIXED_WIDTH(face);
    BYTE family_bits = fixed ? FF_MODERN : (matched.find("Serif") != std::string::npos ? FF_ROMAN : FF_SWISS);
    tm.tmPitchAndFamily = static_cast<BYTE>(family_bits | TMPF_VECTOR | TMPF_TRUETYPE | (fixed ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = ANSI_CHARSET;
    if (post) {
        f->underline_pos = std::max(1, Round(-post->underlinePosition * scale));
        f->underline_size = std::max(1, Round(post->underlineThickness * scale));
    } else {
        f->underline_pos = std::max(1, descent / 2);
    }
    if (os2) {
        f->strike_pos = Round(os2->yStrikeoutPosition * scale);
        f->strike_size = std::max(1, Round(os2->yStrikeoutSize * scale));
    } else {
        f->strike_pos = ascent / 3;
    }
    // Sizes come and go with zooming: the cache is emptied rather than
    // allowed to grow without bound (fonts in use are held by their users).
    if (fs.fonts.size() >= 512)
        fs.fonts.clear();
    fs.fonts[key] = f;
    return f;
}

} // namespace kst::gdi

using namespace kst::gdi;

HFONT CreateFontIndirectA(const LOGFONTA *lf) {
    if (!lf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto f = std::make_shared<Font>();
    f->lf = *lf;
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    KST_GDI_LOCK;
    return HFONT::FromValue(Objects().Add(f));
}

HFONT CreateFontA(INT height, INT width, INT escapement, INT orientation, INT weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCSTR face) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strike_out);
    lf.lfCharSet = static_cast<BYTE>(charset);
    lf.lfOutPrecision = static_cast<BYTE>(out_precision);
    lf.lfClipPrecision = static_cast<BYTE>(clip_precision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

INT GetTextFaceA(HDC hdc, INT size, LPSTR out) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return 0;
    auto f = Realize(*dc);
    std::string name = f ? f->face_name : std::string(dc->st.font ? dc->st.font->lf.lfFaceName : "");
    if (!out)
        return static_cast<INT>(name.size()) + 1;
    if (size <= 0)
        return 0;
    size_t n = std::min(name.size(), static_cast<size_t>(size) - 1);
    std::memcpy(out, name.data(), n);
    out[n] = 0;
    return static_cast<INT>(n);
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || !tm)
        return FALSE;
    auto f = Realize(*dc);
    if (!f)
        return FALSE;
    *tm = f->tm;
    // Logical units of the DC.
    tm->tmHeight = dc->LogLenY(f->tm.tmHeight);
    tm->tmAscent = dc->LogLenY(f->tm.tmAscent);
    tm->tmDescent = dc->LogLenY(f->tm.tmDescent);
    tm->tmInternalLeading = dc->LogLenY(f->tm.tmInternalLeading);
    tm->tmExternalLeading = dc->LogLenY(f->tm.tmExternalLeading);
    tm->tmAveCharWidth = dc->LogLenX(f->tm.tmAveCharWidth);
    tm->tmMaxCharWidth = dc->LogLenX(f->tm.tmMaxCharWidth);
    return TRUE;
}

BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, LPINT widths) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || !widths || first > last || last > 255)
        return FALSE;
    auto f = Realize(*dc);
    if (!f)
        return FALSE;
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = dc->LogLenX(f->adv[c]);
    return TRUE;
}

namespace {

// The installed families and the system's names that map to them.
std::vector<std::string> Families() {
    std::set<std::string> names;
    FcPattern *pat = FcPatternCreate();
    FcObjectSet *os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *set = FcFontList(nullptr, pat, os);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8 *fam = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch)
            names.insert(reinterpret_cast<const char *>(fam));
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    std::set<std::string> out;
    for (const std::string &n : names)
        if (n.size() < LF_FACESIZE)
            out.insert(n);
    for (const auto &m : kFaceMap)
        if (names.count(m.family))
            out.insert(m.name);
    return std::vector<std::string>(out.begin(), out.end());
}

} // namespace

INT EnumFontFamiliesA(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM data) {
    if (!proc)
        return 0;
    std::vector<std::pair<std::string, std::pair<int, bool>>> todo; // face, weight, italic
    {
        KST_GDI_LOCK;
        if (!GetDc(hdc))
            return 0;
        Fonts();
        if (family && *family) {
            std::string path, matched;
            int index;
            const char *fam = MappedFamily(family, 0);
            // A family given: its styles, when the family exists.
            if (!MatchFile(fam, FW_NORMAL, false, &path, &index, &matched) || strcasecmp(matched.c_str(), fam) != 0)
                return 1;
            for (int w : {FW_NORMAL, FW_BOLD})
                for (bool it : {false, true})
                    todo.push_back({family, {w, it}});
        } else {
            for (const std::string &n : Families())
                todo.push_back({n, {FW_NORMAL, false}});
        }
    }
    INT last = 1;
    for (const auto &t : todo) {
        ENUMLOGFONTA elf{};
        NEWTEXTMETRICA ntm{};
        {
            KST_GDI_LOCK;
            HDC mem = CreateCompatibleDC(nullptr);
            HFONT f = CreateFontA(-12, 0, 0, 0, t.second.first, t.second.second, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                                  t.first.c_str());
            HGDIOBJ old = SelectObject(mem, f);
            TEXTMETRICA tm{};
            GetTextMetricsA(mem, &tm);
            std::memcpy(&ntm, &tm, sizeof tm);
            auto dc = GetDc(mem);
            auto rf = Realize(*dc);
            if (rf) {
                FT_Face face = static_cast<FT_Face>(rf->face);
                const TT_OS2 *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
                ntm.ntmSizeEM = face->units_per_EM;
                ntm.ntmCellHeight = os2 ? os2->usWinAscent + os2->usWinDescent : face->height;
                ntm.ntmAvgWidth = os2 ? static_cast<UINT>(os2->xAvgCharWidth) : 0;
            }
            SelectObject(mem, old);
            DeleteObject(f);
            DeleteDC(mem);
            elf.elfLogFont.lfHeight = tm.tmHeight;
            elf.elfLogFont.lfWidth = tm.tmAveCharWidth;
            elf.elfLogFont.lfWeight = t.second.first;
            elf.elfLogFont.lfItalic = t.second.second;
            elf.elfLogFont.lfCharSet = ANSI_CHARSET;
            elf.elfLogFont.lfOutPrecision = OUT_STROKE_PRECIS;
            elf.elfLogFont.lfClipPrecision = CLIP_STROKE_PRECIS;
            elf.elfLogFont.lfQuality = DRAFT_QUALITY;
            elf.elfLogFont.lfPitchAndFamily =
                static_cast<BYTE>((tm.tmPitchAndFamily & 0xF0) |
                                  ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH));
            std::strncpy(elf.elfLogFont.lfFaceName, t.first.c_str(), LF_FACESIZE - 1);
            const char *style = t.second.first >= FW_BOLD ? (t.second.second ? "Bold Italic" : "Bold")
                                                          : (t.second.second ? "Italic" : "Regular");
            std::strncpy(reinterpret_cast<char *>(elf.elfStyle), style, LF_FACESIZE - 1);
            std::string full = t.first + (std::strcmp(style, "Regular") ? std::string(" ") + style : std::string());
            std::strncpy(reinterpret_cast<char *>(elf.elfFullName), full.c_str(), LF_FULLFACESIZE - 1);
        }
        // The callback runs without GDI's lock: it may draw.
        last = proc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICA *>(&ntm), TRUETYPE_FONTTYPE, data);
        if (last == 0)
            break;
    }
    return last;
}
