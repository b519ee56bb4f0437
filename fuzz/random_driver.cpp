// Stands in for libFuzzer where clang is missing: feeds the target random inputs built from the
// bytes that matter to the syntax, for the given number of seconds.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : std::random_device{}();
    std::printf("seed %u, %d s\n", seed, seconds);
    std::mt19937 random(seed);
    const std::vector<std::uint8_t> alphabet = {'*',  '?', 'a',  'b',  'A',  ',',  '"',  '#', ' ', '\r', '\n',
                                                '\t', 0,   0xEF, 0xBB, 0xBF, 0xD0, 0x98, 'x', '.', '\\'};
    // Lengths up to past two 2,499-byte pieces, but mostly short.
    std::uniform_int_distribution<int> lengthClass(0, 9);
    std::uniform_int_distribution<std::size_t> anyByte(0, 255);
    std::uniform_int_distribution<std::size_t> fromAlphabet(0, alphabet.size() - 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::uint64_t runs = 0;
    std::vector<std::uint8_t> input;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::size_t maxLength = lengthClass(random) == 0 ? 6000 : 64;
        input.resize(std::uniform_int_distribution<std::size_t>(0, maxLength)(random));
        for (auto& byte : input) byte = random() % 8 == 0 ? anyByte(random) : alphabet[fromAlphabet(random)];
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
    }
    std::printf("%llu inputs, no property violated\n", static_cast<unsigned long long>(runs));
    return 0;
}
