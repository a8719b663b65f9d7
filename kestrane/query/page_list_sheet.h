// The page-list sheet: a dialog that shows one page at a time beside a list
// of its pages (the program's tab box), with the page's title above it and
// Next and Previous buttons that skip disabled pages. The pages are
// ASheetPage sub-dialogs that belong to the concrete sheet.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/query/sheet_page.h"

// Controls of the sheet templates.
enum : int {
    kSheetPageList = 500,
    kSheetTitle = 501,
    kSheetRule = 502,
    kSheetNext = 519,
    kSheetPrevious = 520,
    kSheetOriginMarker = 561, // optional: where the pages go
};

class APageListSheet : public ASuperDialog {
    FW_DECLARE_RUNTIME_CLASS(APageListSheet)
  public:
    APageListSheet(uint16_t templateId, DLGPROC procedure, HWND parent);
    ~APageListSheet() override;
    BOOL OnInitDialog() override;

    // i, or -1 when i is below 0 or above the count.
    int32_t InsertPage(int32_t i, ASheetPage *page);
    int32_t AddPage(ASheetPage *page);
    // After p, or at the end when p is not in the sheet.
    int32_t InsertPageAfter(ASheetPage *p, ASheetPage *page);
    // The page taken out (not deleted), null outside the pages.
    ASheetPage *RemovePage(int32_t i);
    ASheetPage *GetPage(int32_t i) const;
    int32_t IndexOfPage(const ASheetPage *page) const;
    // Shows page i when it is one; the current index.
    int32_t SelectPage(int32_t i);
    int32_t DisablePage(int32_t i);
    int32_t EnablePage(int32_t i);
    int32_t PageCount() const { return count_; }
    int32_t CurrentPageIndex() const { return current_; }
    int32_t Capacity() const { return capacity_; }
    // Show the nearest enabled page after / before the current one; its
    // index, -1 when there is none (the current page stays).
    int32_t GoNext();
    int32_t GoPrevious();
    // Previous enabled when an enabled page lies before the current one,
    // Next when one lies after it.
    virtual void UpdateButtons();
    // Every entry's text replaced by its page's title.
    virtual void RefreshPageLabels();
    // Shows the page selected in the page list.
    void ShowCurrentPage();

    HWND pageList, titleControl;
    POINT pageOrigin{0, 0};

  private:
    bool EntryEnabled(int32_t i) const;
    int32_t SetEntryEnabled(int32_t i, bool enabled);

    std::vector<ASheetPage *> pages_;
    int32_t count_ = 0;
    int32_t capacity_ = 8;
    int32_t current_ = 0;
};

// The sheet's procedure: the page list's selection change, Next and
// Previous; the rest to the program's default dialog procedure.
INT_PTR CALLBACK PageListSheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
