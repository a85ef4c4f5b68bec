// Runs a fuzz entry point without libFuzzer: every seed file given on the command line (files or
// folders), then a fixed series of deterministic mutations of them, so the ordinary sanitizer build
// exercises each parser with hostile input on every test run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::string Mutate(std::string s, std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> byte(0, 255);
    const int rounds = 1 + static_cast<int>(rng() % 8);
    for (int r = 0; r < rounds; ++r) {
        const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (kind(rng)) {
            case 0:  // flip a byte
                if (!s.empty()) s[pos % s.size()] = static_cast<char>(byte(rng));
                break;
            case 1:  // insert a byte
                s.insert(s.begin() + static_cast<std::ptrdiff_t>(pos), static_cast<char>(byte(rng)));
                break;
            case 2:  // cut the tail
                s.resize(pos);
                break;
            case 3:  // remove a run
                if (pos < s.size()) s.erase(pos, 1 + rng() % 16);
                break;
            case 4:  // duplicate a run
                if (pos < s.size()) s.insert(pos, s.substr(pos, 1 + rng() % 32));
                break;
            default:  // line-end and terminator bytes that parsers special-case
                s.insert(pos, std::string(1, "\r\n\0.:;=[]\"%#"[rng() % 13]));
                break;
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& entry : std::filesystem::directory_iterator(p)) {
                if (entry.is_regular_file()) seeds.push_back(ReadWhole(entry.path()));
            }
        } else if (std::filesystem::is_regular_file(p)) {
            seeds.push_back(ReadWhole(p));
        }
    }
    seeds.emplace_back();
    for (const auto& s : seeds) Run(s);

    std::mt19937 rng(20261214);
    const int iterations = 20000;
    for (int i = 0; i < iterations; ++i) {
        Run(Mutate(seeds[static_cast<size_t>(i) % seeds.size()], rng));
    }
    std::printf("replayed %zu seeds and %d mutations\n", seeds.size(), iterations);
    return 0;
}
