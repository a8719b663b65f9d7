// IStorage and IEnumSTATSTG over the in-memory tree of a compound file.
#include <algorithm>
#include <atomic>
#include <new>

#include "platform/ole/com_object.h"
#include "platform/ole/docfile.h"

namespace kst::ole {
namespace {

constexpr DWORD kAccessMask = 3;
constexpr DWORD kShareMask = 0x70;

bool CanWrite(DWORD mode) { return (mode & kAccessMask) != STGM_READ; }

// Sub-elements are always opened share-exclusive, with a known access mode.
HRESULT CheckElementMode(DWORD mode, DWORD parent_mode) {
    if ((mode & kAccessMask) == kAccessMask || (mode & kShareMask) != STGM_SHARE_EXCLUSIVE)
        return STG_E_INVALIDFLAG;
    if (mode & (STGM_DELETEONRELEASE | STGM_CONVERT))
        return STG_E_INVALIDFUNCTION;
    if (CanWrite(mode) && !CanWrite(parent_mode))
        return STG_E_ACCESSDENIED;
    return S_OK;
}

ptrdiff_t FindChild(const Node &parent, const std::u16string &name) {
    auto it = std::lower_bound(
        parent.children.begin(), parent.children.end(), name,
        [](const std::shared_ptr<Node> &c, const std::u16string &n) { return CompareNames(c->name, n) < 0; });
    if (it == parent.children.end() || !SameName((*it)->name, name))
        return -1;
    return it - parent.children.begin();
}

void InsertChild(Node &parent, std::shared_ptr<Node> child) {
    child->parent = &parent;
    auto it = std::lower_bound(parent.children.begin(), parent.children.end(), child,
                               [](const std::shared_ptr<Node> &a, const std::shared_ptr<Node> &b) {
                                   return CompareNames(a->name, b->name) < 0;
                               });
    parent.children.insert(it, std::move(child));
}

void RemoveChild(Node &parent, ptrdiff_t index) {
    Detach(*parent.children[static_cast<size_t>(index)]);
    parent.children.erase(parent.children.begin() + index);
}

void FillStat(STATSTG *st, const Node &n, const std::u16string &name, DWORD mode, DWORD flags) {
    *st = STATSTG{};
    if (!(flags & STATFLAG_NONAME) && !name.empty())
        st->pwcsName = DupOle(name);
    st->type = n.is_storage ? STGTY_STORAGE : STGTY_STREAM;
    st->cbSize.QuadPart = n.is_storage ? 0 : n.size;
    if (n.is_storage) {
        st->ctime = ToFiletime(n.ctime);
        st->mtime = ToFiletime(n.mtime);
        st->clsid = n.clsid;
        st->grfStateBits = n.state_bits;
    }
    st->grfMode = mode;
}

class EnumObj final : public ComObject<IEnumSTATSTG, &IID_IEnumSTATSTG> {
  public:
    struct Item {
        std::shared_ptr<Node> node;
        std::u16string name;
    };
    explicit EnumObj(std::vector<Item> items, size_t pos = 0) : items_(std::move(items)), pos_(pos) {}

