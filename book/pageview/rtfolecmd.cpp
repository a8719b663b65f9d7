// The OLE commands on the rich-text field being edited: insert an object,
// Paste Special, paste a link, the links dialog (their handler context is
// the Text menu's: page object, control window, wrapper), and the object
// menu's verb and Convert on a selected object.
//
// No object server exists on this system: the insert-object dialog has no
// class to offer, a link cannot be made, and a field holds no link, so
// these commands end in their failure reports or do nothing; Paste Special
// still pastes the formats the control takes itself.
#include <cstring>
#include <string>

#include "alm32b/globals.h"
#include "alm32b/richtext.h"
#include "book/pageview/rtfedit.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/user/paint.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kErrInsert = 105, kErrPasteSpecial = 106, kErrPasteLink = 107, kErrLinksDialog = 111,
                   kErrLinkedVerb = 110, kErrEmbeddedVerb = 112;
constexpr DWORD kInsertFlags = 0x803; // help shown, a new object preselected, no change of icon
constexpr DWORD kFromFile = 0x4, kLinkToFile = 0x8, kAsIcon = 0x10;
constexpr DWORD kCreateNew = 0x20, kCreateFromFile = 0x40, kCreateLink = 0x80, kCreateAsIcon = 0x10;
constexpr DWORD kIconAspect = 4, kContentAspect = 1;
constexpr uint32_t kServerCancelled = 0x4005; // a new object's server gave up: no message
constexpr char kLinksCaption[] = "OLE Links";

constexpr REGSAM kReadKey = 0x20019;
constexpr size_t kKeyNameSize = 80, kBracedIdLength = 38;
constexpr LONG kHimetricPerInch = 2540;

// A braced class identifier, "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
bool ParseClassId(const std::string &text, CLSID *id) {
    if (text.size() != kBracedIdLength || text.front() != '{' || text.back() != '}')
        return false;
    uint8_t bytes[16];
    size_t at = 1, n = 0;
    auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : -1;
    };
    for (size_t dash : {9u, 14u, 19u, 24u})
        if (text[dash] != '-')
            return false;
    while (n < 16 && at + 1 < text.size() - 1) {
        if (text[at] == '-') {
            at++;
            continue;
        }
        const int hi = hex(text[at]), lo = hex(text[at + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[n++] = static_cast<uint8_t>(hi << 4 | lo);
        at += 2;
    }
    if (n != 16)
        return false;
    id->Data1 = static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    id->Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    id->Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(id->Data4, bytes + 8, 8);
    return true;
}

CTsyRichEdit *ControlOf(PSTATICEVENTDATA data) {
    return data ? reinterpret_cast<CTsyRichEdit *>(data->word5) : nullptr;
}

} // namespace

UINT CreateListOfOcxClsids(HGLOBAL *block) {
    *block = HGLOBAL();
    UINT count = 0;
    HKEY classes;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, kReadKey, &classes) != ERROR_SUCCESS)
        return 0;
    char name[kKeyNameSize];
    for (DWORD i = 0; RegEnumKeyA(classes, i, name, sizeof name) == ERROR_SUCCESS; i++) {
        char value[kKeyNameSize];
        LONG size = sizeof value;
        const std::string key = name;
        if (RegQueryValueA(classes, (key + "\\Control").c_str(), value, &size) != ERROR_SUCCESS)
            continue;
        const std::string id = key.substr(0, kBracedIdLength);
        size = sizeof value;
        if (RegQueryValueA(classes, id.c_str(), value, &size) != ERROR_SUCCESS)
            continue;
        CLSID clsid{};
        if (!ParseClassId(id, &clsid))
            break;
        const SIZE_T bytes = sizeof(CLSID) * (count + 1);
        HGLOBAL grown = count ? GlobalReAlloc(*block, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT)
                              : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        if (!grown) {
            PlReportError(rtferr::kGlobal, static_cast<uint32_t>(bytes));
            break;
        }
        *block = grown;
        if (auto *ids = static_cast<CLSID *>(GlobalLock(grown))) {
            ids[count] = clsid;
            GlobalUnlock(grown);
        }
        count++;
    }
    RegCloseKey(classes);
    return count;
}

SIZE XformSizeInHimetricToPixels(HDC dc, SIZE himetric) {
    HDC screen = HDC();
    if (!dc || GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE || GetDeviceCaps(dc, LOGPIXELSX) == 0)
        dc = screen = GetDC(HWND());
    const SIZE pixels{MulDiv(GetDeviceCaps(dc, LOGPIXELSX), himetric.cx, kHimetricPerInch),
                      MulDiv(GetDeviceCaps(dc, LOGPIXELSY), himetric.cy, kHimetricPerInch)};
    if (screen)
        ReleaseDC(HWND(), screen);
    return pixels;
}

