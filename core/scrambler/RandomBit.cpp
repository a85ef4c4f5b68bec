/*
 * Draws fair bits from a Mersenne Twister seeded from std::random_device when made and on Reseed.
 */
#include "RandomBit.h"

namespace korvane {

SeededRandomBit::SeededRandomBit() : engine_(std::random_device{}()) {}

void SeededRandomBit::Reseed() {
    engine_.seed(std::random_device{}());
}

int SeededRandomBit::NextBit() {
    return std::uniform_int_distribution<int>(0, 1)(engine_);
}

}  // namespace korvane
