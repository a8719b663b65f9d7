// The OLE commands on the rich-text field being edited: insert an object,
// Paste Special, paste a link, the links dialog. Their handler context is
// the Text menu's (page object, control window, wrapper).
//
// No object server exists on this system: the insert-object dialog has no
// class to offer, a link cannot be made, and a field holds no link, so
// these commands end in their failure reports or do nothing; Paste Special
// still pastes the formats the control takes itself.
#include <cstring>

#include "alm32b/globals.h"
#include "alm32b/richtext.h"
#include "book/pageview/rtfedit.h"
#include "platform/kernel/module.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kErrInsert = 105, kErrPasteSpecial = 106, kErrPasteLink = 107, kErrGatherLinks = 108,
                   kErrLinksDialog = 111;
constexpr DWORD kInsertFlags = 0x803; // help shown, a new object preselected, no change of icon
constexpr DWORD kFromFile = 0x4, kLinkToFile = 0x8, kAsIcon = 0x10;
constexpr DWORD kCreateNew = 0x20, kCreateFromFile = 0x40, kCreateLink = 0x80, kCreateAsIcon = 0x10;
constexpr DWORD kIconAspect = 4, kContentAspect = 1;
constexpr uint32_t kServerCancelled = 0x4005; // a new object's server gave up: no message
constexpr char kLinksCaption[] = "OLE Links";

CTsyRichEdit *ControlOf(PSTATICEVENTDATA data) {
    return data ? reinterpret_cast<CTsyRichEdit *>(data->word5) : nullptr;
}

} // namespace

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
    const UINT answer = TsyInsertObjectDialog(&request);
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
        return PlReportError(kErrGatherLinks);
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
