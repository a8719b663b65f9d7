// The field page of the query assistant: the fields of the SELECT list,
// chosen table by table. A chosen field is a field entry of its table's
// entry in the work join, so every page of the assistant sees it; in the
// chosen list it stands under its SQL name, the text the page puts into
// the query.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/query/query_page.h"

// Controls of the field pages (besides the chooser's 1000, 1001, 508, 509, 527).
enum : int { kFieldPageTables = 506 };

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
