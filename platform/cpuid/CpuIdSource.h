#pragma once

#include <cstdint>
#include <optional>

namespace korvane {

// The four results of CPUID leaf 1, in the order EAX, EBX, ECX, EDX.
struct CpuIdLeaf1 {
    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t ecx = 0;
    std::uint32_t edx = 0;
    bool operator==(const CpuIdLeaf1&) const = default;
};

// Where the machine key's processor values come from.
class CpuIdSource {
public:
    virtual ~CpuIdSource() = default;
    // Nothing when the processor has no CPUID instruction.
    virtual std::optional<CpuIdLeaf1> ReadLeaf1() const = 0;
};

// True when the processor offers the CPUID instruction (always false off x86).
bool CpuIdSupported();

// CPUID leaf 1 of the processor running the calling thread, with bits 24-31 of EBX cleared: they hold
// the number of the logical processor that executed the instruction, and a key that changed with the
// core a thread happens to run on would make stored passwords unreadable at random. Call only when
// CpuIdSupported().
CpuIdLeaf1 ReadCpuIdLeaf1();

// This machine's processor.
class HostCpuId final : public CpuIdSource {
public:
    std::optional<CpuIdLeaf1> ReadLeaf1() const override;
};

// Fixed values, for tests and for machines that stand in for another one.
class FixedCpuId final : public CpuIdSource {
public:
    explicit FixedCpuId(std::optional<CpuIdLeaf1> values) : values_(values) {}
    std::optional<CpuIdLeaf1> ReadLeaf1() const override { return values_; }

private:
    std::optional<CpuIdLeaf1> values_;
};

}  // namespace korvane
