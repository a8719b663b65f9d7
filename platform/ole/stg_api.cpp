// The Stg* entry points: roots on files and on byte arrays.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

#include "platform/kernel/path.h"
#include "platform/ole/cfb_format.h"
#include "platform/ole/docfile.h"

using namespace kst::ole;

namespace {

constexpr DWORD kAccessMask = 3;

// A wide file name as UTF-8 text.
std::string ToUtf8(const OLECHAR *name) {
    std::string out;
    for (size_t i = 0; name[i]; ++i) {
        uint32_t c = name[i];
        if (c >= 0xD800 && c < 0xDC00 && name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 63)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 63)));
            out.push_back(static_cast<char>(0x80 | (c & 63)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 63)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 63)));
            out.push_back(static_cast<char>(0x80 | (c & 63)));
        }
    }
    return out;
}

// A wide file name as Linux sees it, mapped as the file layer maps the
// system's paths (separators, drive letters, current directory, names found
// without regard to case); names outside code page 1252 only get "\" as "/".
std::string ToPath(const OLECHAR *name) {
    std::string utf8 = ToUtf8(name), ansi;
    if (utf8.empty())
        return utf8;
    if (KstUtf8ToAnsi(utf8, &ansi))
        return KstMapPath(ansi.c_str());
    for (char &c : utf8)
        c = c == '\\' ? '/' : c;
    return utf8;
}

std::string TempDir() {
    for (const char *var : {"KESTRANE_TEMP_DIR", "TMPDIR"}) {
        const char *v = std::getenv(var);
        if (v && *v)
            return v;
    }
    return "/tmp";
}

HRESULT MakeRoot(std::shared_ptr<Docfile> doc, DWORD mode, IStorage **out) {
    *out = NewStorageObject(doc, doc->root, mode, true);
    return *out ? S_OK : STG_E_INSUFFICIENTMEMORY;
}

std::shared_ptr<Docfile> NewDoc(std::unique_ptr<Medium> medium, DWORD mode) {
    auto doc = std::make_shared<Docfile>();
    doc->medium = std::move(medium);
    doc->writable = (mode & kAccessMask) != STGM_READ;
    doc->transacted = (mode & STGM_TRANSACTED) != 0;
    doc->root_mode = mode;
    return doc;
}

HRESULT CheckRootMode(DWORD mode) {
    if ((mode & kAccessMask) == kAccessMask)
        return STG_E_INVALIDFLAG;
    if ((mode & STGM_CREATE) && (mode & STGM_CONVERT))
        return STG_E_INVALIDFLAG;
    return S_OK;
}

} // namespace

