// What the dialog tests of this directory share: the program's language
// module and shell started, message boxes recorded (Boxes()) instead of
// shown, and all of it stopped again.
#pragma once

#include <gtest/gtest.h>

#include "kestrane/shell/foundation.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/tests/box_texts.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"

namespace datadlg_test {

// Dialogs with a grid window measure with the printer's reference
// context: withPrinter copies its library too.
inline void StartDialogShell(bool withPrinter) {
    Boxes().clear();
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    if (withPrinter) {
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
    }
    ASSERT_TRUE(LoadLanguageModule());
    StartShellFoundation();
    MessageHooks() = ShellMessageHooks{};
    // The shared recorder (a test of this program may have one of its own
    // in its unity batch).
    MessageHooks().messageBox = ::RecordBox;
}

inline void StopDialogShell() {
    testkit::ClearResponses();
    MessageHooks() = ShellMessageHooks{};
    StopShellFoundation();
    CloseSettings();
    FreeLanguageModule();
}

} // namespace datadlg_test
