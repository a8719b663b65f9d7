// The stored forms of a chart's own part (chart_record.h).
#include "kestrane/ole/chart/chart_record.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kLastKnownKind = 7;
constexpr int32_t kDefaultKind = 2;

// A bounded little-endian reader: a read past the end fails and sticks.
class Reader {
  public:
    Reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    size_t used() const { return at_; }
    uint32_t U(size_t bytes) {
        if (!ok_ || size_ - at_ < bytes) {
            ok_ = false;
            return 0;
        }
        uint32_t v = 0;
        for (size_t i = 0; i < bytes; ++i)
            v |= uint32_t(data_[at_ + i]) << (8 * i);
        at_ += bytes;
        return v;
    }
    uint16_t U16() { return uint16_t(U(2)); }
    uint32_t U32() { return U(4); }
    bool Bytes(size_t count, void *out) {
        if (!ok_ || size_ - at_ < count) {
            ok_ = false;
            return false;
        }
        if (count)
            std::memcpy(out, data_ + at_, count);
        at_ += count;
        return true;
    }
    bool Block(std::vector<uint8_t> *out) {
        const uint32_t length = U32();
        if (!ok_ || size_ - at_ < length) {
            ok_ = false;
            return false;
        }
        out->assign(data_ + at_, data_ + at_ + length);
        at_ += length;
        return true;
    }

  private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

void Put(std::vector<uint8_t> *out, uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        out->push_back(uint8_t(value >> (8 * i)));
}

ChartLabel ReadLabel(Reader &r, bool wide) {
    ChartLabel label;
    label.kind = wide ? int32_t(r.U32()) : int32_t(r.U16());
    r.Bytes(kChartLabelTextBytes, label.text);
    label.text[kChartLabelTextBytes - 1] = '\0';
    return label;
}

// Kinds of 0xFFFF take their value's label kind.
void ResolveUnsetKinds(ChartDefinition *d) {
    for (size_t i = 0; i < d->summary_kinds.size(); ++i)
        if (d->summary_kinds[i] == kChartUnsetKind && i < d->labels.size())
            d->summary_kinds[i] = d->labels[i].kind;
}

std::vector<int32_t> *Lists(ChartDefinition *d, int i) {
    std::vector<int32_t> *lists[] = {&d->row_fields, &d->row_value_fields, &d->column_fields, &d->value_fields};
    return lists[i];
}

} // namespace

bool ReadChartRecordLists(const uint8_t *data, size_t size, uint32_t version, ChartDefinition *definition,
                          std::vector<uint8_t> *state, size_t *used) {
    Reader r(data, size);
    ChartDefinition d;
    uint16_t counts[4];
    for (uint16_t &count : counts) {
        count = r.U16();
        if (count > kChartMaxFields)
            return false;
    }
    for (int i = 0; i < 4; ++i)
        for (uint16_t k = 0; k < counts[i] && r.ok(); ++k)
            Lists(&d, i)->push_back(int32_t(r.U32()));
    d.chart_type = r.U16();
    const size_t values = d.value_fields.size();
    if (version >= kChartVersionKindEach) {
        for (size_t i = 0; i < values && r.ok(); ++i)
            d.summary_kinds.push_back(r.U16());
    } else {
        int32_t kind = r.U16();
        if (kind != kChartUnsetKind && kind > kLastKnownKind)
            kind = kDefaultKind;
        d.summary_kinds.assign(values, kind);
    }
    std::vector<uint8_t> bytes;
    r.Block(&bytes);
    if (version >= kChartVersionLabels) {
        const uint16_t count = r.U16();
        if (count > kChartMaxLabels)
            return false;
        for (uint16_t i = 0; i < count && r.ok(); ++i)
            d.labels.push_back(ReadLabel(r, version >= kChartVersionWideLabels));
    }
    if (!r.ok())
        return false;
    ResolveUnsetKinds(&d);
    *definition = std::move(d);
    *state = std::move(bytes);
    *used = r.used();
    return true;
}

bool ReadChartRecordHead(const uint8_t *data, size_t size, int32_t *chart_type, std::vector<uint8_t> *state,
                         size_t *used) {
    Reader r(data, size);
    const int32_t type = r.U16();
    std::vector<uint8_t> bytes;
    if (!r.Block(&bytes) || bytes.empty())
        return false;
    *chart_type = type;
    *state = std::move(bytes);
    *used = r.used();
    return true;
}

void WriteChartRecordHead(int32_t chart_type, const std::vector<uint8_t> &state, std::vector<uint8_t> *out) {
    Put(out, uint32_t(chart_type), 2);
    Put(out, uint32_t(state.size()), 4);
    out->insert(out->end(), state.begin(), state.end());
}

bool ReadChartTransferBlock(const uint8_t *data, size_t size, ChartDefinition *definition, std::vector<uint8_t> *state,
                            size_t *used) {
    Reader r(data, size);
    ChartDefinition d;
    uint32_t counts[4];
    for (uint32_t &count : counts) {
        count = r.U32();
        if (count > uint32_t(kChartMaxFields))
            return false;
    }
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < kChartMaxFields; ++k) {
            const int32_t field = int32_t(r.U32());
            if (uint32_t(k) < counts[i])
                Lists(&d, i)->push_back(field);
        }
    d.chart_type = int32_t(r.U32());
    for (int k = 0; k < kChartMaxFields; ++k) {
        const int32_t kind = int32_t(r.U32());
        if (uint32_t(k) < counts[3])
            d.summary_kinds.push_back(kind);
    }
    std::vector<uint8_t> bytes;
    r.Block(&bytes);
    const uint32_t labels = r.U32();
    if (labels > uint32_t(kChartMaxLabels))
        return false;
    for (uint32_t i = 0; i < labels && r.ok(); ++i)
        d.labels.push_back(ReadLabel(r, true));
    if (!r.ok())
        return false;
    *definition = std::move(d);
    *state = std::move(bytes);
    *used = r.used();
    return true;
}

void WriteChartTransferBlock(const ChartDefinition &definition, const std::vector<uint8_t> &state,
                             std::vector<uint8_t> *out) {
    ChartDefinition d = definition;
    const std::vector<int32_t> *lists[] = {&d.row_fields, &d.row_value_fields, &d.column_fields, &d.value_fields};
    for (const std::vector<int32_t> *list : lists)
        Put(out, uint32_t(std::min<size_t>(list->size(), kChartMaxFields)), 4);
    for (const std::vector<int32_t> *list : lists)
        for (int k = 0; k < kChartMaxFields; ++k)
            Put(out, size_t(k) < list->size() ? uint32_t((*list)[size_t(k)]) : 0u, 4);
    Put(out, uint32_t(d.chart_type), 4);
    for (int k = 0; k < kChartMaxFields; ++k)
        Put(out, size_t(k) < d.summary_kinds.size() ? uint32_t(d.summary_kinds[size_t(k)]) : 0u, 4);
    Put(out, uint32_t(state.size()), 4);
    out->insert(out->end(), state.begin(), state.end());
    const size_t labels = std::min<size_t>(d.labels.size(), kChartMaxLabels);
    Put(out, uint32_t(labels), 4);
    for (size_t i = 0; i < labels; ++i) {
        Put(out, uint32_t(d.labels[i].kind), 4);
        ChartLabel label = d.labels[i];
        label.text[kChartLabelTextBytes - 1] = '\0';
        out->insert(out->end(), label.text, label.text + kChartLabelTextBytes);
    }
}