    HRESULT Next(ULONG celt, STATSTG *rgelt, ULONG *fetched) override {
        if (!rgelt || (celt != 1 && !fetched))
            return STG_E_INVALIDPOINTER;
        ULONG n = 0;
        for (; n < celt && pos_ < items_.size(); ++n, ++pos_) {
            const Item &it = items_[pos_];
            FillStat(&rgelt[n], *it.node, it.name, 0, STATFLAG_DEFAULT);
            if (!rgelt[n].pwcsName && it.name.empty()) // an element read with an empty name
                rgelt[n].pwcsName = DupOle(it.name);
            if (!rgelt[n].pwcsName) {
                for (ULONG k = 0; k < n; ++k)
                    CoTaskMemFree(rgelt[k].pwcsName);
                return STG_E_INSUFFICIENTMEMORY;
            }
        }
        if (fetched)
            *fetched = n;
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG celt) override {
        size_t left = items_.size() - pos_;
        pos_ += std::min<size_t>(celt, left);
        return celt <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        pos_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumSTATSTG **out) override {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = new (std::nothrow) EnumObj(items_, pos_);
        return *out ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

  private:
    std::vector<Item> items_;
    size_t pos_;
};

class StorageObj final : public ComObject<IStorage, &IID_IStorage> {
  public:
    StorageObj(std::shared_ptr<Docfile> doc, std::shared_ptr<Node> node, DWORD mode, bool is_root)
        : doc_(std::move(doc)), node_(std::move(node)), mode_(mode), is_root_(is_root) {
        if (!is_root_)
            ++node_->open_count;
    }
    ~StorageObj() {
        if (!is_root_) {
            --node_->open_count;
            return;
        }
        if (doc_->reverted)
            return;
        if (doc_->writable && !doc_->transacted && !doc_->temporary && doc_->dirty)
            doc_->Flush(); // direct mode: what was written stays written
        doc_->reverted = true;
        doc_->medium->Close();
    }

