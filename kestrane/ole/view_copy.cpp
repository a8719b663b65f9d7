// The transfer data of a document and the copy of a view (view_copy.h).
#include "kestrane/ole/view_copy.h"

#include "kestrane/dialogs/copy_view_dialog.h"
#include "kestrane/ole/ole_document.h"
#include "kestrane/ole/ole_server.h"
#include "kestrane/ole/ole_server_private.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/ole/ole_api.h"
#include "platform/user/clipboard.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr char kTransferModule[] = "KSTRCLP1.DLL";
constexpr char kTransferEntry[] = "DataTransferCreateInstance";
constexpr uint16_t kCopyDialogTemplate = 32420;
// The served-by-view mark of the join while a copy renders its view.
constexpr uint16_t kJoinServedByView = 0x0008;

using TransferCreate = HRESULT (*)(IUnknown *, REFIID, void **);

// The module, loaded on first use and kept.
TransferCreate TransferEntry() {
    static HMODULE module = LoadLibraryA(kTransferModule);
    return module ? reinterpret_cast<TransferCreate>(GetProcAddress(module, kTransferEntry)) : nullptr;
}

} // namespace

IDataObject *CreateDocumentTransferData(AOleServerObject *doc, int32_t drag) {
    TransferCreate create = TransferEntry();
    if (!create || !doc)
        return nullptr;
    WaitCursorOn();
    ServerContext context(doc, true);
    IDataObject *data = nullptr;
    if (FAILED(create(nullptr, IID_IDataObject, reinterpret_cast<void **>(&data))) || !data) {
        WaitCursorOff();
        return nullptr;
    }
    const OleServerFormats &f = ServerFormats();
    struct Offer {
        UINT format;
        DWORD medium;
    };
    const Offer offers[] = {
        {f.native, TYMED_HGLOBAL},       {f.embedSource, TYMED_ISTORAGE},  {f.objectDescriptor, TYMED_HGLOBAL},
        {CF_METAFILEPICT, TYMED_MFPICT}, {CF_TEXT, TYMED_HGLOBAL},         {f.tvText, TYMED_HGLOBAL},
        {f.linkSource, TYMED_ISTREAM},   {f.linkDescriptor, TYMED_HGLOBAL}};
    const size_t count = drag ? 6 : sizeof offers / sizeof *offers;
    const HWND window = AppState().currentViewWindow;
    for (size_t i = 0; i < count; ++i) {
        const Offer &o = offers[i];
        if (!o.format)
            continue;
        FORMATETC format{CLIPFORMAT(o.format), nullptr, DVASPECT_CONTENT, -1, o.medium};
        STGMEDIUM medium{};
        medium.tymed = o.medium;
        // The view window answers first with a ready handle; the document
        // renders what it leaves.
        const auto ready =
            window ? HGLOBAL::FromValue(uint32_t(SendMessageA(window, kMsgRenderForOle, o.format, 0))) : HGLOBAL();
        bool have = false;
        if (ready && (o.medium == TYMED_HGLOBAL || o.medium == TYMED_MFPICT)) {
            medium.hGlobal = ready;
            have = true;
        } else {
            if (ready)
                GlobalFree(ready);
            medium = STGMEDIUM{};
            have = doc->Ops().RenderFormat(doc, &format, &medium) != 0;
        }
        if (have) {
            format.tymed = medium.tymed;
            if (FAILED(data->SetData(&format, &medium, TRUE)))
                ReleaseStgMedium(&medium);
        }
    }
    WaitCursorOff();
    return data;
}

bool RenderViewCopyForOle(AJoin *join, uint32_t choice, int32_t drag) {
    AOleDocument *document = join ? FindOleDocument(join) : nullptr;
    AOleServerObject *server = document ? ServerOf(document) : nullptr;
    if (!server)
        return false;
    if (!choice)
        choice = uint32_t(RunCopyViewOptionsDialog(kCopyDialogTemplate, AppState().mainFrame));
    if (!(choice & 0xFFFF))
        return false;
    const uint16_t options = uint16_t(choice >> 16);
    auto *current = static_cast<AJoin *>(AppState().currentJoin);
    const uint8_t modified = current ? current->changed : 0;
    const uint8_t state = current ? current->stateByte : 0;
    const uint16_t flags = join->flags;
    const bool servedByView = server->servedByView;
    join->flags |= kJoinFlagEmbedded;
    server->servedByView = (options & kCopyThroughView) != 0;
    (void)kJoinServedByView;
    const HWND window = AppState().currentViewWindow;
    if (window)
        SetPropValue(window, serverprop::kCopyViewRender, 1);
    bool copied = false;
    if (IDataObject *data = server->Ops().CreateTransferData(server, drag)) {
        copied = SUCCEEDED(OleSetClipboard(data)) && SUCCEEDED(OleFlushClipboard());
        data->Release();
    }
    if (window && IsWindow(window))
        RemovePropA(window, serverprop::kCopyViewRender);
    // Everything the copy changed is put back, whatever happened.
    join->flags = flags;
    server->servedByView = servedByView;
    if (current) {
        current->changed = modified;
        current->stateByte = state;
    }
    return copied;
}
