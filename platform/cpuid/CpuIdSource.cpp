#include "CpuIdSource.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define KORVANE_HAS_CPUID 1
#endif

namespace korvane {

bool CpuIdSupported() {
#ifdef KORVANE_HAS_CPUID
    // On 32-bit x86 this also performs the ID-flag test of older processors.
    return __get_cpuid_max(0, nullptr) >= 1;
#else
    return false;
#endif
}

CpuIdLeaf1 ReadCpuIdLeaf1() {
    CpuIdLeaf1 values;
#ifdef KORVANE_HAS_CPUID
    // One execution serves all four values: with the processor number cleared, nothing that differs
    // between executions is left, so reading each value from its own execution would change nothing.
    constexpr std::uint32_t kProcessorNumberBits = 0xFF000000u;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(1, eax, ebx, ecx, edx);
    values = {eax, ebx & ~kProcessorNumberBits, ecx, edx};
#endif
    return values;
}

std::optional<CpuIdLeaf1> HostCpuId::ReadLeaf1() const {
    if (!CpuIdSupported())
        return std::nullopt;
    return ReadCpuIdLeaf1();
}

}  // namespace korvane
