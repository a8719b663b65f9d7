// Enumerators, advise holders, the running-object table, the registry's
// format lists and the OLE clipboard (server_support.h).
#include "platform/ole/server_support.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/memory.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/time.h"
#include "platform/ole/com_object.h"
#include "platform/ole/hglobal.h"
#include "platform/ole/ole_api.h"
#include "platform/user/clipboard.h"

namespace {

using kst::ole::ComObject;

// ---- Enumerators -----------------------------------------------------------

template <class Interface, class Record, const IID *Iid>
class RecordEnumerator final : public ComObject<Interface, Iid> {
  public:
    explicit RecordEnumerator(std::vector<Record> records) : records_(std::move(records)) {}
    HRESULT Next(ULONG count, Record *out, ULONG *fetched) override {
        if (!out || (count > 1 && !fetched))
            return E_INVALIDARG;
        ULONG n = 0;
        for (; n < count && position_ < records_.size(); ++n, ++position_) {
            out[n] = records_[position_];
            AddRefSink(&out[n]);
        }
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        const size_t left = records_.size() - position_;
        if (count > left) {
            position_ = records_.size();
            return S_FALSE;
        }
        position_ += count;
        return S_OK;
    }
    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(Interface **out) override {
        if (!out)
            return E_INVALIDARG;
        auto *copy = new RecordEnumerator(records_);
        copy->position_ = position_;
        *out = copy;
        return S_OK;
    }

  private:
    static void AddRefSink(FORMATETC *) {}
    static void AddRefSink(STATDATA *s) {
        if (s->pAdvSink)
            s->pAdvSink->AddRef();
    }
    std::vector<Record> records_;
    size_t position_ = 0;
};

using FormatEnumerator = RecordEnumerator<IEnumFORMATETC, FORMATETC, &IID_IEnumFORMATETC>;
using StatEnumerator = RecordEnumerator<IEnumSTATDATA, STATDATA, &IID_IEnumSTATDATA>;

// ---- Advise holders ------------------------------------------------------------

struct Sink {
    DWORD connection;
    IAdviseSink *sink;
    FORMATETC format;
    DWORD advf;
};

// The sinks of one holder. A sink is called on a copy of the list, so one
// that unadvises itself while it is told does no harm.
class SinkList {
  public:
    ~SinkList() {
        for (Sink &s : sinks_)
            s.sink->Release();
    }
    HRESULT Add(IAdviseSink *sink, const FORMATETC *format, DWORD advf, DWORD *connection) {
        if (!sink || !connection)
            return E_INVALIDARG;
        sink->AddRef();
        Sink s{next_++, sink, format ? *format : FORMATETC{}, advf};
        s.format.ptd = nullptr;
        sinks_.push_back(s);
        *connection = s.connection;
        return S_OK;
    }
    HRESULT Remove(DWORD connection) {
        for (size_t i = 0; i < sinks_.size(); ++i)
            if (sinks_[i].connection == connection) {
                IAdviseSink *sink = sinks_[i].sink;
                sinks_.erase(sinks_.begin() + long(i));
                sink->Release();
                return S_OK;
            }
        return OLE_E_NOCONNECTION;
    }
    HRESULT Enumerate(IEnumSTATDATA **out) const {
        if (!out)
            return E_INVALIDARG;
        std::vector<STATDATA> records;
        for (const Sink &s : sinks_)
            records.push_back(STATDATA{s.format, s.advf, s.sink, s.connection});
        *out = new StatEnumerator(records);
        return S_OK;
    }
    // Each sink, held for the call.
    template <class F> void ForEach(F f) {
        std::vector<Sink> copy = sinks_;
        for (Sink &s : copy)
            s.sink->AddRef();
        for (Sink &s : copy) {
            f(s);
            s.sink->Release();
        }
    }
    std::vector<Sink> &Sinks() { return sinks_; }

  private:
    std::vector<Sink> sinks_;
    DWORD next_ = 1;
};

class OleAdviseHolder final : public ComObject<IOleAdviseHolder, &IID_IOleAdviseHolder> {
  public:
    HRESULT Advise(IAdviseSink *sink, DWORD *connection) override { return sinks_.Add(sink, nullptr, 0, connection); }
    HRESULT Unadvise(DWORD connection) override { return sinks_.Remove(connection); }
    HRESULT EnumAdvise(IEnumSTATDATA **out) override { return sinks_.Enumerate(out); }
    HRESULT SendOnRename(IMoniker *moniker) override {
        sinks_.ForEach([&](Sink &s) { s.sink->OnRename(moniker); });
        return S_OK;
    }
    HRESULT SendOnSave() override {
        sinks_.ForEach([](Sink &s) { s.sink->OnSave(); });
        return S_OK;
    }
    HRESULT SendOnClose() override {
        sinks_.ForEach([](Sink &s) { s.sink->OnClose(); });
        return S_OK;
    }

