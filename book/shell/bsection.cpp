// Section types: registering a type around its start entry, the types of
// the section-types library and the add-in section libraries named in the
// registry, binding sections to types, the purge of descriptors, and the
// walks over section instances.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/module.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kNameList = 1024;
constexpr uint32_t kValueSize = 260;
constexpr UINT kMsgNoLibrary = 8002, kNoLibraryStyle = 0x30;
constexpr char kSectionEntry[] = "SectionStart";
constexpr char kLibrary[] = "ALM32S.DLL";

// The section-types library's start entries (by ordinal), with the string of
// each type's name and the store capability a type needs (0: none).
struct LibraryType {
    UINT ordinal;
    UINT name; // 0: the empty name
    uint32_t capability;
};
constexpr LibraryType kLibraryTypes[] = {
    {1, 0, 0}, {2, 50, 0}, {3, 51, 0}, {4, 52, 1}, {5, 57, 2}, {6, 53, 0}, {7, 55, 0}, {8, 56, 0}, {9, 54, 0},
};

bool IsCover(PBOOKINST inst, PSECTIONINST s) { return s == inst->frontCover || s == inst->backCover; }

// Path separators or ".." in a library name from the registry would let the
// value load a module from anywhere: such names are refused.
bool SafeLibraryName(const char *value) {
    return !std::strchr(value, '\\') && !std::strchr(value, '/') && !std::strstr(value, "..");
}

} // namespace

BOOL BookAppendSectionType(HWND window, PSECTIONTYPE type) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !type)
        return PlReportError(PL_ERROR_LIST, "section types");
    PSECTIONTYPE *tail = &inst->pSectionTypes;
    PSECTIONTYPE last = nullptr;
    while (*tail) {
        if (*tail == type)
            return PlReportError(PL_ERROR_LIST, "section types");
        last = *tail;
        tail = &(*tail)->next;
    }
    type->previous = last;
    type->next = nullptr;
    *tail = type;
    return TRUE;
}

// Takes the descriptor out of its book's list (the purge frees it).
static void UnlinkSectionType(HWND window, PSECTIONTYPE type) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return;
    for (PSECTIONTYPE t = inst->pSectionTypes; t; t = t->next) {
        if (t != type)
            continue;
        if (t->previous)
            t->previous->next = t->next;
        else
            inst->pSectionTypes = t->next;
        if (t->next)
            t->next->previous = t->previous;
        break;
    }
}

int32_t CALLBACK Book_OnPurgeDLL(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *type = reinterpret_cast<PSECTIONTYPE>(data->word5);
    if (!type)
        return PUMP_CONTINUE;
    UnlinkSectionType(block->hwnd, type);
    if (type->module) {
        FreeLibrary(type->module);
        type->module = HMODULE();
    }
    std::free(type->name);
    type->name = nullptr;
    std::free(type);
    data->word5 = 0;
    return PUMP_CONTINUE;
}

int32_t BookRegisterSectionType(HWND window, SECTIONSTARTPROC start, LPCSTR name, HMODULE module) {
    auto *type = static_cast<PSECTIONTYPE>(std::calloc(1, sizeof(SECTIONTYPE)));
    if (!type)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(SECTIONTYPE)));
    size_t length = std::strlen(name ? name : "") + 1;
    char *copy = static_cast<char *>(std::malloc(length));
    if (!copy) {
        std::free(type);
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(length));
    }
    if (!PumpPrepareForStateChange(window)) {
        std::free(copy);
        std::free(type);
        return 0;
    }
    std::memcpy(copy, name ? name : "", length);
    type->magic = BOOK_SECTION_TYPE_MAGIC;
    type->name = copy;
    type->module = module;
    int32_t result = 1;
    bool kept = false;
    if (!start(window, type)) {
        // A type that declines is left out; the book goes on without it.
        PlShowPendingError(window);
    } else {
        STATICEVENTDATA ctx{};
        ctx.word5 = reinterpret_cast<uintptr_t>(type);
        result = PumpAddEventEvent(window, BE_ADDSECTION, PUMP_POS_END, &ctx, Book_OnAddSection, nullptr) &&
                         PumpAddEventEvent(window, BE_PURGEDLL, PUMP_POS_FRONT, &ctx, Book_OnPurgeDLL, nullptr) &&
                         PumpAddEventEvent(window, BE_FILLTYPELISTBOX, PUMP_POS_END, &ctx, Book_OnFillTypeListBox,
                                           nullptr) &&
                         PumpAddEventEvent(window, BE_FILLTYPECOMBOBOX, PUMP_POS_END, &ctx, Book_OnFillTypeComboBox,
                                           nullptr) &&
                         !ShellStageFails("BookRegisterSectionType") && BookAppendSectionType(window, type)
                     ? 1
                     : 0;
        kept = result != 0;
    }
    PumpFinishedStateChange(window, result != 0);
    if (!kept) {
        // The descriptor never joined the list; its library stays with the
        // caller.
        UnlinkSectionType(window, type);
        std::free(type->name);
        std::free(type);
    }
    return result;
}

