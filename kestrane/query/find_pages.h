// Pages of the find assistant: the summary page (the find's description
// and its name) and the duplicates page (the fields whose equal values make
// records duplicates).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kestrane/query/query_page.h"

// Controls of the find pages.
enum : int {
    kSummaryDescription = 532, // the description (read-only while generated)
    kSummaryNamed = 535,       // give the find a name
    kSummaryName = 536,
    kDuplicatesTable = 506,  // the current view's table (disabled)
    kDuplicatesOption = 544, // which of the two duplicate kinds
};

constexpr int32_t kFindNameMax = 63;
constexpr int32_t kCurrentFindName = 9687; // the name of the current, unnamed find

class FindSummaryPage : public AQueryPage {
  public:
    explicit FindSummaryPage(APageListSheet *owner);
    bool IsComplete() override { return true; }
    // Every kind: the description's text.
    void *ProducePart(int32_t kind) override;
    void ReleaseText(void *text) override { FreeTextBlock(text); }

    bool IsDescriptionKept() const { return descriptionKept; }
    // A named find being loaded: 535 checked, the name in 536 (empty for
    // the current, unnamed find).
    void SetFindName(const std::string &name);
    // The name when 535 is checked, else "".
    std::string GetFindName() const;
    void OnShow(bool shown);
    // 536 changed: 535 follows whether it holds a name; a pasted name
    // longer than the limit is refused whole.
    void OnNameChanged();
    void OnNameFull();

    // The find's description as the sheet builds it from its pages.
    std::function<std::string()> describeFind;
    bool descriptionKept = false;

  private:
    bool refusing_ = false, restoring_ = false;
    std::string beforeFull_;
};

class DuplicatesPage : public AQueryListPage {
  public:
    explicit DuplicatesPage(APageListSheet *owner);
    bool IsComplete() override;
    // Kind 1: the description; kind 2: a duplicates item; else null.
    void *ProducePart(int32_t kind) override;
    void ReleaseText(void *text) override { FreeTextBlock(text); }
    int32_t RestoreFrom(const AQueryItem *item) override;
    // Both lists filled again for the table of 506.
    void FillLists();

    int32_t GetDuplicatesOption() const;
    int32_t GetChosenFieldCount() const;
    FieldID GetChosenFieldId(int32_t i) const;
};

INT_PTR CALLBACK FindSummaryPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DuplicatesPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
