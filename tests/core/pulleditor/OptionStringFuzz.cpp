// A stored option string comes from the settings file, so any bytes may stand there.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "OptionString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    const korvane::OptionBoxes boxes = korvane::ParseOptionString(stored);
    // What the boxes show, written back and read again, shows the same: an Edit and Save after any
    // change keeps every option the editor understood.
    if (korvane::ParseOptionString(korvane::BuildOptionString(boxes)) != boxes)
        std::abort();
    return 0;
}
