// Picture files of other formats opened as metafiles through the graphic
// filter libraries: the filter table, the search for each row's libraries
// (the configured filter directory, then the directories the registry
// names), the conversion into a temporary metafile file and reading it back.
// No filter library ships with this system, so in the product every picture
// kind answers "filters not available" (5318).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/zgl_state.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/pm/module.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_import.h"
#include "zglo11/zglo11_metafile.h"
#include "zglo11/zglo11_startup.h"

namespace {

constexpr int32_t kRowLibraries = 5;
constexpr uint32_t kRegistryValueSize = 260;
constexpr const char *kFilterKey = "ZorvaGraphicFilters97";
constexpr const char *kPathKeys[] = {"LocalPath", "NetworkPath", "CDPath"};
constexpr int32_t kTranslatorIndex = 1; // the row's second library
constexpr int32_t kFilterIndex = 2;     // and its third
constexpr const char *kTempPrefix = "PCT";
constexpr size_t kPlaceableSize = 22;
constexpr size_t kPlaceableChecksumWords = 10; // the words the checksum covers
constexpr size_t kPlaceableChecksum = 20;
constexpr DWORD kLargestPicture = 64u << 20; // a converted file larger than this is not read

struct FilterPair {
    const char *value; // the registry value that may rename the library
    const char *library;
};

struct FilterRow {
    int32_t kind;
    FilterPair pairs[kRowLibraries];
};

const FilterRow kFilterTable[] = {
    {WGL_PICTURE_BMP, {{"ImageMark", "ISGPI2.DLL"}, {"Translator", "EMWMF2.DLL"}, {"BMP", "IBBMP2.DLL"}}},
    {WGL_PICTURE_CGM,
     {{"ImageMark", "ISGPI2.DLL"},
      {"Translator", "EMWMF2.DLL"},
      {"CGM3", "IMCG32.DLL"},
      {"CGM2", "IMCG12.DLL"},
      {"CGM", "IMCGM2.DLL"}}},
    {WGL_PICTURE_PIC, {{"ImageMark", "ISGPI2.DLL"}, {"Translator", "EMWMF2.DLL"}, {"PIC", "IMPIC2.DLL"}}},
    {WGL_PICTURE_WMF, {{"ImageMark", "ISGPI2.DLL"}, {"Translator", "EMWMF2.DLL"}, {"WMF", "IMWMF2.DLL"}}},
};

// A registry value under the configured location's filter key; empty when
// there is none (or no services to ask).
std::string RegistryValue(const char *name) {
    const zgl::ZglState &st = zgl::State();
    const WGLConfigRecord *config = wgpGetConfig();
    if (!st.sam.GetRegistryString || !config || !config->registry_location)
        return std::string();
    const std::string location = std::string(config->registry_location) + "\\" + kFilterKey;
    char buffer[kRegistryValueSize] = {};
    if (st.sam.GetRegistryString(location.c_str(), name, buffer, sizeof buffer) <= 0)
        return std::string();
    return std::string(buffer);
}

std::string Join(const std::string &dir, const std::string &name) {
    if (dir.empty())
        return name;
    const char last = dir.back();
    return last == '\\' || last == '/' ? dir + name : dir + "\\" + name;
}

// The directories the first library is looked for in, in order.
std::vector<std::string> FilterDirectories() {
    std::vector<std::string> dirs;
    const WGLConfigRecord *config = wgpGetConfig();
    if (config && config->filter_directory && *config->filter_directory)
        dirs.emplace_back(config->filter_directory);
    for (const char *key : kPathKeys) {
        std::string dir = RegistryValue(key);
        if (!dir.empty())
            dirs.push_back(dir);
    }
    return dirs;
}

// The target file's bytes, whole; empty when it cannot be read.
std::vector<uint8_t> ReadWhole(const char *name) {
    std::vector<uint8_t> bytes;
    HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD high = 0;
    const DWORD low = GetFileSize(h, &high);
    if (low != INVALID_FILE_SIZE && high == 0 && low <= kLargestPicture) {
        bytes.resize(low);
        DWORD got = 0;
        if (!ReadFile(h, bytes.data(), low, &got, nullptr) || got != low)
            bytes.clear();
    }
    CloseHandle(h);
    return bytes;
}

// A unique temporary file for the conversion (created empty), deleted when
// the import ends, whatever its outcome.
struct TempTarget {
    char name[MAX_PATH] = {};
    bool made = false;

