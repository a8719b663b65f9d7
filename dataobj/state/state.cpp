#include "dataobj/state/state.h"

namespace dataobj {

LibraryState &State() {
    static LibraryState state;
    return state;
}

} // namespace dataobj