int32_t BookStartSectionTypes(HWND window) {
    // The built-in types of the section-types library, when it is installed.
    if (HMODULE library = LoadLibraryA(kLibrary)) {
        bool ok = true;
        for (const LibraryType &t : kLibraryTypes) {
            if (t.capability && !RsQueryCapability(t.capability))
                continue;
            auto entry = reinterpret_cast<SECTIONSTARTPROC>(GetProcAddress(library, MAKEINTRESOURCEA(t.ordinal)));
            LPSTR name = t.name ? BookLoadString(g.hResources, t.name) : nullptr;
            ok = entry && (!t.name || name) && BookRegisterSectionType(window, entry, name ? name : "", HMODULE());
            BookFreeString(name);
            if (!ok)
                break;
        }
        // The library stays loaded for the process: its types run its code.
        if (!ok)
            return 0;
    }

    // Add-in section libraries: value names under the Sections key.
    char *names = static_cast<char *>(std::calloc(kNameList, 1));
    if (!names)
        return PlReportError(PL_ERROR_NO_MEMORY, kNameList);
    BookGetProfileString(g.registryKeys[BOOK_KEY_SECTIONS], nullptr, "", names, kNameList, PL_STORE_MACHINE);
    int32_t result = 1;
    for (const char *n = names; *n && n < names + kNameList; n += std::strlen(n) + 1) {
        char value[kValueSize] = "";
        BookGetProfileString(g.registryKeys[BOOK_KEY_SECTIONS], n, "", value, sizeof value, PL_STORE_MACHINE);
        if (!value[0])
            continue;
        char path[2 * kValueSize] = "";
        char directory[kValueSize] = "";
        BookGetSystemDirectory(directory, sizeof directory);
        std::snprintf(path, sizeof path, "%s\\%s", directory, value);
        HMODULE module = SafeLibraryName(value) ? LoadLibraryA(path) : HMODULE();
        if (!module) {
            char text[3 * kValueSize];
            std::snprintf(text, sizeof text, "%s: %s", n, path);
            PlMessageBox(window, g.hResources, g.pszAppName, kMsgNoLibrary, kNoLibraryStyle, text);
            continue;
        }
        auto entry = reinterpret_cast<SECTIONSTARTPROC>(GetProcAddress(module, kSectionEntry));
        if (!entry) {
            FreeLibrary(module);
            continue;
        }
        if (!BookRegisterSectionType(window, entry, n, module)) {
            FreeLibrary(module);
            result = 0;
            break;
        }
    }
    std::free(names);
    return result;
}

PSECTIONINST BookGetDividerFromSection(HWND window, PSECTIONINST section) {
    PBOOKINST inst = BookGetInstance(window);
    if (!section || (inst && IsCover(inst, section)))
        return nullptr;
    for (PSECTIONINST s = section; s; s = s->previous)
        if (s->fDivider)
            return s;
    return nullptr;
}

uint32_t BookGetFileVersion(PSECTIONINST section) {
    if (!section || !section->mainTable || section->mainTable == RS_FAILED_TABLE)
        return 0;
    MEMFILE *file = RsGetTableFile(section->mainTable);
    return file && file != RS_FAILED_FILE ? RsGetFileVersion(file) : 0;
}
