// Pages of the find assistant: the summary page (the find's description
// and its name), the fields page (the fields a find by fields sorts on) and
// the duplicates page (the fields whose equal values make records
// duplicates).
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

// A page that chooses fields of the current view's table (506, disabled):
// the base of the fields page and the duplicates page.
class AFindChosenFieldsPage : public AQueryListPage {
  public:
    AFindChosenFieldsPage(uint16_t templateId, APageListSheet *owner, int32_t titleId, int32_t captionId,
                          uint16_t itemTag);
    bool IsComplete() override { return GetChosenFieldCount() > 0; }
    // Kind 1: the description; kind 2: the page's item of the chosen
    // fields; else null.
    void *ProducePart(int32_t kind) override;
    void ReleaseText(void *text) override { FreeTextBlock(text); }
    // Only an item of the page's tag: its fields chosen again (those the
    // join no longer has left out).
    int32_t RestoreFrom(const AQueryItem *item) override;
    // Both lists filled again for the table of 506.
    void FillLists();

    int32_t GetChosenFieldCount() const;
    FieldID GetChosenFieldId(int32_t i) const;

  protected:
    // The description's format (%1 the table, %2 the chosen fields).
    virtual int32_t DescriptionFormat() const = 0;
    // What the page keeps besides the fields (the duplicates option).
    virtual void StoreOptions(AQueryItem &) const {}
    virtual void RestoreOptions(const AQueryItem &) {}

  private:
    uint16_t itemTag_;
};

// The fields of a find by fields.
class FindFieldsPage : public AFindChosenFieldsPage {
  public:
    explicit FindFieldsPage(APageListSheet *owner);

  protected:
    int32_t DescriptionFormat() const override;
};

class DuplicatesPage : public AFindChosenFieldsPage {
  public:
    explicit DuplicatesPage(APageListSheet *owner);
    int32_t GetDuplicatesOption() const;

  protected:
    int32_t DescriptionFormat() const override;
    void StoreOptions(AQueryItem &item) const override;
    void RestoreOptions(const AQueryItem &item) override;
};

// The combo of a find page's table: one entry, the current view's table
// (table 1 without a view) with its number as data, selected and disabled.
void FillCurrentTableCombo(HWND combo);

INT_PTR CALLBACK FindSummaryPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of both chosen-fields pages.
INT_PTR CALLBACK FindChosenFieldsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