    HRESULT CreateStream(const OLECHAR *name, DWORD mode, DWORD, DWORD, IStream **out) override {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (mode & STGM_TRANSACTED)
            return STG_E_INVALIDFUNCTION;
        std::shared_ptr<Node> node;
        HRESULT hr = CreateElement(name, mode, false, &node);
        if (FAILED(hr))
            return hr;
        *out = NewStreamObject(doc_, node, mode, 0);
        return *out ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

    HRESULT OpenStream(const OLECHAR *name, void *, DWORD mode, DWORD, IStream **out) override {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (mode & (STGM_TRANSACTED | STGM_CREATE))
            return STG_E_INVALIDFLAG;
        std::shared_ptr<Node> node;
        HRESULT hr = OpenElement(name, mode, false, &node);
        if (FAILED(hr))
            return hr;
        *out = NewStreamObject(doc_, node, mode, 0);
        return *out ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

    HRESULT CreateStorage(const OLECHAR *name, DWORD mode, DWORD, DWORD, IStorage **out) override {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (node_->Depth() + 1 >= kMaxDepth)
            return STG_E_ACCESSDENIED;
        std::shared_ptr<Node> node;
        HRESULT hr = CreateElement(name, mode, true, &node);
        if (FAILED(hr))
            return hr;
        *out = NewStorageObject(doc_, node, mode, false);
        return *out ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

    HRESULT OpenStorage(const OLECHAR *name, IStorage *, DWORD mode, SNB, DWORD, IStorage **out) override {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (mode & STGM_CREATE)
            return STG_E_INVALIDFLAG;
        std::shared_ptr<Node> node;
        HRESULT hr = OpenElement(name, mode, true, &node);
        if (FAILED(hr))
            return hr;
        *out = NewStorageObject(doc_, node, mode, false);
        return *out ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

    HRESULT CopyTo(DWORD ciid, const IID *iids, SNB exclude, IStorage *dest) override {
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        if (!dest || (ciid && !iids))
            return STG_E_INVALIDPOINTER;
        bool streams = true, storages = true;
        for (DWORD i = 0; i < ciid; ++i) {
            if (iids[i] == IID_IStream)
                streams = false;
            if (iids[i] == IID_IStorage)
                storages = false;
        }
        // A copy into itself or into one of its own storages would never end.
        for (Node *n = NodeOf(dest); n; n = n->parent)
            if (n == node_.get())
                return STG_E_ACCESSDENIED;
        try {
            return CopyTree(*node_, dest, exclude, streams, storages);
        } catch (const std::bad_alloc &) {
            return STG_E_INSUFFICIENTMEMORY;
        }
    }

    HRESULT MoveElementTo(const OLECHAR *name, IStorage *dest, const OLECHAR *new_name, DWORD flags) override {
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        if (!name || !dest || !new_name)
            return STG_E_INVALIDPOINTER;
        if (flags != STGMOVE_MOVE && flags != STGMOVE_COPY)
            return STG_E_INVALIDFLAG;
        if (flags == STGMOVE_MOVE && !CanWrite(mode_))
            return STG_E_ACCESSDENIED;
        ptrdiff_t i = FindChild(*node_, FromOle(name));
        if (i < 0)
            return STG_E_FILENOTFOUND;
        std::shared_ptr<Node> src = node_->children[static_cast<size_t>(i)];
        for (Node *n = NodeOf(dest); n; n = n->parent)
            if (n == src.get())
                return STG_E_ACCESSDENIED;
        constexpr DWORD kNew = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        HRESULT hr;
        try {
            if (src->is_storage) {
                IStorage *to = nullptr;
                hr = dest->CreateStorage(new_name, kNew, 0, 0, &to);
                if (SUCCEEDED(hr)) {
                    hr = CopyTree(*src, to, nullptr, true, true);
                    to->Release();
                }
            } else {
                hr = CopyStreamTo(*src, dest, new_name);
            }
        } catch (const std::bad_alloc &) {
            hr = STG_E_INSUFFICIENTMEMORY;
        }
        if (SUCCEEDED(hr) && flags == STGMOVE_MOVE)
            hr = DestroyElement(name);
        return hr;
    }

    HRESULT Commit(DWORD) override {
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        if (!doc_->writable || !doc_->dirty)
            return S_OK;
        return doc_->Flush();
    }

    HRESULT Revert() override {
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        if (!is_root_ || !doc_->transacted || !doc_->dirty)
            return S_OK;
        // Back to what the medium holds; everything opened below is reverted.
        std::shared_ptr<Node> old = doc_->root;
        HRESULT hr = doc_->medium->Size() == 0 ? (doc_->InitEmpty(), S_OK) : doc_->Load();
        if (FAILED(hr))
            return hr;
        Detach(*old);
        node_ = doc_->root;
        return S_OK;
    }

    HRESULT EnumElements(DWORD, void *, DWORD, IEnumSTATSTG **out) override {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        try {
            std::vector<EnumObj::Item> items;
            for (auto &c : node_->children)
                items.push_back({c, c->name});
            *out = new EnumObj(std::move(items));
            return S_OK;
        } catch (const std::bad_alloc &) {
            return STG_E_INSUFFICIENTMEMORY;
        }
    }

    HRESULT DestroyElement(const OLECHAR *name) override {
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        if (!name)
            return STG_E_INVALIDPOINTER;
        if (!CanWrite(mode_))
            return STG_E_ACCESSDENIED;
        std::u16string n = FromOle(name);
        if (!FindableName(n))
            return STG_E_INVALIDNAME;
        ptrdiff_t i = FindChild(*node_, n);
        if (i < 0)
            return STG_E_FILENOTFOUND;
        RemoveChild(*node_, i);
        Touch();
        return S_OK;
    }

    HRESULT RenameElement(const OLECHAR *old_name, const OLECHAR *new_name) override {
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        if (!old_name || !new_name)
            return STG_E_INVALIDPOINTER;
        if (!CanWrite(mode_))
            return STG_E_ACCESSDENIED;
        std::u16string from = FromOle(old_name), to = FromOle(new_name);
        if (!FindableName(from) || !ValidName(to))
            return STG_E_INVALIDNAME;
        ptrdiff_t i = FindChild(*node_, from);
        if (i < 0)
            return STG_E_FILENOTFOUND;
        ptrdiff_t j = FindChild(*node_, to);
        if (j >= 0 && j != i)
            return STG_E_ACCESSDENIED;
        std::shared_ptr<Node> child = node_->children[static_cast<size_t>(i)];
        if (child->open_count > 0)
            return STG_E_ACCESSDENIED;
        node_->children.erase(node_->children.begin() + i);
        child->name = to;
        InsertChild(*node_, std::move(child));
        Touch();
        return S_OK;
    }

    HRESULT SetElementTimes(const OLECHAR *name, const FILETIME *ctime, const FILETIME *,
                            const FILETIME *mtime) override {
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        if (!CanWrite(mode_))
            return STG_E_ACCESSDENIED;
        Node *target = node_.get();
        if (name) {
            ptrdiff_t i = FindChild(*node_, FromOle(name));
            if (i < 0)
                return STG_E_FILENOTFOUND;
            target = node_->children[static_cast<size_t>(i)].get();
        }
        if (!target->is_storage)
            return S_OK; // the format keeps no times for streams
        if (ctime)
            target->ctime = FromFiletime(*ctime);
        if (mtime)
            target->mtime = FromFiletime(*mtime);
        doc_->dirty = true;
        return S_OK;
    }

    HRESULT SetClass(REFCLSID clsid) override {
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        if (!CanWrite(mode_))
            return STG_E_ACCESSDENIED;
        node_->clsid = clsid;
        doc_->dirty = true;
        return S_OK;
    }

    HRESULT SetStateBits(DWORD bits, DWORD mask) override {
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        if (!CanWrite(mode_))
            return STG_E_ACCESSDENIED;
        node_->state_bits = (node_->state_bits & ~mask) | (bits & mask);
        doc_->dirty = true;
        return S_OK;
    }

    HRESULT Stat(STATSTG *st, DWORD flags) override {
        if (!st)
            return STG_E_INVALIDPOINTER;
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        if (flags & ~(STATFLAG_NONAME | STATFLAG_NOOPEN))
            return STG_E_INVALIDFLAG;
        std::u16string name = is_root_ ? doc_->medium->Name() : node_->name;
        FillStat(st, *node_, name, mode_, flags);
        if (!(flags & STATFLAG_NONAME) && !name.empty() && !st->pwcsName)
            return STG_E_INSUFFICIENTMEMORY;
        return S_OK;
    }

    static Node *NodeOf(IStorage *s);

  private:
    HRESULT Live() const { return doc_->reverted || node_->detached ? STG_E_REVERTED : S_OK; }

    void Touch() {
        node_->mtime = NowFiletime();
        doc_->dirty = true;
    }

    HRESULT CreateElement(const OLECHAR *name, DWORD mode, bool storage, std::shared_ptr<Node> *out) {
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        if (!name)
            return STG_E_INVALIDPOINTER;
        if (HRESULT hr = CheckElementMode(mode, mode_); FAILED(hr))
            return hr;
        if (!CanWrite(mode_))
            return STG_E_ACCESSDENIED;
        std::u16string n = FromOle(name);
        if (!ValidName(n))
            return STG_E_INVALIDNAME;
        try {
            ptrdiff_t i = FindChild(*node_, n);
            if (i >= 0) {
                if (!(mode & STGM_CREATE))
                    return STG_E_FILEALREADYEXISTS;
                if (node_->children[static_cast<size_t>(i)]->open_count > 0)
                    return STG_E_ACCESSDENIED;
                RemoveChild(*node_, i);
            }
            auto node = std::make_shared<Node>();
            node->name = std::move(n);
            node->is_storage = storage;
            node->resident = !storage;
            if (storage)
                node->ctime = node->mtime = NowFiletime();
            InsertChild(*node_, node);
            Touch();
            *out = std::move(node);
            return S_OK;
        } catch (const std::bad_alloc &) {
            return STG_E_INSUFFICIENTMEMORY;
        }
    }

    HRESULT OpenElement(const OLECHAR *name, DWORD mode, bool storage, std::shared_ptr<Node> *out) {
        if (HRESULT hr = Live(); FAILED(hr))
            return hr;
        if (!name)
            return STG_E_INVALIDPOINTER;
        if (HRESULT hr = CheckElementMode(mode, mode_); FAILED(hr))
            return hr;
        std::u16string n = FromOle(name);
        if (!FindableName(n))
            return STG_E_INVALIDNAME;
        ptrdiff_t i = FindChild(*node_, n);
        if (i < 0 || node_->children[static_cast<size_t>(i)]->is_storage != storage)
            return STG_E_FILENOTFOUND;
        if (node_->children[static_cast<size_t>(i)]->open_count > 0)
            return STG_E_ACCESSDENIED;
        *out = node_->children[static_cast<size_t>(i)];
        return S_OK;
    }

    HRESULT CopyStreamTo(Node &src, IStorage *dest, const OLECHAR *name) {
        IStream *to = nullptr;
        HRESULT hr = dest->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &to);
        if (FAILED(hr))
            return hr;
        std::vector<uint8_t> buf(static_cast<size_t>(std::min<uint64_t>(src.size, kCopyChunk)));
        for (uint64_t pos = 0; pos < src.size && SUCCEEDED(hr);) {
            size_t got = 0;
            hr = doc_->ReadStream(src, pos, buf.data(), buf.size(), &got);
            if (SUCCEEDED(hr) && got == 0)
                hr = STG_E_DOCFILECORRUPT;
            if (SUCCEEDED(hr))
                hr = to->Write(buf.data(), static_cast<ULONG>(got), nullptr);
            pos += got;
        }
        to->Release();
        return hr;
    }

    // Copies the children of `src` into `dest`: streams replace streams of
    // the same name, storages merge into storages of the same name.
    HRESULT CopyTree(Node &src, IStorage *dest, SNB exclude, bool streams, bool storages) {
        constexpr DWORD kOpen = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        HRESULT hr = dest->SetClass(src.clsid);
        if (SUCCEEDED(hr))
            hr = dest->SetStateBits(src.state_bits, 0xFFFFFFFF);
        // Copy over a snapshot: the destination may be this very tree.
        std::vector<std::shared_ptr<Node>> kids = src.children;
        for (size_t k = 0; k < kids.size() && SUCCEEDED(hr); ++k) {
            Node &child = *kids[k];
            bool skip = child.is_storage ? !storages : !streams;
            for (SNB e = exclude; e && *e && !skip; ++e)
                skip = SameName(FromOle(*e), child.name);
            if (skip)
                continue;
            std::vector<OLECHAR> name(child.name.begin(), child.name.end());
            name.push_back(0);
            if (!child.is_storage) {
                hr = CopyStreamTo(child, dest, name.data());
                continue;
            }
            IStorage *to = nullptr;
            hr = dest->OpenStorage(name.data(), nullptr, kOpen, nullptr, 0, &to);
            if (hr == STG_E_FILENOTFOUND)
                hr = dest->CreateStorage(name.data(), kOpen | STGM_CREATE, 0, 0, &to);
            if (SUCCEEDED(hr)) {
                hr = CopyTree(child, to, nullptr, true, true);
                to->Release();
            }
        }
        return hr;
    }

    std::shared_ptr<Docfile> doc_;
    std::shared_ptr<Node> node_;
    DWORD mode_;
    bool is_root_;

    friend struct StorageAccess;
};

struct StorageAccess {
    static Node *Of(StorageObj *s) { return s->node_.get(); }
};

// The tree node behind a storage of ours, or null for anyone else's.
Node *StorageObj::NodeOf(IStorage *s) {
    auto *mine = dynamic_cast<StorageObj *>(s);
    return mine ? StorageAccess::Of(mine) : nullptr;
}

} // namespace

IStorage *NewStorageObject(std::shared_ptr<Docfile> doc, std::shared_ptr<Node> node, DWORD mode, bool is_root) {
    return new (std::nothrow) StorageObj(std::move(doc), std::move(node), mode, is_root);
}

} // namespace kst::ole