  private:
    SinkList sinks_;
};

class DataAdviseHolder final : public ComObject<IDataAdviseHolder, &IID_IDataAdviseHolder> {
  public:
    HRESULT Advise(IDataObject *data, FORMATETC *format, DWORD advf, IAdviseSink *sink, DWORD *connection) override {
        if (!format)
            return E_INVALIDARG;
        HRESULT hr = sinks_.Add(sink, format, advf, connection);
        if (hr == S_OK && data && (advf & ADVF_PRIMEFIRST))
            Tell(sinks_.Sinks().back(), data, 0);
        return hr;
    }
    HRESULT Unadvise(DWORD connection) override { return sinks_.Remove(connection); }
    HRESULT EnumAdvise(IEnumSTATDATA **out) override { return sinks_.Enumerate(out); }
    HRESULT SendOnDataChange(IDataObject *data, DWORD, DWORD advf) override {
        sinks_.ForEach([&](Sink &s) { Tell(s, data, advf); });
        return S_OK;
    }

  private:
    // A sink that asked for no data gets an empty medium; the others the
    // data of their format when the object gives it.
    static void Tell(Sink &s, IDataObject *data, DWORD advf) {
        FORMATETC format = s.format;
        STGMEDIUM medium{};
        if (!(s.advf & ADVF_NODATA) && data && !(advf & ADVF_DATAONSTOP) && data->GetData(&format, &medium) == S_OK) {
            s.sink->OnDataChange(&format, &medium);
            ReleaseStgMedium(&medium);
            return;
        }
        medium = STGMEDIUM{};
        s.sink->OnDataChange(&format, &medium);
    }
    SinkList sinks_;
};

// ---- The running-object table ---------------------------------------------------

// Monikers are interfaces on IUnknown; only their identity and their
// references matter here.
IUnknown *AsUnknown(IMoniker *moniker) { return reinterpret_cast<IUnknown *>(moniker); }

struct Running {
    DWORD cookie;
    IUnknown *object;
    IMoniker *moniker;
    FILETIME changed;
};

class RunningObjectTable final : public IRunningObjectTable {
  public:
    HRESULT QueryInterface(REFIID iid, void **out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IRunningObjectTable)
            return E_NOINTERFACE;
        *out = static_cast<IRunningObjectTable *>(this);
        return S_OK;
    }
    // The table lives as long as the process.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Register(DWORD, IUnknown *object, IMoniker *moniker, DWORD *cookie) override {
        if (!object || !moniker || !cookie)
            return E_INVALIDARG;
        std::lock_guard<std::mutex> hold(lock_);
        object->AddRef();
        AsUnknown(moniker)->AddRef();
        Running r{next_++, object, moniker, {}};
        CoFileTimeNow(&r.changed);
        entries_.push_back(r);
        *cookie = r.cookie;
        return S_OK;
    }
    HRESULT Revoke(DWORD cookie) override {
        Running gone{};
        {
            std::lock_guard<std::mutex> hold(lock_);
            size_t i = 0;
            while (i < entries_.size() && entries_[i].cookie != cookie)
                ++i;
            if (i == entries_.size())
                return E_INVALIDARG;
            gone = entries_[i];
            entries_.erase(entries_.begin() + long(i));
        }
        gone.object->Release();
        AsUnknown(gone.moniker)->Release();
        return S_OK;
    }
    HRESULT IsRunning(IMoniker *moniker) override { return Find(moniker) ? S_OK : S_FALSE; }
    HRESULT GetObject(IMoniker *moniker, IUnknown **out) override {
        if (!out)
            return E_INVALIDARG;
        std::lock_guard<std::mutex> hold(lock_);
        *out = nullptr;
        for (Running &r : entries_)
            if (r.moniker == moniker) {
                r.object->AddRef();
                *out = r.object;
                return S_OK;
            }
        return MK_E_UNAVAILABLE_;
    }
    HRESULT NoteChangeTime(DWORD cookie, FILETIME *time) override {
        if (!time)
            return E_INVALIDARG;
        std::lock_guard<std::mutex> hold(lock_);
        for (Running &r : entries_)
            if (r.cookie == cookie) {
                r.changed = *time;
                return S_OK;
            }
        return E_INVALIDARG;
    }
    HRESULT GetTimeOfLastChange(IMoniker *moniker, FILETIME *time) override {
        if (!time)
            return E_INVALIDARG;
        std::lock_guard<std::mutex> hold(lock_);
        for (Running &r : entries_)
            if (r.moniker == moniker) {
                *time = r.changed;
                return S_OK;
            }
        return MK_E_UNAVAILABLE_;
    }
    HRESULT EnumRunning(void **out) override {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }

  private:
    static constexpr HRESULT MK_E_UNAVAILABLE_ = HRESULT(0x800401E3);
    bool Find(IMoniker *moniker) {
        std::lock_guard<std::mutex> hold(lock_);
        for (Running &r : entries_)
            if (r.moniker == moniker)
                return true;
        return false;
    }
    std::mutex lock_;
    std::vector<Running> entries_;
    DWORD next_ = 1;
};

