// The style and layout page (kind 36): the new view's name, its style and
// its layout. The choices live in the controller (the name) and the dialog
// (the two settings), so a rebuilt page set shows them unchanged.
#pragma once

#include "kestrane/assist/assistpage.h"

class AStyleLayoutPage : public AAssistantPage {
  public:
    explicit AStyleLayoutPage(AAssistantDialog *owner);

    BOOL OnInitDialog() override;
    // Saving refuses a name that is empty after trimming (32799), longer
    // than a view name holds (32799; the page is shown first), or taken by
    // a view of the document (32795; the page is shown first).
    int32_t TransferData(int32_t *save) override;
    int PageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result) override;

  private:
    // Shows this page in place of the current one.
    void ComeToFront();
    int32_t Refuse(int32_t messageId, const char *argument);
};
