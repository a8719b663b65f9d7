// Display units, GUID text and the profile, exception and assertion reports.
#include <gtest/gtest.h>

#include "ide/dialog/exceptions.h"
#include "ide/dialog/guid_text.h"
#include "ide/dialog/metrics.h"
#include "outside/zvoco30/zvoco30.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "ide/dialog/tests/dialog_fixture.h"

using namespace zsdo;

namespace {

TEST(DisplayUnits, ConversionsTruncateTowardZero) {
    DisplayMetrics m;
    m.resolution_x = m.resolution_y = 96;
    setDisplayMetricsForTest(m);
    EXPECT_EQ(twipsToPixelsH(1440), 96);
    EXPECT_EQ(twipsToPixelsV(1440), 96);
    EXPECT_EQ(pixelsToTwips({-1, 1}).x, -15);
    EXPECT_EQ(twipsToPixels({-10, 14}).x, 0);
    EXPECT_EQ(twipsToPixels({-10, 14}).y, 0);
    EXPECT_EQ(twipsPerPixel().x, 15);
    EXPECT_EQ(twipsPerPixel().y, 15);
    EXPECT_EQ(metricsWord(), (15u << 16) | 15u);
    m.resolution_y = 120;
    setDisplayMetricsForTest(m);
    EXPECT_EQ(twipsPerPixel().y, 12);
    EXPECT_EQ(twipsToPixelsV(INT32_MAX), INT32_MAX / 12);
    readDisplayMetrics();
    EXPECT_EQ(displayMetrics().resolution_x, 96);
}

const ZsClassId kGuidLabel = {0x291338B9, 0x2EED, 0x1069, {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7}};
const ZsClassId kGuidOther = {0x0A0B0C0D, 0x1234, 0xABCD, {1, 2, 3, 4, 5, 6, 7, 0xFE}};

TEST(GuidText, ListsSkipMalformedEntriesAndRoundTrip) {
    EXPECT_EQ(guidText(kGuidLabel), "{291338B9-2EED-1069-BF5D00DD011186B7}");
    const std::string good1 = guidText(kGuidLabel), good2 = guidText(kGuidOther);
    const std::string bad_hyphen = "{291338B9+2EED-1069-BF5D00DD011186B7}";
    const std::string bad_digit = "{291338B9-2EED-1069-BF5D00DD01118XB7}";
    const std::string short_one = "{291338B9-2EED-1069-BF5D00DD011186B}";
    std::vector<ZsClassId> list = parseGuidList(good1 + bad_hyphen + bad_digit + short_one + good2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(sameGuid(list[0], kGuidLabel));
    EXPECT_TRUE(sameGuid(list[1], kGuidOther));
    EXPECT_TRUE(parseGuidList("").empty());
    EXPECT_TRUE(parseGuidList(good1.substr(0, 36)).empty());
}

TEST(GuidText, TheProfileKeepsListsAndNumbers) {
    std::vector<ZsClassId> list;
    EXPECT_FALSE(readGuidList(kEditorApplication, "UserControls", &list));
    EXPECT_TRUE(list.empty());
    writeGuidList(kEditorApplication, "UserControls", {kGuidOther, kGuidLabel});
    ASSERT_TRUE(readGuidList(kEditorApplication, "UserControls", &list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(sameGuid(list[0], kGuidOther));
    EXPECT_TRUE(sameGuid(list[1], kGuidLabel));
    EXPECT_EQ(readInteger(kEditorApplication, "GridX", 120), 120);
    EXPECT_EQ(writeInteger(kEditorApplication, "GridX", -240), 1);
    EXPECT_EQ(readInteger(kEditorApplication, "GridX", 120), -240);
    EXPECT_EQ(writeText(kEditorApplication, "Bad", "x"), 1);
    std::string text;
    readText(kEditorApplication, "Bad", "d", &text);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(readInteger(kEditorApplication, "Bad", 5), 0);
    // The file lies in the settings directory.
    EXPECT_NE(GetFileAttributesA((testkit::SettingsDir() + "/" + kEditorProfileFile).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(EditorExceptions, ACodeBecomesAUserExceptionNamedByItsText) {
    dialog_test::InstallLanguage();
    IDynamicLibrary language("ZSDO31en");
    IResourceLibrary *before = IApplication::current().userResourceLibrary();
    IApplication::current().setUserResourceLibrary(&language);
    Environment *ev = SOM_CreateLocalEnvironment();
    raiseEditorException(ev, 9101, nullptr, false);
    EXPECT_EQ(ev->major, USER_EXCEPTION);
    EXPECT_STREQ(somExceptionId(ev), "Dialog%d");
    auto *info = static_cast<ZSXErrorInfo *>(somExceptionValue(ev));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->code, 9101);
    EXPECT_EQ(info->isError, 1);
    raiseEditorException(ev, 4242, nullptr, true);
    EXPECT_STREQ(somExceptionId(ev), kUnknownException);
    EXPECT_EQ(static_cast<ZSXErrorInfo *>(somExceptionValue(ev))->isError, 0);
    SOM_DestroyLocalEnvironment(ev);
    IApplication::current().setUserResourceLibrary(before);
}

TEST(EditorExceptions, AssertionTextsAreCutAt512Bytes) {
    EXPECT_EQ(assertionText("x > 0", "ide\\dialog\\items", 12), "Assert (x > 0): line 12 in ide\\dialog\\items");
    const std::string long_name(600, 'f');
    const std::string text = assertionText("x", long_name.c_str(), 7);
    EXPECT_EQ(text.size(), kAssertionBytes - 1);
    EXPECT_EQ(text.compare(0, 23, "Assert (x): line 7 in f"), 0);
    testkit::Respond("ignore", [] { testkit::PressButton(IDIGNORE); });
    EXPECT_EQ(reportAssertion("y", "f", 1), IDIGNORE);
}

} // namespace
