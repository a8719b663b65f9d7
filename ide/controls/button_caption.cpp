#include "ide/controls/button_caption.h"

namespace zorva {

std::string ButtonWindowCaption(const std::string &caption) {
    std::string text = caption;
    for (char marker : {'_', '&'})
        if (size_t at = text.find(marker); at != std::string::npos)
            text[at] = '~';
    return text;
}

} // namespace zorva