    TempTarget() {
        char dir[MAX_PATH] = {};
        const DWORD n = GetTempPathA(sizeof dir, dir);
        made = n > 0 && n < sizeof dir && GetTempFileNameA(dir, kTempPrefix, 0, name) != 0;
    }
    ~TempTarget() {
        if (made)
            DeleteFileA(name);
    }
};

// A converted picture's size in 0.01 mm from its frame's extent and units.
int32_t Hundredths(int32_t from, int32_t to, int32_t units) {
    const int64_t extent = std::llabs(static_cast<int64_t>(to) - from);
    const int64_t value = extent * WGL_HUNDREDTHS_MM_PER_INCH / units;
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

} // namespace

ZGL_API HMETAFILE wgpiMetafileFromFileBytes(const uint8_t *bytes, size_t size) {
    if (!bytes || size == 0 || size > kLargestPicture)
        return nullptr;
    if (size >= sizeof(uint32_t) && kst::LoadLE32(bytes) == KST_PLACEABLE_KEY) {
        if (size < kPlaceableSize)
            return nullptr;
        uint16_t sum = 0;
        for (size_t i = 0; i < kPlaceableChecksumWords; ++i)
            sum ^= kst::LoadLE16(bytes + 2 * i);
        if (sum != kst::LoadLE16(bytes + kPlaceableChecksum))
            return nullptr;
        bytes += kPlaceableSize;
        size -= kPlaceableSize;
    }
    return size ? SetMetaFileBitsEx(static_cast<UINT>(size), bytes) : nullptr;
}

ZGL_API WGLMetafile *wgpOpenPictureMetafile(WGLContext *, const char *file, int32_t kind, int16_t *error) {
    int16_t result = WGL_ERR_NO_FILTERS;
    const FilterRow *row = nullptr;
    for (const FilterRow &r : kFilterTable)
        if (r.kind == kind)
            row = &r;
    std::vector<HMODULE> loaded;
    std::string names[kRowLibraries];
    char libpath[KST_PM_LIBPATH_MAX] = {};
    bool libpath_set = false;
    bool all_loaded = false;
    if (row && file) {
        // The first library that cannot be loaded ends the search.
        std::string found_dir;
        all_loaded = true;
        for (int32_t i = 0; i < kRowLibraries && row->pairs[i].library; ++i) {
            names[i] = RegistryValue(row->pairs[i].value);
            if (names[i].empty())
                names[i] = row->pairs[i].library;
            HMODULE m = nullptr;
            if (i == 0) {
                for (const std::string &dir : FilterDirectories()) {
                    m = LoadLibraryA(Join(dir, names[i]).c_str());
                    if (m) {
                        found_dir = dir;
                        break;
                    }
                }
            } else {
                if (i == 1 && found_dir.size() + 1 < sizeof libpath) {
                    // The filters load their own helpers by name from there.
                    std::memcpy(libpath, found_dir.c_str(), found_dir.size());
                    libpath[found_dir.size()] = ';';
                    libpath[found_dir.size() + 1] = '\0';
                    libpath_set = SetBeginLibpath(libpath, sizeof libpath) == NO_ERROR;
                }
                m = LoadLibraryA(Join(found_dir, names[i]).c_str());
            }
            if (!m) {
                all_loaded = false;
                break;
            }
            loaded.push_back(m);
        }
    }
    WGLMetafile *record = nullptr;
    if (all_loaded) {
        int32_t frame[IMS_FRAME_VALUES] = {};
        HMETAFILE picture = nullptr;
        int32_t converted = 0;
        {
            TempTarget target;
            if (target.made) {
                converted = imsImportToWMF(names[kFilterIndex].c_str(), file, names[kTranslatorIndex].c_str(),
                                           target.name, frame);
                if (converted == 0) {
                    const std::vector<uint8_t> bytes = ReadWhole(target.name);
                    picture = wgpiMetafileFromFileBytes(bytes.data(), bytes.size());
                }
            }
        }
        if (converted != 0)
            result = static_cast<int16_t>(converted);
        else if (!picture)
            result = WGL_ERR_NO_METAFILE;
        else if (!(record = static_cast<WGLMetafile *>(zgl::BlkAlloc(sizeof(WGLMetafile), 0))))
            DeleteMetaFile(picture);
        if (record) {
            const int32_t units = frame[IMS_FRAME_UNITS] > 0 ? frame[IMS_FRAME_UNITS] : IMS_DEFAULT_UNITS_PER_INCH;
            *record = WGLMetafile{WGL_MF_MAP_MODE, Hundredths(frame[IMS_FRAME_LEFT], frame[IMS_FRAME_RIGHT], units),
                                  Hundredths(frame[IMS_FRAME_TOP], frame[IMS_FRAME_BOTTOM], units), picture};
            result = 0;
        }
    }
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        FreeLibrary(*it);
    if (libpath_set)
        SetBeginLibpath(libpath, sizeof libpath);
    if (error)
        *error = result;
    return record;
}

ZGL_API WGLMetafile *WGLOpenPictureMetafile(WGLContext *context, const char *file, int32_t kind, int16_t *error) {
    return wgpOpenPictureMetafile(context, file, kind, error);
}

ZGL_API uint32_t WGLTranslateColor(uint32_t color) { return wgpTranslateColor(color); }
