// The links page of the query assistant: the join canvas over the query's
// own join, where the user links the chosen tables field to field; the
// page's buttons go to the join dialog's command handling. It gives the
// inner links as the conditions of the WHERE part and keeps the links in a
// stored item.
#pragma once

#include <cstdint>

#include "kestrane/query/query_page.h"

// Controls of the links page (the canvas is the join dialog's 107).
enum : int {
    kLinksPlaceholder = 522, // hidden: gives the canvas its size
    kLinksJoinDialog = 526,  // the full join dialog
    kLinksAddTable = 110,    // the current table once more, under another name
};

// Posted to the page while the full join dialog starts.
constexpr UINT kLinksHideLetGo = WM_USER + 526;

class LinksPage : public AQueryPage {
  public:
    LinksPage(QueryAssistantState *state, APageListSheet *owner);
    ~LinksPage() override;
    BOOL OnInitDialog() override;

    // The canvas brought up to date; then whether its tables are joined
    // into one group.
    bool IsComplete() override;
    // Kind 0: the pairs of the inner links as "a = b" joined by " AND ",
    // null without any; kind 2: a links item; else null.
    void *ProducePart(int32_t kind) override;
    void ReleaseText(void *text) override;
    int32_t RestoreFrom(const AQueryItem *item) override;

    // Destroys the canvas (its layout written into the join first) and
    // makes it again over the query's join.
    void RebuildCanvas();
    void OnShow(bool shown);
    // A button of the page, forwarded to the join dialog's handling.
    INT_PTR Forward(int id);
    void OnCommand(int id);
    // 526: the full join dialog over the query's join, modal, where the
    // page's window was; the canvas made again after it.
    void OpenJoinDialogFromPage();
    // The tables the query let go (still in its join) hidden on a canvas.
    void HideTablesLetGo(HWND onCanvas);
    // The buttons that need a table enabled while the query has one.
    void UpdateTableButtons();

    QueryAssistantState *state;
    uint32_t builtFrom = 0; // the tables-and-links stamp the canvas was built from
    bool rebuilding = false, busy = false;
    // The canvas layout was written into the join since the page was last
    // shown; the full join dialog ran from the page, and where it stood.
    bool layoutStored = false, placementKnown = false;
    RECT joinDialogRect{};
    HWND canvas;
};

INT_PTR CALLBACK LinksPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The query's table entry of table k of its join: appended / deleted (which
// clears the links' pairs that touch it and closes the table).
AWorkTableEntry *QueryAddTableEntry(AWorkJoin *query, TableID table);
bool QueryRemoveTableEntry(AWorkJoin *query, TableID table);
