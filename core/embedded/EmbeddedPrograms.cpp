#include "EmbeddedPrograms.h"

// Bytes placed by the assembler from the files the build produced (see CMakeLists.txt).
extern "C" const char korvane_embedded_oskelt_start[];
extern "C" const char korvane_embedded_oskelt_end[];
extern "C" const char korvane_embedded_korvane_svc_start[];
extern "C" const char korvane_embedded_korvane_svc_end[];

namespace korvane {

namespace {

std::string_view Between(const char* start, const char* end) {
    return std::string_view(start, static_cast<std::size_t>(end - start));
}

}  // namespace

std::string_view EmbeddedOskelt() {
    return Between(korvane_embedded_oskelt_start, korvane_embedded_oskelt_end);
}

std::string_view EmbeddedKorvaneSvc() {
    return Between(korvane_embedded_korvane_svc_start, korvane_embedded_korvane_svc_end);
}

}  // namespace korvane
