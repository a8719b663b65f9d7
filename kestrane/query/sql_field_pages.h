// The field page and the sort page of the query assistant: the fields of
// the SELECT list and of the ORDER BY list, chosen table by table. A chosen field is a field entry of its table's
// entry in the work join, so every page of the assistant sees it; in the
// chosen list it stands under its SQL name, the text the page puts into
// the query.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/chrome/list_ctrl.h"
#include "kestrane/query/query_page.h"

// Controls of the field pages (besides the chooser's 1000, 1001, 508, 509, 527).
enum : int {
    kFieldPageTables = 506,
    kSortPageAscending = 523,
    kSortPageDescending = 524,
    kSortPageDirection = 575, // the direction of the selected sort fields (icon combo)
};

class FieldsPage : public AQueryListPage {
  public:
    FieldsPage(QueryAssistantState *state, APageListSheet *owner);

    bool IsComplete() override;
    // Kind 0: the chosen fields' SQL names joined by ","; kind 2: a fields
    // item of table and field names; else null.
    void *ProducePart(int32_t kind) override;
    void ReleaseText(void *text) override;
    int32_t RestoreFrom(const AQueryItem *item) override;
    bool AcceptAdd(std::string &text, LPARAM &data) override;
    void AfterAdd() override;
    bool AcceptRemove(std::string &text, LPARAM &data) override;
    void AfterRemove() override;

    // Rebuilds the lists when shown and the query's tables changed since
    // the last build.
    void Refresh(bool shown);
    // The available list: the fields of the table chosen in 506 that are
    // not chosen yet.
    void RefillAvailable();

    QueryAssistantState *state;
    uint32_t builtFrom = 0; // the tables-and-links stamp the lists were built from
};

INT_PTR CALLBACK FieldsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The sort page: the chosen list is an icon list whose image is the
// direction (0 ascending, 1 descending). A field added here that the field
// page has too gets an entry of its own, there only for the sort.
class SqlSortPage : public AQueryIconListPage {
  public:
    SqlSortPage(QueryAssistantState *state, APageListSheet *owner);
    ~SqlSortPage() override;

    bool IsComplete() override { return true; } // a query needs no sort
    // Kind 0: the sort fields' SQL names joined by ",", each descending one
    // followed by " DESC"; kind 2: a sort item; else null.
    void *ProducePart(int32_t kind) override;
    void ReleaseText(void *text) override;
    int32_t RestoreFrom(const AQueryItem *item) override;
    bool AcceptAdd(std::string &text, LPARAM &data) override;
    void AfterAdd() override;
    bool AcceptRemove(std::string &text, LPARAM &data) override;
    void AfterRemove() override;

    // Hidden: the list's directions go into the entries. Shown: rebuilds
    // when the tables or the fields changed since the last build.
    void Refresh(bool shown);
    void RefillAvailable();
    // The list's directions into the entries.
    void WriteDirections();
    // The selected sort fields ascending (false) or descending (true).
    void SetSelectedDirection(bool descending);

    // The entry of item i of the icon list (its data word is the entry's id).
    AWorkFieldEntry *EntryOf(int item) const;

    QueryAssistantState *state;
    uint32_t builtFromTables = 0, builtFromFields = 0;
    AIconBuddyCombo direction;
};

INT_PTR CALLBACK SqlSortPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
