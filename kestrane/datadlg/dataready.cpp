#include "kestrane/datadlg/dataready.h"

#include <string>

#include "kestrane/chrome/menu_bar.h"
#include "kestrane/datadlg/passwords.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/dialog.h"

int CheckDataReady(const ViewData *view, uint32_t flags) { return view ? CheckJoinDataReady(view->join, flags) : 1; }

// The guards in this order: temporary copies, then the privilege set (a
// document with one never falls through to the document password), then
// the document password, asked once per opening.
int CheckJoinDataReady(AJoin *join, uint32_t flags) {
    if (!join)
        return 1;
    const bool interactive = flags & kReadyInteractive;
    if (!(flags & kReadySkipTemporaryGuard) && (join->flags & kJoinTemporaryCopies) &&
        !(join->flags & kJoinTemporaryAllowed)) {
        if (interactive)
            ShowMessageById(kTextTemporaryCopies, MB_OK | MB_ICONSTOP);
        return 0;
    }
    JoinDocumentPart *doc = JoinDocument(join);
    if (doc && doc->privileges) {
        if (CheckPrivilegeLogin(doc->privileges, interactive ? 1 : 0))
            return 1;
        if (interactive)
            ShowMessageById(kTextNoRights, MB_OK | MB_ICONSTOP);
        return 0;
    }
    if ((join->docFlagByte & kJoinPasswordAccepted) || !doc || !doc->password.IsSet())
        return 1;
    if (!interactive)
        return 0;
    std::string encoded, typed;
    if (PromptPasswordEncoded(&encoded, &typed)) {
        // A password stored before the compared form existed was hashed
        // from the text as it was set: that text is tried second.
        if (MatchStoredPassword(join, encoded) || CheckJoinPassword(join, typed.c_str())) {
            join->docFlagByte |= kJoinPasswordAccepted;
            if (AppState().currentDocumentData)
                InvalidateMenuBar();
        } else {
            ShowMessageById(kTextWrongDocumentPassword, MB_OK | MB_ICONSTOP, join->name);
        }
        WipePassword(&encoded);
        WipePassword(&typed);
    }
    return (join->docFlagByte & kJoinPasswordAccepted) ? 1 : 0;
}
