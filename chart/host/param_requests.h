// The parametric requests of LibParamProperty and LibParamPropertySet:
// help information (13), the language texts (15-18), the edit state (20)
// and the text walk (47) answered by the host side, the data sheet's
// request 51 handed to chart/data/param_props.h.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

int32_t chParamProperty(ChtInstance *chart, ChtParamPropertyRecord *record);
int32_t chParamPropertySet(ChtInstance *chart, ChtParamPropertyRecord *record);
