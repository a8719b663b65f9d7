// The rich-text hooks of PicturePlus fields and their libraries.
#include "kestrane/objects/rich_text_hooks.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/objects/object_kinds.h"
#include "platform/user/window.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/heap.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"

namespace {

constexpr char kViewerLibrary[] = "KSRTX.DLL";
constexpr char kBridgeLibrary[] = "KSRTXVLM.DLL";
constexpr char kExportLibrary[] = "KSRRTEXT.DLL";
constexpr char kRichTextTag[] = "VRTF";
constexpr size_t kTagOffset = 10, kTagLength = 4;
// The stored value's note data and its table (offsets in the value).
constexpr size_t kNoteDataOffset = 23, kNoteWordOffset = 23, kNoteLongOffset = 25, kNoteFlagOffset = 29;
constexpr size_t kNoteTextOffset = 30, kNoteTableOffset = 40, kNoteTableCountOffset = 46;
constexpr size_t kNoteTableEntrySize = 34, kNoteTableExtra = 8;
constexpr uint16_t kFlagViewing = 0x0001;
constexpr uint32_t kCopyCommand = 0x0301;
constexpr uint32_t kBegin = 0x01, kEnd = 0x04, kRedraw = 0x80;
constexpr uint16_t kMsgOption83 = 83, kMsgEditCommand = 33;
// Command states of rich-text fields.
constexpr uint32_t kCmd858 = 858, kCmdValueList = 4206, kCmd4207 = 4207;

struct RichTextState {
    ObjectResult result;
    int handled;
};

// What the viewing library's CreateTextControlIndirect takes.
struct RichTextCreateRecord {
    HWND parent;
    uint16_t identifier;
    uintptr_t data;
    uint32_t options;
    uint32_t reserved[4];
};
constexpr uint32_t kViewerOptions = 1;

struct RichTextLibraries {
    HMODULE viewer;
    HMODULE bridge;
    FARPROC create, errorCode, createNote, freeNote;
};

RichTextLibraries *g_libraries = nullptr;
bool g_failed = false;
DesignObject *g_viewed = nullptr;

HMODULE LoadFromProgramDirectory(const char *name) {
    char dir[MAX_PATH] = {};
    GetProgramDirectory(dir, sizeof dir);
    if (!dir[0] || std::strpbrk(name, "/\\:"))
        return HMODULE();
    std::string path(dir);
    if (path.back() != '/' && path.back() != '\\')
        path += '/';
    return LoadLibraryA((path + name).c_str());
}

void FailLibraries() {
    if (g_libraries) {
        if (g_libraries->viewer)
            FreeLibrary(g_libraries->viewer);
        if (g_libraries->bridge)
            FreeLibrary(g_libraries->bridge);
        delete g_libraries;
        g_libraries = nullptr;
    }
    g_failed = true;
}

bool InDesign() {
    const DocumentData *d = Doc();
    return d && (d->modeWord & kModeDesign);
}

// Message 39: copy enabled; the changing commands disabled (fewer in
// design, where the field's frame is what is edited).
bool RichTextCommandState(uint32_t command, ObjectResult *state) {
    switch (command) {
    case IDM_COPY:
        *state = 1;
        return true;
    case kCmd858:
    case kCmdValueList:
    case kCmd4207:
        *state = 0;
        return true;
    case IDM_CUT:
    case IDM_PASTE:
    case IDM_CLEAR:
        if (InDesign())
            return false;
        *state = 0;
        return true;
    default:
        return false;
    }
}

// The painting guard the library reads (1 while a value is painted) and
// the rectangle it shares with the program.
uint32_t g_paintGuard = 0;
RECT g_sharedRect{};
// The colour table of the export's rich-text writer.
std::vector<uint32_t> g_colourKeys;

// Whether the source's value of object for data is rich text.
bool SourceValueIsRich(DesignObject *object, uintptr_t data) {
    const RichTextValueFn source = RichTextValueSource();
    if (!source)
        return false;
    HGLOBAL value = source(object, data);
    const bool rich = IsRichTextValue(value);
    if (value && RichTextValueRelease())
        RichTextValueRelease()(object, value);
    return rich;
}

int RequestMenuBarRebuild(int) {
    if (ViewServices().rebuildMenuBar)
        ViewServices().rebuildMenuBar();
    return 1;
}

} // namespace

