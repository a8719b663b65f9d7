// Design objects pasted from outside bytes, as another process may put them
// on the clipboard: the first byte chooses the reader's mode (even: new
// objects at a paste point, odd: restored into their source slots), the
// rest is the transfer block. The page is one body container on a view
// without strips; whatever was pasted is freed with the page.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kestrane/formview/design_paste.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/services.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"

namespace {

int NoBox(HWND, const char *, const char *, UINT) { return 1; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        InstallFormViewServices();
        MessageHooks().messageBox = NoBox;
        return true;
    }();
    (void)ready;
    if (size < 1)
        return 0;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    auto *bytes = block ? static_cast<uint8_t *>(GlobalLock(block)) : nullptr;
    if (!bytes)
        return 0;
    if (size > 1)
        std::memcpy(bytes, data + 1, size - 1);
    GlobalUnlock(block);

    DocumentData doc{};
    doc.modeWord = kModeDesign;
    doc.zoomDivisor = 16;
    ViewData view{};
    const RECT body{0, 0, 6400, 4800};
    view.bodyRect = view.pageRect = body;
    view.viewFlags = kViewNoStrips | 0x0008;
    auto *root = CreateContainerObject(1, kLayoutMadeByProgram, nullptr, &body);
    view.rootContainer = root;
    view.objectTable = CreateObjectTable();
    view.pageTables[0] = view.objectTable;
    view.pageCount = 1;
    view.currentPage = 1;
    AppStateBlock &st = AppState();
    st.currentDocumentData = &doc;
    st.currentViewData = &view;
    RecomputeViewLayout(&view);

    const POINT point{320, 320};
    const bool restore = data[0] & 1;
    PasteObjectsNoScript(block, 1, restore ? kPasteRestore : kPasteAsNew, restore ? nullptr : &point, nullptr);
    GlobalFree(block);

    FreeObjectTable(view.objectTable);
    FreeViewAreaList(&view);
    DestroyContainer(root);
    st.currentDocumentData = nullptr;
    st.currentViewData = nullptr;
    return 0;
}
