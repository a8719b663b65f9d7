// What the section dialogs (add, rename, remove) share: their context
// records, found by the dialog window; ending any editing on the pages
// before a dialog; a section's name and the check that no other divider
// has a name; the help answer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "platform/user/dialog.h"

// Names typed into the dialogs: at most kSectionNameLimit characters typed,
// kSectionNameRead read back.
constexpr int32_t kSectionNameLimit = 40, kSectionNameRead = 80;

// Ends any editing on the pages first: 1 go on, 0 failure, 2 refused.
int32_t SectionDialogEndEditing(HWND window);
// The section's name (field 2), empty when it has none.
std::string SectionDialogName(PSECTIONINST s);
// Another divider's name in the same case refuses the name (code 87 with
// the name); except is the section being renamed.
bool SectionDialogNameTaken(HWND window, const char *name, PSECTIONINST except);
// 1 when no divider of the book has the name (the same case), 0 when one
// has, -1 when a divider's name cannot be read.
int32_t Customize_IsSectionNameFree(HWND window, LPCSTR name);
// A new section's order number after position (at least 2), past the
// dividers joined to the one that has it; -1 on failure.
int32_t SectionDialogNewSequence(PBOOKINST inst, PSECTIONINST position);
// Answers the registered help message with the dialog's help id.
bool SectionDialogHelp(UINT message, LPARAM lParam, UINT help);

// Each dialog's process-wide list of context records. A context C has a
// member dialog, set on WM_INITDIALOG; a context whose dialog is still 0 is
// never found.
template <class C> class SectionDialogContexts {
  public:
    static C *Find(HWND dialog) {
        for (C *c : List())
            if (c->dialog && c->dialog == dialog)
                return c;
        return nullptr;
    }
    // Runs the template with the context: 0 when the dialog could not run
    // (-1), 2 cancelled, otherwise 1.
    static int32_t Run(HWND owner, const char *name, DLGPROC proc, C *c) {
        List().push_back(c);
        INT_PTR r = DialogBoxParamA(g.hResources, name, owner, proc, reinterpret_cast<LPARAM>(c));
        List().erase(std::find(List().begin(), List().end(), c));
        return r == -1 ? 0 : r == 2 ? 2 : 1;
    }

  private:
    static std::vector<C *> &List() {
        static std::vector<C *> list;
        return list;
    }
};
