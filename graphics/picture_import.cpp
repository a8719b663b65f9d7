// Picture files of other formats opened as metafiles through the graphic
// filter libraries: the filter table, and the search for each row's
// libraries (the configured filter directory, then the directories the
// registry names). No filter library ships with this system, so every
// picture kind answers "filters not available" (5318).
#include <cstring>
#include <string>
#include <vector>

#include "graphics/zgl_state.h"
#include "platform/kernel/module.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_metafile.h"
#include "zglo11/zglo11_startup.h"

namespace {

constexpr int32_t kRowLibraries = 5;
constexpr uint32_t kRegistryValueSize = 260;
constexpr const char *kFilterKey = "ZorvaGraphicFilters97";
constexpr const char *kPathKeys[] = {"LocalPath", "NetworkPath", "CDPath"};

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

} // namespace

ZGL_API WGLMetafile *wgpOpenPictureMetafile(WGLContext *, const char *file, int32_t kind, int16_t *error) {
    int16_t result = WGL_ERR_NO_FILTERS;
    const FilterRow *row = nullptr;
    for (const FilterRow &r : kFilterTable)
        if (r.kind == kind)
            row = &r;
    std::vector<HMODULE> loaded;
    if (row && file) {
        // The first library that cannot be loaded ends the search. The
        // filters' own conversion protocol is not part of this system: with
        // or without the libraries, a picture cannot be converted here.
        std::string found_dir;
        for (int32_t i = 0; i < kRowLibraries && row->pairs[i].library; ++i) {
            std::string name = RegistryValue(row->pairs[i].value);
            if (name.empty())
                name = row->pairs[i].library;
            HMODULE m = nullptr;
            if (i == 0) {
                for (const std::string &dir : FilterDirectories()) {
                    m = LoadLibraryA(Join(dir, name).c_str());
                    if (m) {
                        found_dir = dir;
                        break;
                    }
                }
            } else {
                m = LoadLibraryA(Join(found_dir, name).c_str());
            }
            if (!m)
                break;
            loaded.push_back(m);
        }
    }
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        FreeLibrary(*it);
    if (error)
        *error = result;
    return nullptr;
}

ZGL_API WGLMetafile *WGLOpenPictureMetafile(WGLContext *context, const char *file, int32_t kind, int16_t *error) {
    return wgpOpenPictureMetafile(context, file, kind, error);
}

ZGL_API uint32_t WGLTranslateColor(uint32_t color) { return wgpTranslateColor(color); }