// ---- The registry's formats ---------------------------------------------------------

std::string ClassKeyText(REFCLSID clsid) {
    OLECHAR wide[40];
    StringFromGUID2(clsid, wide, 40);
    std::string out;
    for (int i = 0; wide[i]; ++i)
        out += char(wide[i]);
    return "CLSID\\" + out;
}

std::string Trim(const std::string &s) {
    size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ')
        ++a;
    while (b > a && s[b - 1] == ' ')
        --b;
    return s.substr(a, b - a);
}

// "format,aspect,media,direction"; false for a line that does not parse.
bool ParseFormatLine(const std::string &line, FORMATETC *format, DWORD *direction) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || line[i] == ',') {
            parts.push_back(Trim(line.substr(start, i - start)));
            start = i + 1;
        }
    if (parts.size() != 4 || parts[0].empty())
        return false;
    char *end = nullptr;
    unsigned long number = std::strtoul(parts[0].c_str(), &end, 10);
    UINT cf = *end == '\0' ? UINT(number) : RegisterClipboardFormatA(parts[0].c_str());
    if (cf == 0 || cf > 0xFFFF)
        return false;
    *format = FORMATETC{CLIPFORMAT(cf), nullptr, DWORD(std::strtoul(parts[1].c_str(), nullptr, 10)), -1,
                        DWORD(std::strtoul(parts[2].c_str(), nullptr, 10))};
    *direction = DWORD(std::strtoul(parts[3].c_str(), nullptr, 10));
    return true;
}

// ---- The OLE clipboard ---------------------------------------------------------------

struct ClipboardState {
    IDataObject *object = nullptr;
};
ClipboardState &Clip() {
    static ClipboardState state;
    return state;
}

// A copy of the bytes of a global block; null for an empty or bad one.
HGLOBAL CopyBlock(HGLOBAL block) {
    const SIZE_T size = block ? GlobalSize(block) : 0;
    if (!size)
        return HGLOBAL();
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    void *from = GlobalLock(block);
    void *to = copy ? GlobalLock(copy) : nullptr;
    if (from && to)
        std::memcpy(to, from, size);
    if (to)
        GlobalUnlock(copy);
    if (from)
        GlobalUnlock(block);
    if (!from || !to) {
        if (copy)
            GlobalFree(copy);
        return HGLOBAL();
    }
    return copy;
}

// A metafile picture block with a metafile of its own.
HGLOBAL CopyPicture(HGLOBAL block) {
    if (!block || GlobalSize(block) < sizeof(METAFILEPICT))
        return HGLOBAL();
    HGLOBAL copy = CopyBlock(block);
    auto *picture = copy ? static_cast<METAFILEPICT *>(GlobalLock(copy)) : nullptr;
    if (!picture)
        return copy;
    picture->hMF = picture->hMF ? CopyMetaFileA(picture->hMF, nullptr) : HMETAFILE();
    GlobalUnlock(copy);
    return copy;
}

// The bytes of a storage: copied, committed, into a compound file on a new
// block.
HGLOBAL StorageBytes(IStorage *storage) {
    ILockBytes *bytes = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(HGLOBAL(), FALSE, &bytes)))
        return HGLOBAL();
    IStorage *copy = nullptr;
    HGLOBAL out{};
    if (SUCCEEDED(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &copy))) {
        if (SUCCEEDED(storage->CopyTo(0, nullptr, nullptr, copy)) && SUCCEEDED(copy->Commit(STGC_DEFAULT))) {
            copy->Release();
            copy = nullptr;
            GetHGlobalFromILockBytes(bytes, &out);
        }
        if (copy)
            copy->Release();
    }
    HGLOBAL kept = out ? CopyBlock(out) : HGLOBAL();
    bytes->Release();
    if (out)
        GlobalFree(out);
    return kept;
}

HGLOBAL StreamBytes(IStream *stream) {
    HGLOBAL block{};
    if (SUCCEEDED(GetHGlobalFromStream(stream, &block)))
        return CopyBlock(block);
    return HGLOBAL();
}