HRESULT StgCreateDocfile(const OLECHAR *pwcsName, DWORD grfMode, DWORD, IStorage **ppstgOpen) {
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (HRESULT hr = CheckRootMode(grfMode); FAILED(hr))
        return hr;
    if ((grfMode & kAccessMask) == STGM_READ || (grfMode & STGM_CONVERT))
        return STG_E_INVALIDFLAG;
    try {
        std::string path;
        bool temporary = pwcsName == nullptr;
        if (temporary) {
            // A nameless storage lives in a file of its own in the temporary
            // directory, which goes when the storage does.
            path = TempDir() + "/~DF" + "XXXXXX";
            int fd = mkostemp(path.data(), O_CLOEXEC);
            if (fd < 0)
                return errno == ENOSPC ? STG_E_MEDIUMFULL : STG_E_ACCESSDENIED;
            close(fd);
            grfMode |= STGM_CREATE;
        } else {
            path = ToPath(pwcsName);
            if (path.empty())
                return STG_E_INVALIDNAME;
        }
        std::unique_ptr<Medium> medium;
        bool existed = false;
        HRESULT hr =
            OpenFileMedium(path, grfMode, true, temporary || (grfMode & STGM_DELETEONRELEASE), &medium, &existed);
        if (FAILED(hr)) {
            if (temporary)
                unlink(path.c_str());
            return hr;
        }
        auto doc = NewDoc(std::move(medium), grfMode);
        doc->temporary = temporary || (grfMode & STGM_DELETEONRELEASE);
        doc->InitEmpty();
        if (!existed || temporary) {
            // A new file is a valid, empty compound file from the start.
            hr = doc->Flush();
            if (FAILED(hr)) {
                doc->medium->Close();
                if (!temporary)
                    unlink(path.c_str());
                return hr;
            }
        }
        return MakeRoot(doc, grfMode, ppstgOpen);
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgOpenStorage(const OLECHAR *pwcsName, IStorage *, DWORD grfMode, SNB, DWORD, IStorage **ppstgOpen) {
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!pwcsName)
        return STG_E_INVALIDNAME;
    if (HRESULT hr = CheckRootMode(grfMode); FAILED(hr))
        return hr;
    if (grfMode & (STGM_CREATE | STGM_CONVERT | STGM_DELETEONRELEASE))
        return STG_E_INVALIDFLAG;
    try {
        std::string path = ToPath(pwcsName);
        if (path.empty())
            return STG_E_INVALIDNAME;
        std::unique_ptr<Medium> medium;
        bool existed = false;
        HRESULT hr = OpenFileMedium(path, grfMode, false, false, &medium, &existed);
        if (FAILED(hr))
            return hr;
        auto doc = NewDoc(std::move(medium), grfMode);
        if (hr = doc->Load(); FAILED(hr))
            return hr;
        return MakeRoot(doc, grfMode, ppstgOpen);
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgIsStorageFile(const OLECHAR *pwcsName) {
    if (!pwcsName)
        return STG_E_INVALIDNAME;
    std::string path = ToPath(pwcsName);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? STG_E_FILENOTFOUND : errno == ENOTDIR ? STG_E_PATHNOTFOUND : STG_E_ACCESSDENIED;
    uint8_t head[kst::ole::cfb::kHeaderSize];
    ssize_t n = pread(fd, head, sizeof head, 0);
    close(fd);
    if (n < 0)
        return STG_E_READFAULT;
    bool is = n == static_cast<ssize_t>(sizeof head) &&
              std::memcmp(head, kst::ole::cfb::kSignature, sizeof kst::ole::cfb::kSignature) == 0;
    return is ? S_OK : S_FALSE;
}

HRESULT StgIsStorageILockBytes(ILockBytes *plkbyt) {
    if (!plkbyt)
        return STG_E_INVALIDPOINTER;
    uint8_t head[sizeof kst::ole::cfb::kSignature] = {};
    ULONG got = 0;
    ULARGE_INTEGER at;
    at.QuadPart = 0;
    HRESULT hr = plkbyt->ReadAt(at, head, sizeof head, &got);
    if (FAILED(hr))
        return hr;
    return got == sizeof head && std::memcmp(head, kst::ole::cfb::kSignature, sizeof head) == 0 ? S_OK : S_FALSE;
}

HRESULT StgCreateDocfileOnILockBytes(ILockBytes *plkbyt, DWORD grfMode, DWORD, IStorage **ppstgOpen) {
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!plkbyt)
        return STG_E_INVALIDPOINTER;
    if (HRESULT hr = CheckRootMode(grfMode); FAILED(hr))
        return hr;
    if ((grfMode & kAccessMask) == STGM_READ)
        return STG_E_INVALIDFLAG;
    try {
        auto doc = NewDoc(NewLockBytesMedium(plkbyt), grfMode);
        uint64_t old_size = doc->medium->Size();
        doc->InitEmpty();
        bool converted = false;
        if (old_size > 0 && (grfMode & STGM_CONVERT)) {
            // The array's old bytes become the stream "CONTENTS".
            if (old_size > 0x80000000ull)
                return STG_E_MEDIUMFULL;
            auto contents = std::make_shared<Node>();
            contents->name = u"CONTENTS";
            contents->resident = true;
            contents->data.resize(static_cast<size_t>(old_size));
            if (HRESULT hr = doc->medium->ReadAt(0, contents->data.data(), contents->data.size()); FAILED(hr))
                return hr;
            contents->size = old_size;
            contents->parent = doc->root.get();
            doc->root->children.push_back(std::move(contents));
            converted = true;
        } else if (old_size > 0 && !(grfMode & STGM_CREATE)) {
            return STG_E_FILEALREADYEXISTS;
        }
        if (HRESULT hr = doc->Flush(); FAILED(hr))
            return hr;
        HRESULT hr = MakeRoot(doc, grfMode, ppstgOpen);
        return SUCCEEDED(hr) && converted ? STG_S_CONVERTED : hr;
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgOpenStorageOnILockBytes(ILockBytes *plkbyt, IStorage *, DWORD grfMode, SNB, DWORD, IStorage **ppstgOpen) {
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!plkbyt)
        return STG_E_INVALIDPOINTER;
    if (HRESULT hr = CheckRootMode(grfMode); FAILED(hr))
        return hr;
    if (grfMode & (STGM_CREATE | STGM_CONVERT))
        return STG_E_INVALIDFLAG;
    try {
        auto doc = NewDoc(NewLockBytesMedium(plkbyt), grfMode);
        if (HRESULT hr = doc->Load(); FAILED(hr))
            return hr;
        return MakeRoot(doc, grfMode, ppstgOpen);
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}
