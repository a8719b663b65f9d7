// A drawing test with a join and a pool of design objects of one text-family
// procedure (text objects, buttons), destroyed after each test.
#pragma once

#include <vector>

#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "zvsqry01/join.h"
#include "zvsqry01/services.h"

namespace text_family_test {

template <ObjectProc Proc> class TextFamilyTest : public drawing_test::DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        OpenDocument();
        join_.subHeap = AllocSubSeg(1, 0);
        ASSERT_NE(join_.subHeap, 0);
        AppState().currentJoin = &join_;
        POINT origin{0, 0};
        SetAreaOrigin(&origin);
        objects_.reserve(16);
    }
    void TearDown() override {
        for (DesignObject &o : objects_)
            if (o.proc)
                SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
        AppState().currentJoin = nullptr;
        DisposeSubSeg(join_.subHeap);
        ReleaseMore();
        DrawingTest::TearDown();
    }
    // What a test set up beyond the join, released before the drawing kit.
    virtual void ReleaseMore() {}
    DesignObject *NewObject() {
        objects_.emplace_back();
        DesignObject *o = &objects_.back();
        o->proc = Proc;
        o->style.font = FontSpec{240, uint16_t(DefaultFaceIndex()), 0};
        return o;
    }
    // An object over rect (document units), created with a text or without
    // one; result (when given) receives the create message's answer.
    DesignObject *Make(RECT rect, const char *text, ObjectResult *result = nullptr) {
        DesignObject *o = NewObject();
        CreateRecord record = ProcessCreateRecord();
        record.rect = rect;
        TextCreate create{&record, text};
        const ObjectResult r = text ? SendObjectMessage(o, ObjMsgCreate, kTextCreateWithText, uintptr_t(&create))
                                    : SendObjectMessage(o, ObjMsgCreate, 0, uintptr_t(&record));
        if (result)
            *result = r;
        return o;
    }

    AJoin join_{};
    std::vector<DesignObject> objects_;
};

} // namespace text_family_test
