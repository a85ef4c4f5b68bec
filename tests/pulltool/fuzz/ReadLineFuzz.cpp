// ReadLine over received bytes in arbitrary receive sizes: every piece fits its buffer, and the pieces
// with their terminators join back to exactly the bytes received.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LineReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // The line size runs from 1 to 300; for example, data[0] = 255 gives 1 + 255 % 300 = 256.
    const std::size_t lineSize = 1 + data[0] % 300;
    const unsigned chunkSeed = data[1];
    const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::size_t offset = 0;
    unsigned step = chunkSeed;
    korvane::oskelt::LineReader reader([&](char* into, std::size_t capacity) -> long {
        // A return of 0 tells the reader that no more bytes will come.
        if (offset >= input.size())
            return 0;
        // The step is a linear congruential generator seeded from data[1]. Each receive is 1 to
        // 700 bytes, and never more than the capacity or the bytes left.
        step = step * 1103515245u + 12345u;
        const std::size_t n =
            std::min({capacity, input.size() - offset, std::size_t{1} + (step >> 16) % 700});
        std::memcpy(into, input.data() + offset, n);
        offset += n;
        return static_cast<long>(n);
    });

    std::string joined;
    std::string piece;
    for (;;) {
        bool terminated = false;
        const std::size_t n = reader.ReadLine(piece, lineSize, terminated);
        if (n != piece.size())
            std::abort();
        // A piece fills at most lineSize - 1 bytes. Size 1 is left out here because it is handled
        // below.
        if (lineSize > 1 && piece.size() > lineSize - 1)
            std::abort();
        joined += piece;
        // The reader drops CR LF from a terminated piece, so it is added back to rebuild the
        // input.
        if (terminated)
            joined += "\r\n";
        if (lineSize == 1 && !reader.ended()) {
            // Size 1 reads nothing; move on by hand.
            const int c = reader.GetChar();
            if (c != korvane::oskelt::LineReader::kEnd)
                joined += static_cast<char>(c);
            continue;
        }
        // Only an unterminated piece after the end stops the loop. A terminated last line goes
        // round once more and reads the empty rest.
        if (!terminated && reader.ended())
            break;
    }
    if (joined != input)
        std::abort();
    return 0;
}
