// Clipboard formats of components and the clipboard stream. Components
// name formats by strings: the predefined names map to the platform's
// format numbers, any other name to a registered format. The host opens
// (and, when writing, empties) the clipboard around the operations here.
#pragma once

#include <cstdint>

#include "kestrane/ole/afid/afid_stream.h"

// Formats the host itself can render for a component (by exact name).
constexpr uint32_t AFID_RENDER_DIB_MIXED = 2; // "Dib"
constexpr uint32_t AFID_RENDER_BITMAP = 4;    // "CF_BITMAP"
constexpr uint32_t AFID_RENDER_METAFILE = 8;  // "CF_METAFILE"
constexpr uint32_t AFID_RENDER_DIB = 32;      // "DIB"
constexpr uint32_t AFID_RENDER_PALETTE = 64;  // "CF_PALETTE"
// The masks of data transfer requests and of drawing requests (the same
// without the metafile).
constexpr uint32_t AFID_RENDER_TRANSFER_MASK = 126;
constexpr uint32_t AFID_RENDER_DRAW_MASK = 118;

// The format number of a name (case ignored for the predefined names);
// error 3 when a format cannot be registered.
uint32_t AfidClipboardFormat(const char *name);
bool AfidClipboardHolds(const char *name);
// The host-rendered flag of a name (case matters); 0 for any other.
uint32_t AfidClipboardRenderFlag(const char *name);
// With the metafile flag in `flags`, promises a metafile on the clipboard
// to be rendered later.
void AfidAnnounceMetafile(uint32_t flags);

// A memory stream whose block is a global memory block handed to, or taken
// from, the clipboard. Written: the block (trimmed to the data) goes to the
// clipboard at close. Read: the clipboard's block of the format, its whole
// size as the data. Not clonable.
class AfidClipboardStream : public AfidMemoryStream {
  public:
    static constexpr int32_t kGrowthThreshold = 1 << 20;
    static constexpr int32_t kGrowthIncrement = 1 << 20;
    static constexpr int32_t kMinimumIncrement = 4096;
    static constexpr int32_t kFirstBlock = 4096;

    AfidClipboardStream(AfidSession *session, const char *format_name);
    ~AfidClipboardStream() override;
    void Open(int32_t mode) override;
    void Close() override;
    uint8_t Kind() const override { return AFID_KIND_CLIPBOARD; }
    int32_t Capacity() const override { return capacity_; }
    uint32_t format_number() const { return format_; }

  protected:
    uint8_t *Block() override { return pointer_; }
    void Resize(int32_t size) override;

  private:
    void Forget();
    uint32_t format_;
    int32_t capacity_ = 0;
    uintptr_t block_ = 0; // the global block's handle value
    uint8_t *pointer_ = nullptr;
    bool publishing_ = false;
};
