// A form over the customers of the composite-record fixture for the text
// scan's tests: a browse document on customer 1 whose view shows field
// boxes for NAME, NOTES (memo) and ID in its body, in that order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "zvsqry01/join.h"

namespace textscan_test {

using namespace records_test;

class TextScanFormTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Attach());
    }
    void TearDown() override {
        Release();
        RecordsTest::TearDown();
    }
    // The document on customer 1 and its view's boxes (their kind data
    // lives in the join's heap: they go before the join does).
    void Attach() {
        ASSERT_TRUE(GoToCustomer(1));
        doc_ = DocumentData{};
        doc_.join = join_;
        doc_.foundSet = set_;
        doc_.editState.record = record_;
        doc_.modeWord = kModeRecordsShown;
        doc_.shownRecordNumber = 1;
        doc_.stateFlags = kStateRecordNumberShown;
        view_ = ViewData{};
        view_.viewFlags = kViewKindForm;
        view_.objectTable = CreateObjectTable(8);
        ASSERT_NE(view_.objectTable, nullptr);
        AppState().currentJoin = join_;
        AppState().currentDocumentData = &doc_;
        AppState().currentViewData = &view_;
        for (FieldID field : {kCustName, kCustNotes, kCustId})
            ASSERT_NE(AddBox(field), 0);
    }
    void Release() {
        if (view_.objectTable)
            FreeObjectTable(view_.objectTable);
        view_.objectTable = nullptr;
        Detach();
    }
    // The tables made again with their first values, the document on them.
    void Fresh() {
        Release();
        RecordsTest::TearDown();
        RecordsTest::SetUp();
        Attach();
    }
    void Detach() {
        AppState().currentViewData = nullptr;
        AppState().currentDocumentData = nullptr;
        AppState().currentJoin = nullptr;
    }
    // A field box for field in the body (or another area); its index.
    uint16_t AddBox(FieldID field, AreaRef area = AreaRef{kAreaBody, nullptr}) {
        DesignObject o{};
        SetObjectKindProc(ObjField, &o);
        FieldBoxCreateSpec spec;
        spec.field = field;
        spec.rect = RECT{0, 0, 2880, 480};
        spec.labelBits = 0;
        if (SendObjectMessage(&o, ObjMsgCreate, 10, reinterpret_cast<uintptr_t>(&spec)) != 1)
            return 0;
        return AddDesignObject(o, 0, area);
    }
    // NAME and NOTES of customers 1-3 as stored: the document let go of
    // and the join opened again, then the document as at the start.
    std::vector<std::string> Stored() {
        Release();
        Reopen();
        std::vector<std::string> out;
        for (double id : {1, 2, 3})
            out.push_back(GoToCustomer(id) ? Text(kCustName) + "|" + Text(kCustNotes) : "<none>");
        Attach();
        return out;
    }
    void SetReadOnly(FieldID field, bool on) {
        AFieldEntry *entry = JoinGetField(join_, field);
        ASSERT_NE(entry, nullptr);
        if (on)
            entry->options |= kFieldOptReadOnly;
        else
            entry->options &= ~uint32_t(kFieldOptReadOnly);
    }
    DocumentData doc_{};
    ViewData view_{};
};

} // namespace textscan_test