int32_t CALLBACK RTFOLE_OnCreateOLEObject(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    CTsyRichEdit *control = ControlOf(data);
    if (!control)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    TsyInsertObjectRequest request;
    request.flags = kInsertFlags;
    request.owner = window;
    // The file name starts in the book module's directory.
    if (GetModuleFileNameA(g.hInstance, request.file, sizeof request.file)) {
        if (char *slash = std::strrchr(request.file, '/'))
            slash[1] = 0;
    }
    // Controls are no objects to insert: their classes are left out.
    HGLOBAL controls;
    const UINT excluded = CreateListOfOcxClsids(&controls);
    const CLSID *ids = controls && excluded ? static_cast<const CLSID *>(GlobalLock(controls)) : nullptr;
    if (ids) {
        request.excludeCount = excluded;
        request.exclude = ids;
    }
    const UINT answer = TsyInsertObjectDialog(&request);
    if (ids)
        GlobalUnlock(controls);
    if (controls)
        GlobalFree(controls);
    if (answer == kTsyDialogCancel)
        return PUMP_CONTINUE;
    if (answer != kTsyDialogOk)
        return PlReportError(kErrInsert);
    const bool fromFile = request.flags & kFromFile, asIcon = request.flags & kAsIcon;
    DWORD create = fromFile ? ((request.flags & kLinkToFile) ? kCreateLink : kCreateFromFile) : kCreateNew;
    if (asIcon)
        create |= kCreateAsIcon;
    RTF_SetHostNames(window, reinterpret_cast<POBJECTTREE>(data->word3), control);
    if (control->InitializeContainedObject(nullptr) < 0)
        return PlReportError(kErrInsert);
    const int32_t made = control->ContainedObject()->CreateFromData(nullptr, static_cast<int>(create), 0, asIcon);
    int32_t result = PUMP_CONTINUE;
    if (made < 0) {
        if (fromFile || (static_cast<uint32_t>(made) & 0xFFFF) != kServerCancelled) {
            SetFocus(window);
            result = PlReportError(kErrInsert);
        }
    } else if (control->TransferContainedObject(asIcon ? kIconAspect : kContentAspect, fromFile ? 0 : 1) < 0) {
        result = PlReportError(kErrInsert);
    }
    if (result != PUMP_CONTINUE || made < 0)
        control->UninitializeContainedObject();
    return result;
}

int32_t CALLBACK RTFOLE_OnPasteSpecial(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    CTsyRichEdit *control = ControlOf(data);
    if (!control)
        return PUMP_CONTINUE;
    return control->PasteTarget().PasteSpecial(block->hwnd) < 0 ? PlReportError(kErrPasteSpecial) : PUMP_CONTINUE;
}

int32_t CALLBACK RTFOLE_OnPasteLink(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    CTsyRichEdit *control = ControlOf(data);
    if (!control)
        return PUMP_CONTINUE;
    return control->PasteTarget().PasteLink(block->hwnd) < 0 ? PlReportError(kErrPasteLink) : PUMP_CONTINUE;
}

int32_t CALLBACK RTFOLE_OnManageLinks(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    CTsyRichEdit *control = ControlOf(data);
    if (!control)
        return PUMP_CONTINUE;
    unsigned count = 0;
    if (control->InitializeLinks(&count, 0, 0) < 0 || !control->DocumentSite()) {
        control->UninitializeLinks();
        return PlReportError(rtferr::kGatherLinks);
    }
    const int32_t r = control->DocumentSite()->RunLinksDialog(block->hwnd, kLinksCaption);
    SetFocus(control->Window());
    control->UninitializeLinks();
    if (r >= 0 || (r & static_cast<int32_t>(kTsyPublishedMask)) == static_cast<int32_t>(E_ABORT)) {
        SendMessageA(control->Window(), EM_SETMODIFY, 1, 0);
        return PUMP_CONTINUE;
    }
    return PlReportError(kErrLinksDialog);
}

// A verb (command - 2020) of the selected object, run by the object in the
// rectangle it takes in the control. A static object has none; a failure
// is told at once, for a linked or an embedded object.
int32_t CALLBACK RTF_OnObjectVerb(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    constexpr UINT kPosFromChar = 1037;
    constexpr uint32_t kFirstVerbCommand = 2020;
    const auto *object = data ? reinterpret_cast<const REOBJECT *>(data->word3) : nullptr;
    if (!object || (object->dwFlags & REO_STATIC))
        return PUMP_CONTINUE;
    auto *control = reinterpret_cast<CTsyRichEdit *>(data->word5);
    const LONG verb = static_cast<LONG>(data->word4) - static_cast<LONG>(kFirstVerbCommand);
    IOleObject *ole = nullptr;
    HRESULT hr = object->poleobj ? object->poleobj->QueryInterface(IID_IOleObject, reinterpret_cast<void **>(&ole))
                                 : E_NOINTERFACE;
    if (SUCCEEDED(hr)) {
        HWND window = control ? control->Window() : HWND();
        POINT at{};
        SendMessageA(window, kPosFromChar, reinterpret_cast<WPARAM>(&at), object->cp);
        const SIZE size = XformSizeInHimetricToPixels(HDC(), object->sizel);
        const RECT place{at.x, at.y, at.x + size.cx, at.y + size.cy};
        hr = ole->DoVerb(verb, nullptr, object->polesite, 0, window, &place);
        ole->Release();
    }
    if (FAILED(hr)) {
        PlReportError((object->dwFlags & REO_LINK) ? kErrLinkedVerb : kErrEmbeddedVerb);
        PlShowPendingError(block->hwnd);
    }
    return PUMP_CONTINUE;
}

// Convert of the selected object: the convert dialog lists the classes an
// object can become, which only servers register; there is no such dialog
// here, and a dialog that does not run changes nothing (traced only).
int32_t CALLBACK RTF_OnObjectConvert(PEVENTPARMBLOCK, PSTATICEVENTDATA data) {
    if (data && data->word3)
        OutputDebugStringA("Convert: no convert dialog; the object is left as it is\n");
    return PUMP_CONTINUE;
}
