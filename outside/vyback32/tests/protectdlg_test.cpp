// The protection-texts dialog: what the user leaves, types over or empties.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "vyback32/vyback32.h"

namespace {

TEST(ProtectionDialog, UntouchedTextsStayTypedOnesReplaceAndEmptiedOnesClear) {
    const std::string longest(RS_PASSWORD_SIZE, 'p');
    struct Case {
        const char *what;
        const char *before[RS_PROTECT_COUNT];
        const char *typed[RS_PROTECT_COUNT]; // null: the field is left alone
        int button;
        INT_PTR chosen;
        const char *after[RS_PROTECT_COUNT];
    } cases[] = {
        {"a kept text left alone stays kept",
         {RS_PROTECTION_KEPT, "", ""},
         {nullptr, "write", nullptr},
         IDOK,
         IDOK,
         {RS_PROTECTION_KEPT, "write", ""}},
        {"typed over and emptied", {RS_PROTECTION_KEPT, "old", ""}, {"new", "", nullptr}, IDOK, IDOK, {"new", "", ""}},
        {"cancel changes nothing",
         {RS_PROTECTION_KEPT, "old", ""},
         {"new", "", "edit"},
         IDCANCEL,
         IDCANCEL,
         {RS_PROTECTION_KEPT, "old", ""}},
        {"a text of the longest size",
         {"", "", ""},
         {longest.c_str(), nullptr, nullptr},
         IDOK,
         IDOK,
         {longest.c_str(), "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        char texts[RS_PROTECT_COUNT][RS_PASSWORD_SIZE + 1] = {};
        for (int i = 0; i < RS_PROTECT_COUNT; ++i)
            std::strcpy(texts[i], c.before[i]);
        testkit::Respond("edit the texts", [&] {
            for (int i = 0; i < RS_PROTECT_COUNT; ++i)
                if (c.typed[i])
                    testkit::TypeInto(101 + i, c.typed[i]);
            testkit::PressButton(c.button);
        });
        EXPECT_EQ(RsProtectionTextsDialog(HWND(), texts), c.chosen);
        for (int i = 0; i < RS_PROTECT_COUNT; ++i)
            EXPECT_EQ(std::string(texts[i]), c.after[i]) << i;
        testkit::ClearResponses();
    }
}

} // namespace
