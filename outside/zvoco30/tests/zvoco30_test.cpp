// Strings, collections, exceptions, libraries and system values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "outside/zvoco30/zvoco30.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"

namespace {

TEST(Zvoco30String, OverlayFindLastCutAppend) {
    // The language library's file name from a two-letter code.
    IString name("zsco31en.dll");
    name.overlayWith(IString("DE"), 7, ' ');
    EXPECT_STREQ(name.c_str(), "zsco31DE.dll");
    IString padded("ab");
    padded.overlayWith(IString("x"), 5, '.');
    EXPECT_STREQ(padded.c_str(), "ab..x");
    IString path("C:\\apps/bin\\zvscto31.dll");
    EXPECT_EQ(path.lastIndexOf('\\'), 12u);
    EXPECT_EQ(path.lastIndexOf('#'), 0u);
    path.remove(path.lastIndexOf('\\') + 1);
    path += IString("zsco31en.dll");
    EXPECT_STREQ(path.c_str(), "C:\\apps/bin\\zsco31en.dll");
    IString same("abc");
    same.remove(0).remove(9);
    EXPECT_STREQ(same.c_str(), "abc");
}

TEST(Zvoco30Collections, SequenceAndKeyedSet) {
    ISequence<int> s(100);
    for (int i : {5, 6, 5, 7})
        s.addAsLast(i);
    EXPECT_EQ(s.positionOf(5), 1u);
    EXPECT_EQ(s.removeAll([](int v) { return v == 5; }), 2u);
    ISequence<int>::Cursor c(s);
    std::vector<int> seen;
    for (bool ok = c.setToFirst(); ok; ok = c.setToNext())
        seen.push_back(c.element());
    EXPECT_EQ(seen, (std::vector<int>{6, 7}));
    IKeySortedSet<std::string, int> set;
    EXPECT_TRUE(set.add("b", 2));
    EXPECT_FALSE(set.add("b", 3));
    EXPECT_EQ(*set.elementWithKey("b"), 2);
    EXPECT_EQ(set.elementWithKey("a"), nullptr);
}

TEST(Zvoco30Exceptions, AnInvalidRequestIsCaughtAsAnExceptionAndOwnsItsText) {
    std::string text = "SIGSEGV";
    try {
        IInvalidRequest e(text.c_str(), 2);
        text = "gone";
        throw e;
    } catch (const IException &e) {
        EXPECT_STREQ(e.text(), "SIGSEGV");
        EXPECT_EQ(e.errorId(), 2u);
        EXPECT_STREQ(e.name(), "IInvalidRequest");
    }
}

TEST(Zvoco30Libraries, AMissingLibraryThrowsAndAModuleWithoutAStringThrows) {
    EXPECT_THROW(IDynamicLibrary("zsco31xx.dll"), IAccessError);
    IResourceLibrary none;
    EXPECT_THROW(none.loadString(13100), IException);
    EXPECT_EQ(IApplication::current().userResourceLibrary(), nullptr);
}

TEST(Zvoco30System, ScreenResolutionAndDialogColours) {
    EXPECT_EQ(IDesktop::deviceCapability(LOGPIXELSX), 96);
    EXPECT_NE(IDesktop::drawingHandle(), nullptr);
    EXPECT_EQ(IGUISystemColor(IGUI_COLOR_DIALOG_BACKGROUND), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(IGUISystemColor(IGUI_COLOR_DIALOG_TEXT), GetSysColor(COLOR_BTNTEXT));
}

TEST(Zvoco30Fonts, FacesSizesAndWhatThePlatformChose) {
    std::vector<std::string> faces = IFont::faceNames();
    auto serif = std::find(faces.begin(), faces.end(), "Liberation Serif");
    ASSERT_NE(serif, faces.end());
    EXPECT_EQ(std::count(faces.begin(), faces.end(), "Liberation Serif"), 1); // each family once
    std::vector<int32_t> sizes = IFont::pointSizes("Liberation Serif");
    EXPECT_EQ(sizes.size(), 16u);
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));

    IFont font("Liberation Serif", 10);
    EXPECT_EQ(font.matchNumber(), static_cast<int32_t>(serif - faces.begin()) + 1);
    EXPECT_EQ(font.weightClass(), 4);
    font.setBold(true);
    EXPECT_EQ(font.weightClass(), 7);
    EXPECT_THROW(font.setPointSize(0), IInvalidRequest);
    EXPECT_EQ(font.pointSize(), 10); // kept
    EXPECT_THROW(IFont("Liberation Serif", 2000), IInvalidRequest);
    // A face that is not installed is stood in for: no match number.
    EXPECT_EQ(IFont("No Such Face Here", 10).matchNumber(), 0);
    EXPECT_THROW(font.applyTo(HWND()), IInvalidRequest);
}

} // namespace
