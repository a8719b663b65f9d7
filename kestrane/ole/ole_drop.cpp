// OLE drag and drop on both ends (ole_drop.h).
#include "kestrane/ole/ole_drop.h"

#include <cstring>

#include "kestrane/ole/ole_document.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "platform/kernel/memory.h"
#include "platform/ole/ole_api.h"
#include "platform/res/resource.h"
#include "platform/user/clipboard.h"
#include "platform/user/user.h"

namespace {

// The window's answer to the drop message as an OLE effect.
DWORD EffectOfAnswer(LRESULT answer) {
    switch (answer) {
    case kOleDropAnswerCopy:
        return DROPEFFECT_COPY;
    case kOleDropAnswerLink:
        return DROPEFFECT_LINK;
    case kOleDropAnswerMove:
        return DROPEFFECT_MOVE;
    default:
        return DROPEFFECT_NONE;
    }
}

bool OwnDragRuns() { return (OleApplication().dragFlags & kOwnDragInProgress) != 0; }

} // namespace

// ---- AOleDropTarget -------------------------------------------------------

AOleDropTarget::AOleDropTarget(AOleDocument *owner, HWND window) : owner_(owner), window_(window) {}

AOleDropTarget::~AOleDropTarget() {
    if (held_)
        held_->Release();
}

HRESULT AOleDropTarget::QueryInterface(REFIID riid, void **ppv) {
    if (!ppv)
        return E_NOINTERFACE;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IDropTarget)
        return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IDropTarget *>(this);
    return S_OK;
}

ULONG AOleDropTarget::AddRef() { return ++refs_; }

ULONG AOleDropTarget::Release() {
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

DWORD AOleDropTarget::Send() {
    record_.window = messaged_;
    return messaged_ ? EffectOfAnswer(SendMessageA(messaged_, kMsgOleDrop, 0, reinterpret_cast<LPARAM>(&record_)))
                     : DROPEFFECT_NONE;
}

HRESULT AOleDropTarget::DragEnter(IDataObject *data, DWORD keys, POINTL pt, DWORD *effect) {
    if (effect)
        *effect = DROPEFFECT_NONE;
    if (held_) {
        held_->Release();
        held_ = nullptr;
    }
    record_ = OleDropRecord{};
    if (OwnDragRuns() || !data)
        return S_OK;
    HWND remembered{};
    if (window_) {
        messaged_ = window_;
        remembered = AppState().currentViewWindow;
        ActivateDocumentWindow(window_);
    } else {
        messaged_ = AppState().mainFrame;
    }
    record_.dataObject = data;
    record_.keyState = keys;
    record_.x = pt.x;
    record_.y = pt.y;
    record_.step = kOleDropEnter;
    const DWORD answer = Send();
    if (window_) {
        ReleaseCurrentDocument();
        if (remembered && IsWindow(remembered))
            ActivateDocumentWindow(remembered);
    }
    if (effect)
        *effect = answer;
    if (answer != DROPEFFECT_NONE) {
        held_ = data;
        held_->AddRef();
    }
    return S_OK;
}

HRESULT AOleDropTarget::DragOver(DWORD keys, POINTL pt, DWORD *effect) {
    if (effect)
        *effect = DROPEFFECT_NONE;
    if (!held_)
        return S_OK;
    record_.keyState = keys;
    record_.x = pt.x;
    record_.y = pt.y;
    record_.step = kOleDropOver;
    const DWORD answer = Send();
    if (effect)
        *effect = answer;
    return S_OK;
}

HRESULT AOleDropTarget::DragLeave() {
    if (!held_)
        return S_OK;
    record_.step = kOleDropLeave;
    Send();
    held_->Release();
    held_ = nullptr;
    return S_OK;
}

HRESULT AOleDropTarget::Drop(IDataObject *data, DWORD keys, POINTL pt, DWORD *effect) {
    if (effect)
        *effect = DROPEFFECT_NONE;
    if (!held_)
        return E_FAIL;
    held_->Release();
    held_ = nullptr;
    record_.dataObject = data;
    if (OwnDragRuns())
        return E_FAIL;
    record_.keyState = keys;
    record_.x = pt.x;
    record_.y = pt.y;
    record_.step = kOleDropDrop;
    const DWORD answer = Send();
    if (effect)
        *effect = answer;
    return S_OK;
}

// ---- AOleDropSource -------------------------------------------------------

AOleDropSource::AOleDropSource(uintptr_t value) : value_(value) {}

HRESULT AOleDropSource::QueryInterface(REFIID riid, void **ppv) {
    if (!ppv)
        return E_NOINTERFACE;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IDropSource)
        return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IDropSource *>(this);
    return S_OK;
}

ULONG AOleDropSource::AddRef() { return ++refs_; }

