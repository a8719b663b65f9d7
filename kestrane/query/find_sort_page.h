// The sort page of the find assistant: the fields the found records are
// sorted by, each ascending or descending, chosen with the field chooser
// hosted on the page's own controls.
#pragma once

#include <cstdint>

#include "kestrane/chrome/field_choice.h"
#include "kestrane/query/query_page.h"

// The labels of the summary fields and their panels (shown with 135 and
// 141 when the page is built).
enum : int {
    kFindSortSummariesLabel = 539,
    kFindSortPanelsLabel = 540,
};

class FindSortPage : public AQueryPage {
  public:
    explicit FindSortPage(APageListSheet *owner);
    ~FindSortPage() override;

    bool IsComplete() override { return ChosenSortFieldCount() > 0; }
    // The number of chosen sort fields.
    int32_t ChosenSortFieldCount() const;
    // Kind 0: the ORDER BY clause; kind 1: the sort's description; null
    // for other kinds and while no field is chosen.
    void *ProducePart(int32_t kind) override;
    void ReleaseText(void *text) override { FreeTextBlock(text); }
    // A stored sort: null leaves the page as it was; a key (the caller's)
    // becomes the result and fills the chosen list in its order and
    // directions, the field lists without its fields. Returns 1.
    int32_t LoadSort(KeyExpression *key);

    // The chooser's configuration: one key, collected into result.
    FieldChoiceRecord record;
    KeyExpression *result = nullptr;
    int32_t loaded = 0; // set by the find assistant once it loaded a stored sort
};

INT_PTR CALLBACK FindSortPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
