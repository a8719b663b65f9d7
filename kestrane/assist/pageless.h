// The parts of a layout that have no step page: titles, page numbers,
// dates, times and shapes, made from their description records with the
// chosen style's values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "kestrane/assist/assistant.h"
#include "kestrane/assist/assistres.h"

// The part of the record's kind (2, 4-6, 23-26) owned by controller, or
// null for the other kinds. styleValue(n): value n of the chosen style.
std::unique_ptr<APartAssistant> MakePagelessPart(const AssistRecord &record, AAssistant *controller,
                                                 const std::function<int32_t(int)> &styleValue);
