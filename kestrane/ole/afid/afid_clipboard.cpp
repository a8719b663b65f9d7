// Clipboard formats and the clipboard stream (afid_clipboard.h).
#include "kestrane/ole/afid/afid_clipboard.h"

#include <algorithm>
#include <cstring>

#include "kestrane/ole/afid/afid_error.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"

namespace {

struct NamedFormat {
    const char *name;
    uint32_t format;
};

// The predefined names, in lookup order, with the platform's numbers.
constexpr NamedFormat kPredefined[] = {
    {"CF_TEXT", CF_TEXT},           {"CF_DSPTEXT", CF_DSPTEXT},       {"CF_BITMAP", CF_BITMAP},
    {"CF_DSPBITMAP", CF_DSPBITMAP}, {"CF_METAFILE", CF_METAFILEPICT}, {"CF_DSPMETAFILE", CF_DSPMETAFILEPICT},
    {"CF_PALETTE", CF_PALETTE},
};

constexpr NamedFormat kRenderFlags[] = {
    {"Dib", AFID_RENDER_DIB_MIXED},        {"DIB", AFID_RENDER_DIB},
    {"CF_BITMAP", AFID_RENDER_BITMAP},     {"CF_PALETTE", AFID_RENDER_PALETTE},
    {"CF_METAFILE", AFID_RENDER_METAFILE},
};

HGLOBAL Global(uintptr_t value) { return HGLOBAL(uint32_t(value)); }

} // namespace

uint32_t AfidClipboardFormat(const char *name) {
    if (!name)
        AfidRaise(AFID_ERR_NO_MEMORY);
    for (const NamedFormat &f : kPredefined)
        if (AfidSameText(f.name, name))
            return f.format;
    const uint32_t format = RegisterClipboardFormatA(name);
    if (!format)
        AfidRaise(AFID_ERR_NO_MEMORY);
    return format;
}

bool AfidClipboardHolds(const char *name) { return IsClipboardFormatAvailable(AfidClipboardFormat(name)) != FALSE; }

uint32_t AfidClipboardRenderFlag(const char *name) {
    if (!name)
        return 0;
    for (const NamedFormat &f : kRenderFlags)
        if (std::strcmp(f.name, name) == 0)
            return f.format;
    return 0;
}

void AfidAnnounceMetafile(uint32_t flags) {
    if (flags & AFID_RENDER_METAFILE)
        SetClipboardData(CF_METAFILEPICT, HANDLE());
}

// ---- The clipboard stream --------------------------------------------------------------------

AfidClipboardStream::AfidClipboardStream(AfidSession *session, const char *format_name)
    : AfidMemoryStream(session, kGrowthThreshold, kGrowthIncrement, kMinimumIncrement),
      format_(AfidClipboardFormat(format_name)) {}

AfidClipboardStream::~AfidClipboardStream() {
    // Opened for writing and never closed: nothing reaches the clipboard.
    if (block_ && publishing_) {
        GlobalUnlock(Global(block_));
        GlobalFree(Global(block_));
    } else if (block_) {
        GlobalUnlock(Global(block_));
    }
}

void AfidClipboardStream::Open(int32_t mode) {
    if (block_)
        AfidRaise(AFID_ERR_GENERAL);
    HGLOBAL block;
    if (mode == AFID_OPEN_WRITE) {
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, kFirstBlock);
        if (!block)
            AfidRaise(AFID_ERR_OPEN);
        capacity_ = kFirstBlock;
    } else {
        block = HGLOBAL(GetClipboardData(format_));
        if (!block)
            AfidRaise(AFID_ERR_OPEN);
        capacity_ = int32_t(std::min<SIZE_T>(GlobalSize(block), INT32_MAX));
    }
    pointer_ = static_cast<uint8_t *>(GlobalLock(block));
    if (!pointer_) {
        if (mode == AFID_OPEN_WRITE)
            GlobalFree(block);
        capacity_ = 0;
        AfidRaise(AFID_ERR_OPEN);
    }
    block_ = block.Value();
    AfidMemoryStream::Open(mode);
    publishing_ = mode == AFID_OPEN_WRITE;
}

void AfidClipboardStream::Resize(int32_t size) {
    const HGLOBAL grown = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, SIZE_T(std::max(size, 1)));
    auto *pointer = grown ? static_cast<uint8_t *>(GlobalLock(grown)) : nullptr;
    if (!pointer) {
        if (grown)
            GlobalFree(grown);
        AfidRaise(AFID_ERR_NO_MEMORY);
    }
    if (pointer_)
        std::memcpy(pointer, pointer_, size_t(std::min(capacity_, size)));
    if (block_) {
        GlobalUnlock(Global(block_));
        GlobalFree(Global(block_));
    }
    block_ = grown.Value();
    pointer_ = pointer;
    capacity_ = size;
}

void AfidClipboardStream::Forget() {
    block_ = 0;
    pointer_ = nullptr;
    capacity_ = 0;
    publishing_ = false;
}

void AfidClipboardStream::Close() {
    const int32_t written = size();
    AfidMemoryStream::Close();
    if (!block_)
        return;
    if (!publishing_) {
        // A block read from the clipboard stays the clipboard's.
        GlobalUnlock(Global(block_));
        Forget();
        return;
    }
    if (written != capacity_)
        Resize(written);
    GlobalUnlock(Global(block_));
    const HGLOBAL block = Global(block_);
    Forget();
    if (!SetClipboardData(format_, HANDLE(block))) {
        // Not taken (the clipboard is not open): the data is not there.
        GlobalFree(block);
        AfidRaise(AFID_ERR_WRITE);
    }
}