ULONG AOleDropSource::Release() {
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT AOleDropSource::QueryContinueDrag(BOOL escape, DWORD keys) {
    if (escape)
        return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
}

HRESULT AOleDropSource::GiveFeedback(DWORD effect) {
    int id = 0;
    switch (effect) {
    case DROPEFFECT_NONE:
        id = kCursorDropNone;
        break;
    case DROPEFFECT_COPY:
        id = kCursorDropCopy;
        break;
    case DROPEFFECT_MOVE:
        id = kCursorDropMove;
        break;
    case DROPEFFECT_LINK:
        id = kCursorDropLink;
        break;
    default:
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    const HMODULE module = AppState().languageModule;
    if (!module || !FindResourceA(module, MAKEINTRESOURCEA(id), RT_CURSOR))
        return DRAGDROP_S_USEDEFAULTCURSORS;
    HCURSOR cursor = LoadCursorA(module, MAKEINTRESOURCEA(id));
    if (!cursor)
        return DRAGDROP_S_USEDEFAULTCURSORS;
    SetCursor(cursor);
    return S_OK;
}

// ---- Registration ----------------------------------------------------------

void RegisterDropTarget(AJoin *join, HWND window) {
    AOleApp &app = OleApplication();
    if (join) {
        AOleDocument *document = window ? FindOleDocument(join) : nullptr;
        if (!document || document->dropTarget)
            return;
        HWND target = window;
        if (AppState().mdiClient && GetParent(window) == AppState().mdiClient)
            if (HWND host = GetViewHostWindow(window))
                target = host;
        auto *drop = new AOleDropTarget(document, target);
        drop->AddRef();
        CoLockObjectExternal(drop, TRUE, FALSE);
        if (FAILED(RegisterDragDrop(target, drop))) {
            CoLockObjectExternal(drop, FALSE, TRUE);
            drop->Release();
            return;
        }
        document->dropTarget = drop;
        return;
    }
    if (window)
        return;
    HWND client = AppState().mdiClient;
    if (app.mainDropTarget) {
        if (client && IsWindow(client))
            RevokeDragDrop(client);
        CoLockObjectExternal(app.mainDropTarget, FALSE, TRUE);
        app.mainDropTarget->Release();
        app.mainDropTarget = nullptr;
        return;
    }
    if (!client)
        return;
    auto *drop = new AOleDropTarget(nullptr, HWND());
    drop->AddRef();
    CoLockObjectExternal(drop, TRUE, FALSE);
    if (FAILED(RegisterDragDrop(client, drop))) {
        drop->Release();
        return;
    }
    app.mainDropTarget = drop;
}

void RevokeDocumentDropTarget(AOleDocument *document) {
    if (!document || !document->dropTarget)
        return;
    auto *drop = static_cast<AOleDropTarget *>(document->dropTarget);
    document->dropTarget = nullptr;
    if (drop->Window() && IsWindow(drop->Window()))
        RevokeDragDrop(drop->Window());
    CoLockObjectExternal(drop, FALSE, TRUE);
    drop->Release();
}

// ---- Link source names -------------------------------------------------------

int GetLinkSourceNames(IDataObject *data, char *file, char *item) {
    if (file)
        file[0] = 0;
    if (item)
        item[0] = 0;
    if (!data)
        return 0;
    FORMATETC fe{CLIPFORMAT(RegisterClipboardFormatA("ObjectLink")), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&fe, &medium)))
        return 0;
    int found = 0;
    HGLOBAL block = medium.tymed == TYMED_HGLOBAL ? medium.hGlobal : HGLOBAL();
    const SIZE_T size = block ? GlobalSize(block) : 0;
    const auto *bytes = block ? static_cast<const char *>(GlobalLock(block)) : nullptr;
    if (bytes) {
        // Three texts one after another (class, file, item), each read within
        // the block: a missing terminator finds nothing.
        const char *texts[3] = {};
        size_t lengths[3] = {};
        size_t at = 0;
        bool whole = true;
        for (int i = 0; i < 3 && whole; ++i) {
            const void *end = at < size ? std::memchr(bytes + at, 0, size - at) : nullptr;
            if (!end) {
                whole = false;
                break;
            }
            texts[i] = bytes + at;
            lengths[i] = size_t(static_cast<const char *>(end) - texts[i]);
            at += lengths[i] + 1;
        }
        if (whole && lengths[0] && lengths[1] && lengths[2] && lengths[1] < kLinkNameRoom &&
            lengths[2] < kLinkNameRoom) {
            if (file)
                std::memcpy(file, texts[1], lengths[1] + 1);
            if (item)
                std::memcpy(item, texts[2], lengths[2] + 1);
            found = 1;
        }
        GlobalUnlock(block);
    }
    ReleaseStgMedium(&medium);
    return found;
}
