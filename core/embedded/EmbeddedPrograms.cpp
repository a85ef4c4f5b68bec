#include "EmbeddedPrograms.h"

// Bytes placed by the assembler from the files the build produced (see CMakeLists.txt).
extern "C" const char korvane_embedded_oskelt_start[];
extern "C" const char korvane_embedded_oskelt_end[];

namespace korvane {

std::string_view EmbeddedOskelt() {
    return std::string_view(
        korvane_embedded_oskelt_start,
        static_cast<std::size_t>(korvane_embedded_oskelt_end - korvane_embedded_oskelt_start));
}

}  // namespace korvane
