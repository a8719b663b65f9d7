#include "kestrane/grid/model/grid_store.h"

#include <memory>
#include <new>

#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/cell_range.h"
#include "kestrane/grid/model/grid_axis.h"

namespace {

template <class T> int32_t ReadWith(ATypedArchive &ar, ATypedObject **out) {
    T *made = nullptr;
    if (int32_t rc = T::Read(ar, &made))
        return rc;
    *out = made;
    return kDocOk;
}

int32_t ReadRecordItem(ATypedArchive &ar, ATypedObject **out) {
    auto made = std::unique_ptr<VRecordItem>(new (std::nothrow) VRecordItem());
    if (!made)
        return kDocNoMemory;
    if (int32_t rc = made->ReadItemPart(ar))
        return rc;
    *out = made.release();
    return kDocOk;
}

int32_t ReadRangeBase(ATypedArchive &, ATypedObject **out) {
    auto *made = new (std::nothrow) VCellRangeBase();
    if (!made)
        return kDocNoMemory;
    *out = made;
    return kDocOk;
}

template <class F> int32_t ReadFormat(ATypedArchive &ar, ATypedObject **out) {
    auto made = std::unique_ptr<F>(new (std::nothrow) F());
    if (!made)
        return kDocNoMemory;
    if (int32_t rc = made->Read(ar))
        return rc;
    *out = made.release();
    return kDocOk;
}

int32_t ReadColumnList(ATypedArchive &ar, ATypedObject **out) {
    VColumnList *made = nullptr;
    if (int32_t rc = VColumnList::Read(ar, &made))
        return rc;
    *out = made;
    return kDocOk;
}

} // namespace

void RegisterGridModelRecords() {
    RegisterTypedFactory(kKindListAxis, ReadWith<VListAxis>);
    RegisterTypedFactory(kKindRecordAxis, ReadWith<VRecordAxis>);
    RegisterTypedFactory(kKindCellRangeBase, ReadRangeBase);
    RegisterTypedFactory(kKindCellRange, ReadWith<VCellRange>);
    RegisterTypedFactory(kKindColumn, ReadWith<VColumn>);
    RegisterTypedFactory(kKindRecordItem, ReadRecordItem);
    RegisterTypedFactory(kKindCellFormat, ReadFormat<VCellFormat>);
    RegisterTypedFactory(kKindCellFormatEx, ReadFormat<VCellFormatEx>);
    RegisterTypedFactory(kKindColumnList, ReadColumnList);
    RegisterTypedFactory(kKindGridAxis, ReadWith<AGridAxis>);
    RegisterTypedFactory(kKindGridAxisItem, ReadWith<AGridAxisItem>);
    RegisterTypedFactory(kKindGridValueAttr, ReadWith<AGridValueAttr>);
}
