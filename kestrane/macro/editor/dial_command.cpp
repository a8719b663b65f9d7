// The Dial command (1040): the focus field's number, or one typed into the
// number dialog, dialled through the dialer; a number from a field is
// recorded as a Dial step of that field.
#include <string>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/macro/editor/recorder.h"
#include "kestrane/macro/model/dialer.h"
#include "kestrane/macro/model/macro_runner.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/commands.h"

// Named, not anonymous: the library builds its sources in batches.
namespace dial_command_impl {

constexpr int32_t kRecorderEventDial = 5;

} // namespace dial_command_impl

void DialCommand() {
    using namespace dial_command_impl;
    std::string number;
    FieldID field = 0;
    const auto *document = static_cast<const DocumentData *>(AppState().currentDocumentData);
    auto *record = document ? static_cast<AJoinRecord *>(document->editState.record) : nullptr;
    if (document && document->focusFieldId && record) {
        char text[kDialNumberMax + 1] = "";
        if (GetFieldText(text, sizeof text, document->focusFieldId, 0, record) < 0) {
            ShowMessageById(kMsgDialFailed, 0);
            return;
        }
        number = text;
        field = document->focusFieldId;
    } else if (!AskDialNumber(AppState().mainFrame, &number)) {
        return;
    }
    if (number.empty())
        return;
    if (field && IsMacroRecording())
        RecordMacroEvent(kRecorderEventDial, field, 0);
    DialRequest request{number.c_str()};
    DialNumber(AppState().mainFrame, request);
}

void RegisterDialCommand() {
    RegisterCommand(IDM_DIAL, {[](UINT, LPARAM) { DialCommand(); }, nullptr, nullptr});
    RunnerHooks().dialNumber = [](const char *number) { return DialNumber(AppState().mainFrame, DialRequest{number}); };
}
