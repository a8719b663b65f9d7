// Copying a form page in the running program: the containers of the page
// cloned onto the other (the body holding at most 10), its objects pasted
// there, and the page moves out of range refused.
#include <string>

#include "kestrane/dialogs/form_pages.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/dialogs/tests/two_view_fixture.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

using namespace winmgr_test;

namespace {

class FormPagesTest : public dialogs_test::TwoViewDocumentTest {
  protected:
    void SetUp() override {
        TwoViewDocumentTest::SetUp();
        ASSERT_TRUE(View() && View()->rootContainer);
    }
    PanelContainer *Root() {
        ActivateDocumentWindow(view_);
        return static_cast<PanelContainer *>(View()->rootContainer);
    }
    // Containers of the body on page n.
    int ContainersOn(uint16_t page) {
        int n = 0;
        for (uint16_t i = 0; i < Root()->childCount; ++i)
            n += Root()->children[i]->pageNumber == page ? 1 : 0;
        return n;
    }
    PanelContainer *AddContainer(int at) {
        RECT rect{100 * at, 100, 100 * at + 90, 300};
        PanelContainer *c = CreateContainerObject(1, 0, Root(), &rect);
        if (c)
            c->pageNumber = 1;
        return c;
    }
};

TEST_F(FormPagesTest, APageCopyClonesItsContainersOntoTheOther) {
    ASSERT_TRUE(AddContainer(1));
    ASSERT_TRUE(AddContainer(2));
    const uint16_t before = Root()->childCount;
    ASSERT_EQ(InsertFormPage(), 1);
    ActivateDocumentWindow(view_);
    EXPECT_EQ(View()->pageCount, 2);
    EXPECT_EQ(ContainersOn(2), 0);
    EXPECT_EQ(CopyFormPageContents(1, 2), 1);
    EXPECT_EQ(Root()->childCount, before + 2);
    EXPECT_EQ(ContainersOn(2), 2);
    EXPECT_EQ(ContainersOn(1), 2);
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
    // Pages out of range: nothing happens.
    EXPECT_EQ(CopyFormPageContents(0, 2), 0);
    EXPECT_EQ(CopyFormPageContents(1, 3), 0);
    EXPECT_EQ(GoToFormPage(0), 0);
    EXPECT_EQ(GoToFormPage(3), 0);
    EXPECT_EQ(Root()->childCount, before + 2);
}

TEST_F(FormPagesTest, TheBodyTakesTenContainersAndSaysSoOnce) {
    while (Root()->childCount < 9)
        ASSERT_TRUE(AddContainer(Root()->childCount));
    ASSERT_EQ(InsertFormPage(), 1);
    Boxes().clear();
    EXPECT_EQ(CopyFormPageContents(1, 2), 1);
    EXPECT_EQ(Root()->childCount, kFormBodyChildMax);
    EXPECT_EQ(ContainersOn(2), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("10"), std::string::npos) << Boxes()[0];
}

} // namespace