void FillRichTextServices(RichTextServices *services) {
    void **t = services->entry;
    AppStateBlock &a = AppState();
    t[0] = reinterpret_cast<void *>(&MapWindowPoints);
    t[1] = reinterpret_cast<void *>(static_cast<uint16_t (*)(POINT, AreaRef *)>(&HitTestViewAreas));
    t[2] = reinterpret_cast<void *>(&GetProgramDirectory);
    t[3] = reinterpret_cast<void *>(&GetFieldValueHandle);
    t[4] = reinterpret_cast<void *>(&GetAreaRect);
    t[5] = &g_paintGuard;
    t[6] = &g_sharedRect;
    t[7] = reinterpret_cast<void *>(&ScaleTextExtents);
    t[8] = reinterpret_cast<void *>(&SelectDrawStyle);
    t[9] = const_cast<char *>(LanguageCodeText());
    t[10] = &a.viewDC;
    t[11] = &a.currentViewWindow;
    t[12] = &a.printDC;
    t[13] = &a.referenceDC;
    t[14] = &a.alternateDC;
    t[15] = &a.mainFrame;
    t[16] = reinterpret_cast<void *>(&AllocZeroedHeapBlock);
    t[17] = reinterpret_cast<void *>(&FreeHeapBlock);
    t[18] = &a.currentDocumentData;
    t[19] = reinterpret_cast<void *>(static_cast<RECT (*)(const RECT &)>(&DocRectToDevice));
    t[20] = reinterpret_cast<void *>(&DocRectToDeviceAt100);
    t[21] = reinterpret_cast<void *>(&SetRecordFieldFromHandle);
    t[22] = reinterpret_cast<void *>(&RequestMenuBarRebuild);
    t[23] = reinterpret_cast<void *>(&RegisterColourKey);
    t[24] = reinterpret_cast<void *>(&FindTypefaceByName);
}

int RegisterColourKey(uint32_t colour) {
    for (size_t i = 0; i < g_colourKeys.size(); ++i)
        if (g_colourKeys[i] == colour)
            return int(i + 1);
    if (g_colourKeys.size() >= size_t(kColourKeysMax))
        return 0;
    g_colourKeys.push_back(colour);
    return int(g_colourKeys.size());
}

void ClearColourKeys() { g_colourKeys.clear(); }

const std::vector<uint32_t> &ColourKeys() { return g_colourKeys; }

uint32_t &RichTextPaintGuard() { return g_paintGuard; }

RichTextHookTable &RichTextHooks() {
    static RichTextHookTable hooks{RichTextPaintHook, RichTextEditFrameHook, RichTextPreHook, RichTextPostHook};
    return hooks;
}

RichTextValueFn &RichTextValueSource() {
    static RichTextValueFn source = nullptr;
    return source;
}

RichTextValueReleaseFn &RichTextValueRelease() {
    static RichTextValueReleaseFn release = nullptr;
    return release;
}

bool IsRichTextValue(HGLOBAL value) {
    if (!value || GlobalSize(value) < kTagOffset + kTagLength)
        return false;
    const auto *p = static_cast<const uint8_t *>(GlobalLock(value));
    const bool tagged = p && std::memcmp(p + kTagOffset, kRichTextTag, kTagLength) == 0;
    GlobalUnlock(value);
    return tagged;
}

bool ReadRichTextBlock(const uint8_t *bytes, size_t size, RichTextBlock *out) {
    if (!bytes || !out || size < kNoteTableOffset + kNoteTableExtra ||
        std::memcmp(bytes + kTagOffset, kRichTextTag, kTagLength) != 0)
        return false;
    const size_t count = kst::LoadLE16(bytes + kNoteTableCountOffset);
    const size_t table = count * kNoteTableEntrySize + kNoteTableExtra;
    if (table > size - kNoteTableOffset)
        return false;
    RichTextBlock b{};
    b.noteData = bytes + kNoteDataOffset;
    b.noteSize = size - kNoteDataOffset;
    b.word = kst::LoadLE16(bytes + kNoteWordOffset);
    b.longWord = kst::LoadLE32(bytes + kNoteLongOffset);
    b.flag = bytes[kNoteFlagOffset];
    b.text = bytes + kNoteTextOffset;
    b.textSize = kNoteTableOffset - kNoteTextOffset;
    b.table = bytes + kNoteTableOffset;
    b.tableEntries = uint16_t(count);
    b.tableSize = table;
    b.rest = b.table + table;
    b.restSize = size - kNoteTableOffset - table;
    *out = b;
    return true;
}

HWND BindRichTextLibraries(HWND parent, uint16_t identifier, uintptr_t data) {
    if (g_failed)
        return HWND();
    if (!g_libraries) {
        g_libraries = new (std::nothrow) RichTextLibraries{};
        if (!g_libraries) {
            g_failed = true;
            return HWND();
        }
        RichTextLibraries &l = *g_libraries;
        l.viewer = LoadFromProgramDirectory(kViewerLibrary);
        l.bridge = l.viewer ? LoadFromProgramDirectory(kBridgeLibrary) : HMODULE();
        // The bridge must take the program's language before anything of
        // it is used.
        using SetLocaleFn = int (*)(const char *language);
        const auto setLocale =
            l.bridge ? reinterpret_cast<SetLocaleFn>(GetProcAddress(l.bridge, "VlmSetLocale")) : nullptr;
        if (l.viewer && setLocale && setLocale(LanguageCodeText()) != 0) {
            l.create = GetProcAddress(l.viewer, "CreateTextControlIndirect");
            l.errorCode = GetProcAddress(l.viewer, "GetErrorCode");
            l.createNote = GetProcAddress(l.bridge, "CreateDBNOTE");
            l.freeNote = GetProcAddress(l.bridge, "FreeDBNOTE");
        }
        // The viewing libraries are not part of this program: a control of
        // theirs is never asked for through an entry that is missing.
        if (!l.create || !l.errorCode || !l.createNote || !l.freeNote) {
            FailLibraries();
            return HWND();
        }
    }
    RichTextCreateRecord record{parent, identifier, data, kViewerOptions, {}};
    using CreateFn = HWND (*)(const RichTextCreateRecord *);
    using ErrorFn = uint32_t (*)();
    const auto create = reinterpret_cast<CreateFn>(g_libraries->create);
    HWND control = create(&record);
    if (!control) {
        reinterpret_cast<ErrorFn>(g_libraries->errorCode)();
        control = create(&record);
    }
    return control;
}

