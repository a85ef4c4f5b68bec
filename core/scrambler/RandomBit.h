#pragma once

#include <random>

namespace korvane {

// Draws 0 or 1; picks which of a pull account's two password values holds the password.
class RandomBitSource {
public:
    virtual ~RandomBitSource() = default;
    virtual int NextBit() = 0;
};

// Seeded once, when made (start-up), from the system's entropy source.
class SeededRandomBit final : public RandomBitSource {
public:
    SeededRandomBit();
    // Seeds anew (the start-up does, before the settings are read).
    void Reseed();
    int NextBit() override;

private:
    std::mt19937 engine_;
};

}  // namespace korvane
