// An edit mask built from a display-format record of a document: byte 0 the
// field type, byte 1 its width, byte 2 the length of a value text that
// follows, then the format record (its length word bounded by the input, as
// the join's table bounds it by its record). The mask is rendered, read back
// and walked position by position.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kestrane/viewsvc/editmask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3)
        return 0;
    const uint16_t type = data[0] % 4;
    const uint16_t width = data[1];
    size_t valueLength = std::min<size_t>(data[2], size - 3);
    const uint8_t *value = data + 3;
    std::vector<uint8_t> format(data + 3 + valueLength, data + size);
    const uint8_t *record = nullptr;
    if (format.size() >= 2) {
        const size_t length = std::min<size_t>(format[0] | format[1] << 8, format.size());
        format[0] = uint8_t(length);
        format[1] = uint8_t(length >> 8);
        record = format.data();
    }
    static FieldEditState state;
    state = FieldEditState{};
    EditMaskIntl intl;
    intl.fourDigitYear = data[1] & 1;
    intl.dateOrder = data[1] % 3;
    state.fieldType = type;
    state.fieldDecimals = 0xFFFF;
    state.maxLength = width ? width : 1;
    state.format = record;
    state.fittingPlaces = -1;
    state.intl = intl;
    state.today = 1;
    state.nowTime = 0;
    PrepareEditFormat(&state);
    valueLength = std::min(valueLength, kEditValueRoom - 1);
    std::memcpy(state.value, value, valueLength);
    state.value[valueLength] = 0;
    state.valueLength = uint16_t(std::strlen(state.value));
    RebuildShownText(&state);
    char plain[kEditShownRoom];
    GetPlainValue(&state, plain);
    for (uint16_t p = 0; p <= state.maskLength; ++p) {
        state.caret = p;
        ValueIndexOfPosition(&state, p);
        NearestEditablePosition(&state, p, (p & 1) ? 1 : -1);
        PartOfPosition(&state, p);
        ClassifyCharacter(&state, valueLength ? value[p % valueLength] : uint8_t('/'));
    }
    NormaliseValue(&state);
    return 0;
}