bool RichTextLibrariesFailed() { return g_failed; }

void RichTextPaintHook(DesignObject *object, HGLOBAL valueBlock, uint32_t, uintptr_t) {
    if (!object || object == g_viewed || !valueBlock || g_failed)
        return;
    g_paintGuard = 1;
    BindRichTextLibraries(AppState().mainFrame, 0, 0);
    g_paintGuard = 0;
}

ObjectResult RichTextEditFrameHook(DesignObject *object, uint16_t, uint32_t, uintptr_t data) {
    if (!object || SendObjectMessage(object, ObjMsgGetKind, 0, 0) != ObjPictPlus)
        return 0;
    return SourceValueIsRich(object, data) ? 1 : 0;
}

ObjectResult RichTextPreHook(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data, void **stateOut,
                             int *handledOut) {
    if (stateOut)
        *stateOut = nullptr;
    if (handledOut)
        *handledOut = 0;
    if (g_failed || !object || !stateOut)
        return 0;
    auto *state = new (std::nothrow) RichTextState{0, 0};
    if (!state)
        return 0;
    *stateOut = state;
    switch (message) {
    case ObjMsgPaint:
        if (object == g_viewed)
            state->handled = 1;
        break;
    case ObjMsgEdit:
        object->flags &= uint16_t(~kFlagViewing);
        break;
    case kMsgEditCommand:
        (void)kCopyCommand; // the viewer copies; no viewer of this program exists
        state->handled = 1;
        break;
    case ObjMsgCommandState: {
        ObjectResult s = 0;
        if (RichTextCommandState(flags, &s)) {
            state->result = s;
            state->handled = 1;
        }
        break;
    }
    case kMsgOption83:
        if (flags & kMsgSet)
            object->flags &= uint16_t(~kFlagViewing);
        else if (auto *word = reinterpret_cast<uint16_t *>(data))
            *word = 0;
        state->result = 1;
        state->handled = 1;
        object->flags &= uint16_t(~kFlagViewing);
        break;
    default:
        break;
    }
    if (handledOut)
        *handledOut = state->handled;
    return state->result;
}

ObjectResult RichTextPostHook(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data, void *state,
                              ObjectResult result) {
    auto *s = static_cast<RichTextState *>(state);
    if (!s || g_failed) {
        delete s;
        return result;
    }
    if (message == ObjMsgEdit && object && SourceValueIsRich(object, data)) {
        if (flags & kEnd)
            g_viewed = nullptr;
        else if ((flags & (kBegin | kRedraw)) && BindRichTextLibraries(AppState().currentViewWindow, 0, data))
            g_viewed = object;
    }
    if (message == ObjMsgFlags && object)
        object->flags &= uint16_t(~kFlagViewing);
    const ObjectResult final = s->handled ? s->result : result;
    delete s;
    return final;
}

int RichTextInitDefault(void **, RichTextHookTable *) { return 0; }

RichTextBinding &RichTextExportBinding() {
    static RichTextBinding binding{};
    return binding;
}

void BindRichTextExport(RichTextBinding &binding) {
    if (binding.tried)
        return;
    binding.tried = 1;
    static RichTextServices services{};
    FillRichTextServices(&services);
    binding.module = LoadFromProgramDirectory(kExportLibrary);
    using InitFn = int (*)(void **, RichTextHookTable *);
    auto init = binding.module ? reinterpret_cast<InitFn>(GetProcAddress(binding.module, "InitRX")) : nullptr;
    if (!init || !init(services.entry, &RichTextHooks()))
        RichTextInitDefault(services.entry, &RichTextHooks());
}

bool RichTextExportTried() { return RichTextExportBinding().tried != 0; }

void FreeRichTextExport(RichTextBinding &binding) {
    if (binding.module)
        FreeLibrary(binding.module);
    binding.module = HMODULE();
}

void ResetRichText() {
    FreeRichTextExport();
    RichTextExportBinding().tried = 0;
    if (g_libraries)
        FailLibraries();
    g_failed = false;
    g_viewed = nullptr;
    RichTextHooks() = RichTextHookTable{RichTextPaintHook, RichTextEditFrameHook, RichTextPreHook, RichTextPostHook};
}
