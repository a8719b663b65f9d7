// Field and table ID arrays (see join_arrays.h).
#include "kestrane/dbcore/join_arrays.h"

void AFieldIDArray::Grow(size_t wanted) {
    if (wanted > ids_.capacity())
        ids_.reserve(((wanted + 4) / 5) * 5);
}

FieldID AFieldIDArray::GetAt(int32_t index) const {
    return index >= 0 && index < GetSize() ? ids_[static_cast<size_t>(index)] : kFieldNone;
}

void AFieldIDArray::SetAt(int32_t index, FieldID id) {
    if (index >= 0 && index < GetSize())
        ids_[static_cast<size_t>(index)] = id;
}

bool AFieldIDArray::SetSize(int32_t size) {
    if (size < 0)
        return false;
    Grow(static_cast<size_t>(size));
    ids_.resize(static_cast<size_t>(size), kFieldNone);
    return true;
}

int32_t AFieldIDArray::Add(FieldID id) {
    Grow(ids_.size() + 1);
    ids_.push_back(id);
    return GetSize() - 1;
}

int32_t AFieldIDArray::Find(FieldID id, int32_t start) const {
    for (int32_t i = start < 0 ? 0 : start; i < GetSize(); ++i)
        if (ids_[static_cast<size_t>(i)] == id)
            return i;
    return -1;
}

void AFieldIDArray::RemoveAt(int32_t index, int32_t count) {
    if (index < 0 || count <= 0 || index >= GetSize())
        return;
    const int32_t end = count > GetSize() - index ? GetSize() : index + count;
    ids_.erase(ids_.begin() + index, ids_.begin() + end);
}

uint32_t AFieldDataArray::GetData(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < data_.size() ? data_[static_cast<size_t>(index)] : 0;
}

void AFieldDataArray::SetData(int32_t index, uint32_t data) {
    if (index >= 0 && static_cast<size_t>(index) < data_.size())
        data_[static_cast<size_t>(index)] = data;
}

int32_t AFieldDataArray::Add(FieldID id, uint32_t data) {
    data_.push_back(data);
    return AFieldIDArray::Add(id);
}

bool AFieldDataArray::SetSize(int32_t size) {
    if (!AFieldIDArray::SetSize(size))
        return false;
    data_.resize(static_cast<size_t>(size), 0);
    return true;
}

void AFieldDataArray::RemoveAt(int32_t index, int32_t count) {
    if (index < 0 || count <= 0 || index >= GetSize())
        return;
    const int32_t end = count > GetSize() - index ? GetSize() : index + count;
    data_.erase(data_.begin() + index, data_.begin() + end);
    AFieldIDArray::RemoveAt(index, count);
}

TableID ATableIDArray::GetAt(int32_t index) const {
    return index >= 0 && index < GetSize() ? ids_[static_cast<size_t>(index)] : static_cast<TableID>(kTableNone);
}

int32_t ATableIDArray::Find(TableID id, int32_t start) const {
    for (int32_t i = start < 0 ? 0 : start; i < GetSize(); ++i)
        if (ids_[static_cast<size_t>(i)] == id)
            return i;
    return -1;
}

void CollectMarkedFields(AJoin *join, AFieldIDArray *out) {
    if (!out)
        return;
    out->RemoveAll();
    const int32_t n = CollectMarkedFields(join, nullptr, 0);
    if (n <= 0)
        return;
    std::vector<FieldID> ids(static_cast<size_t>(n));
    CollectMarkedFields(join, ids.data(), n);
    for (FieldID id : ids)
        out->Add(id);
}

uint32_t FieldArrayTypeMask(const AFieldIDArray &fields, AJoin *join) {
    return FieldArrayTypeMask(join, fields.Data(), fields.GetSize());
}
