// The links of the current document and the Edit Links dialog (ole_links.h).
#include "kestrane/ole/ole_links.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/ole/ole_dialogs.h"
#include "kestrane/ole/ole_item.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/ole/moniker.h"

namespace {

constexpr uint32_t kHelpEditLinks = 32255;

std::vector<AOleItem *> DocumentItems(DocumentData *document) {
    std::vector<AOleItem *> items;
    ForEachOleItem(
        document,
        [](AOleItem *item, DocumentData *, intptr_t list, intptr_t) {
            reinterpret_cast<std::vector<AOleItem *> *>(list)->push_back(item);
            return 1;
        },
        reinterpret_cast<intptr_t>(&items), 0);
    return items;
}

IOleLink *LinkOf(AOleItem *item) {
    IOleLink *link = nullptr;
    if (!item || !item->object || FAILED(item->object->QueryInterface(IID_IOleLink, reinterpret_cast<void **>(&link))))
        return nullptr;
    return link;
}

LPSTR TaskText(const std::string &text) {
    auto *out = static_cast<LPSTR>(CoTaskMemAlloc(text.size() + 1));
    if (out)
        std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

std::string Narrow(LPCOLESTR wide) {
    std::string s;
    for (; wide && *wide; ++wide)
        s.push_back(*wide < 256 ? char(*wide) : '?');
    return s;
}

class DocumentLinkContainer final : public IOleUILinkContainerA {
  public:
    explicit DocumentLinkContainer(DocumentData *document) : document_(document) {}
    HRESULT QueryInterface(REFIID riid, void **ppv) override {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown)
            return E_NOINTERFACE;
        AddRef();
        *ppv = static_cast<IUnknown *>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (!left)
            delete this;
        return left;
    }

    // The next loaded item after previous that shows on the form and is a
    // link.
    DWORD GetNextLink(DWORD previous) override {
        const std::vector<AOleItem *> items = DocumentItems(document_);
        for (size_t n = previous; n < items.size(); ++n) {
            AOleItem *item = items[n];
            if (!OleItemIsLoaded(item) || !OleItemDesignObject(item))
                continue;
            if (IOleLink *link = LinkOf(item)) {
                link->Release();
                return DWORD(n + 1);
            }
        }
        return 0;
    }
    HRESULT SetLinkUpdateOptions(DWORD key, DWORD option) override {
        AOleItem *item = Item(key);
        IOleLink *link = LinkOf(item);
        if (!link)
            return E_FAIL;
        HRESULT hr = link->SetUpdateOptions(option);
        link->Release();
        if (SUCCEEDED(hr))
            Store(item);
        return hr;
    }
    HRESULT GetLinkUpdateOptions(DWORD key, DWORD *option) override {
        IOleLink *link = LinkOf(Item(key));
        if (!link)
            return E_FAIL;
        HRESULT hr = link->GetUpdateOptions(option);
        link->Release();
        return hr;
    }
    // The file part is the name's first fileLength characters; a source of
    // one of the program's own classes is refused.
    HRESULT SetLinkSource(DWORD key, LPSTR name, ULONG fileLength, ULONG *eaten, BOOL validate) override {
        if (eaten)
            *eaten = 0;
        AOleItem *item = Item(key);
        IOleLink *link = LinkOf(item);
        if (!link || !name)
            return link ? (link->Release(), E_INVALIDARG) : E_FAIL;
        std::u16string file, whole;
        for (const char *p = name; *p; ++p)
            whole.push_back(static_cast<unsigned char>(*p));
        file = whole.substr(0, std::min<size_t>(fileLength, whole.size()));
        CLSID clsid = GUID_NULL;
        if (SUCCEEDED(GetClassFile(reinterpret_cast<LPCOLESTR>(file.c_str()), &clsid)) && IsOwnServerClass(clsid)) {
            link->Release();
            return E_FAIL;
        }
        IMoniker *moniker = nullptr;
        HRESULT hr = S_OK;
        if (validate) {
            IBindCtx *bc = nullptr;
            hr = CreateBindCtx(0, &bc);
            if (SUCCEEDED(hr))
                hr = MkParseDisplayName(bc, reinterpret_cast<LPCOLESTR>(whole.c_str()), eaten, &moniker);
            if (bc)
                bc->Release();
        } else {
            hr = CreateFileMoniker(reinterpret_cast<LPCOLESTR>(file.c_str()), &moniker);
        }
        if (SUCCEEDED(hr))
            hr = link->SetSourceMoniker(moniker, clsid);
        if (moniker)
            reinterpret_cast<IUnknown *>(moniker)->Release();
        link->Release();
        if (SUCCEEDED(hr))
            Store(item);
        return hr;
    }
    HRESULT GetLinkSource(DWORD key, LPSTR *name, ULONG *fileLength, LPSTR *fullType, LPSTR *shortType, BOOL *available,
                          BOOL *selected) override {
        for (LPSTR *out : {name, fullType, shortType})
            if (out)
                *out = nullptr;
        if (fileLength)
            *fileLength = 0;
        if (available)
            *available = TRUE;
        if (selected)
            *selected = FALSE;
        AOleItem *item = Item(key);
        IOleLink *link = LinkOf(item);
        if (!link)
            return E_FAIL;
        LPOLESTR display = nullptr;
        HRESULT hr = link->GetSourceDisplayName(&display);
        if (SUCCEEDED(hr)) {
            const std::string text = Narrow(display);
            CoTaskMemFree(display);
            if (name)
                *name = TaskText(text);
            // The whole name is the file's: a link names a file.
            if (fileLength)
                *fileLength = ULONG(text.size());
        }
        char type[256] = "";
        if (fullType) {
            OleItemUserType(item, USERCLASSTYPE_FULL, type, sizeof type);
            *fullType = TaskText(type);
        }
        if (shortType) {
            OleItemUserType(item, USERCLASSTYPE_SHORT, type, sizeof type);
            *shortType = TaskText(type);
        }
        link->Release();
        return hr;
    }
    HRESULT OpenLinkSource(DWORD key) override {
        AOleItem *item = Item(key);
        if (!item || !item->object)
            return E_FAIL;
        OleItemDoVerb(item, OLEIVERB_SHOW);
        return S_OK;
    }
    // Without the error-message flag an up-to-date link ends the call;
    // otherwise the link takes its source's picture again and is stored.
    // S_OK after a successful update, the update's failure otherwise.
    HRESULT UpdateLink(DWORD key, BOOL errorMessage, BOOL) override {
        AOleItem *item = Item(key);
        if (!item)
            return E_FAIL;
        if (!OleItemIsLoaded(item))
            OleItemLoad(item, 1);
        if (!item->object)
            return E_FAIL;
        if (!errorMessage && item->object->IsUpToDate() == S_OK)
            return S_OK;
        HRESULT hr = item->object->Update();
        if (SUCCEEDED(hr)) {
            Store(item);
            hr = S_OK;
        }
        return hr;
    }
    // The link becomes a static picture of what it showed.
    HRESULT CancelLink(DWORD key) override {
        AOleItem *item = Item(key);
        IOleLink *link = LinkOf(item);
        if (!link)
            return E_FAIL;
        link->SetSourceMoniker(nullptr, CLSID_NULL);
        link->Release();
        IDataObject *data = nullptr;
        if (FAILED(item->object->QueryInterface(IID_IDataObject, reinterpret_cast<void **>(&data))))
            return E_FAIL;
        OleItemUnload(item);
        const int made = OleItemCreateStaticFromData(item, data);
        data->Release();
        if (!made)
            return E_FAIL;
        Store(item);
        return S_OK;
    }

  private:
    ~DocumentLinkContainer() = default;
    AOleItem *Item(DWORD key) const {
        const std::vector<AOleItem *> items = DocumentItems(document_);
        AOleItem *item = key && key <= items.size() ? items[key - 1] : nullptr;
        return item && OleItemIsLoaded(item) ? item : nullptr;
    }
    // The item's object saved into its storage; the form shows it again and
    // the document is changed.
    void Store(AOleItem *item) {
        if (FAILED(OleItemSave(item)))
            return;
        OleItemInvalidate(item);
        if (FormViewServices().markJoinChanged)
            FormViewServices().markJoinChanged();
    }
    ULONG refs_ = 1;
    DocumentData *document_;
};

} // namespace

IOleUILinkContainerA *CreateDocumentLinkContainer(DocumentData *document) {
    return document ? new DocumentLinkContainer(document) : nullptr;
}

bool HasOleLinks() {
    IOleUILinkContainerA *links = CreateDocumentLinkContainer(Doc());
    if (!links)
        return false;
    const bool any = links->GetNextLink(0) != 0;
    links->Release();
    return any;
}

int32_t EditOleLinks() {
    const OleUIFunctionTable *ui = OleUIFunctions();
    HWND owner = AppState().currentViewWindow;
    if (!ui || !ui->editLinks || !owner || !Doc())
        return 0;
    IOleUILinkContainerA *links = CreateDocumentLinkContainer(Doc());
    OLEUIEDITLINKSA el{};
    el.cbStruct = kOleUIEditLinksSize;
    el.dwFlags = ELF_SHOWHELP;
    el.hWndOwner = owner;
    el.lpOleUILinkContainer = links;
    AModalState state;
    AModalState::BeginModal(&state, kHelpEditLinks, owner);
    reinterpret_cast<UINT (*)(OLEUIEDITLINKSA *)>(ui->editLinks)(&el);
    AModalState::End(&state);
    links->Release();
    return 1;
}
