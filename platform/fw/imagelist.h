// Image lists: images of one size side by side in a bitmap strip, with a
// mask strip for transparent drawing. A list is known by a 32-bit handle,
// which is also what a list view takes as its image list (the framework is
// the module that makes image lists: the list view draws through it);
// FwImageList objects wrap a handle: the one that made a list (Create)
// destroys it when it goes, one attached to another's list (Attach) only
// lets go (Detach or its end).
#pragma once

#include "platform/fw/object.h"
#include "platform/gdi/gdi.h"

// Creation flags (the low byte: colours of the strip) and drawing styles.
enum : UINT {
    FW_ILC_MASK = 0x0001,     // keep a mask: images may have transparent pixels
    FW_ILC_COLORDDB = 0x00FE, // the strip is compatible with the screen
};
enum : UINT {
    FW_ILD_NORMAL = 0x0000,      // transparent pixels take the background colour (none: left alone)
    FW_ILD_TRANSPARENT = 0x0001, // transparent pixels are left alone
    FW_ILD_FOCUS = 0x0002,       // blended 25 % with the highlight colour
    FW_ILD_SELECTED = 0x0004,    // blended 50 % with the highlight colour
};
#define FW_CLR_NONE 0xFFFFFFFFu

class KST_EXPORT FwImageList : public FwObject {
    FW_DECLARE_RUNTIME_CLASS(FwImageList)
  public:
    FwImageList() = default;
    ~FwImageList() override;
    FwImageList(const FwImageList &) = delete;
    FwImageList &operator=(const FwImageList &) = delete;

    // A new list of cx x cy images with room for initial and growing by
    // grow images at a time.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    uint32_t GetSafeHandle() const { return handle_; }
    BOOL Attach(uint32_t list);
    uint32_t Detach();
    static bool IsImageList(uint32_t list);

    // Adds every image of the bitmap (its width / cx of them), with the
    // mask bitmap (white: transparent) or none; the index of the first, -1
    // on failure.
    int Add(HBITMAP bitmap, HBITMAP mask);
    // The same, pixels of maskColor becoming transparent.
    int Add(HBITMAP bitmap, COLORREF maskColor);
    int GetImageCount() const;
    SIZE GetImageSize() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    // Draws image at the point with the style (FW_ILD_*).
    BOOL Draw(HDC dc, int image, POINT at, UINT style) const;

  private:
    uint32_t handle_ = 0;
    bool owner_ = false;
};