// The platform clipboard's handle for a medium, its own copy.
HANDLE RenderForClipboard(const STGMEDIUM &medium) {
    switch (medium.tymed) {
    case TYMED_HGLOBAL:
        return HANDLE(CopyBlock(medium.hGlobal).Value());
    case TYMED_MFPICT:
        return HANDLE(CopyPicture(medium.hGlobal).Value());
    case TYMED_ISTORAGE:
        return medium.pstg ? HANDLE(StorageBytes(medium.pstg).Value()) : HANDLE();
    case TYMED_ISTREAM:
        return medium.pstm ? HANDLE(StreamBytes(medium.pstm).Value()) : HANDLE();
    default:
        return HANDLE();
    }
}

} // namespace

KST_API HRESULT CreateOleAdviseHolder(IOleAdviseHolder **out) {
    if (!out)
        return E_INVALIDARG;
    *out = new OleAdviseHolder();
    return S_OK;
}

KST_API HRESULT CreateDataAdviseHolder(IDataAdviseHolder **out) {
    if (!out)
        return E_INVALIDARG;
    *out = new DataAdviseHolder();
    return S_OK;
}

KST_API HRESULT CreateFormatEnumerator(UINT count, const FORMATETC *formats, IEnumFORMATETC **out) {
    if (!out || (count && !formats))
        return E_INVALIDARG;
    std::vector<FORMATETC> records(formats, formats + count);
    for (FORMATETC &f : records)
        f.ptd = nullptr;
    *out = new FormatEnumerator(records);
    return S_OK;
}

KST_API HRESULT GetRunningObjectTable(DWORD, IRunningObjectTable **out) {
    if (!out)
        return E_INVALIDARG;
    static RunningObjectTable table;
    *out = &table;
    return S_OK;
}

KST_API HRESULT CoFileTimeNow(FILETIME *out) {
    if (!out)
        return E_INVALIDARG;
    SYSTEMTIME now{};
    GetSystemTime(&now);
    // Days from 1601-01-01 to the date (proleptic Gregorian), then 100 ns.
    auto days = [](int y, int m, int d) {
        y -= m <= 2;
        const int era = y / 400, yoe = y - era * 400;
        const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        return int64_t(era) * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
    };
    const int64_t day = days(now.wYear, now.wMonth, now.wDay) - days(1601, 1, 1);
    const int64_t seconds = day * 86400 + now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
    const uint64_t ticks = uint64_t(seconds) * 10000000u + uint64_t(now.wMilliseconds) * 10000u;
    out->dwLowDateTime = DWORD(ticks & 0xFFFFFFFFu);
    out->dwHighDateTime = DWORD(ticks >> 32);
    return S_OK;
}

KST_API HRESULT OleRegEnumFormatEtc(REFCLSID clsid, DWORD direction, IEnumFORMATETC **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    const std::string key = ClassKeyText(clsid);
    char buffer[512];
    LONG size = sizeof buffer;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), buffer, &size) != ERROR_SUCCESS)
        return REGDB_E_CLASSNOTREG;
    std::vector<FORMATETC> formats;
    for (int n = 0;; ++n) {
        size = sizeof buffer;
        const std::string line = key + "\\DataFormats\\GetSet\\" + std::to_string(n);
        if (RegQueryValueA(HKEY_CLASSES_ROOT, line.c_str(), buffer, &size) != ERROR_SUCCESS)
            break;
        buffer[sizeof buffer - 1] = '\0';
        FORMATETC format{};
        DWORD dir = 0;
        if (ParseFormatLine(buffer, &format, &dir) && (dir & direction))
            formats.push_back(format);
    }
    return CreateFormatEnumerator(UINT(formats.size()), formats.data(), out);
}

KST_API HRESULT OleSetClipboard(IDataObject *data) {
    if (!OpenClipboard(HWND()))
        return CLIPBRD_E_CANT_OPEN;
    EmptyClipboard();
    if (Clip().object) {
        Clip().object->Release();
        Clip().object = nullptr;
    }
    HRESULT hr = S_OK;
    if (data) {
        IEnumFORMATETC *formats = nullptr;
        hr = data->EnumFormatEtc(DATADIR_GET, &formats);
        if (SUCCEEDED(hr) && formats) {
            FORMATETC format{};
            while (formats->Next(1, &format, nullptr) == S_OK) {
                STGMEDIUM medium{};
                if (data->GetData(&format, &medium) != S_OK)
                    continue;
                if (HANDLE copy = RenderForClipboard(medium))
                    SetClipboardData(format.cfFormat, copy);
                ReleaseStgMedium(&medium);
            }
            formats->Release();
            data->AddRef();
            Clip().object = data;
            hr = S_OK;
        }
    }
    CloseClipboard();
    return hr;
}

KST_API HRESULT OleFlushClipboard() {
    if (Clip().object) {
        Clip().object->Release();
        Clip().object = nullptr;
    }
    return S_OK;
}

KST_API HRESULT OleIsCurrentClipboard(IDataObject *data) { return data && data == Clip().object ? S_OK : S_FALSE; }
