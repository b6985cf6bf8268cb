// SPDX-License-Identifier: GPL-2.0-or-later
// A driver for the fuzz targets where libFuzzer is not at hand (a GCC build): it feeds the
// seeds, then random mutations of them, to the target until the time is up. It takes the
// libFuzzer arguments the fuzzing script passes: -max_total_time=N and folders of seeds.
// The input under test is kept in crash-last in the working folder, so a failing one is left.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

void addSeeds(const std::filesystem::path& folder, std::vector<Input>& seeds) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}

Input mutate(Input input, std::mt19937& rng) {
    std::uniform_int_distribution<int> edits(1, 8);
    const int count = edits(rng);
    for (int i = 0; i < count; ++i) {
        const auto at = [&] {
            return input.empty()
                       ? 0
                       : std::uniform_int_distribution<std::size_t>(0, input.size() - 1)(rng);
        };
        switch (rng() % 5) {
        case 0: // a random byte
            if (!input.empty())
                input[at()] = std::uint8_t(rng());
            break;
        case 1: // a flipped bit
            if (!input.empty())
                input[at()] ^= std::uint8_t(1u << (rng() % 8));
            break;
        case 2: // an inserted byte, often one that means something in a header
            input.insert(input.begin() + std::ptrdiff_t(at()),
                         std::uint8_t(rng() % 2 ? rng() : (rng() % 2 ? 0xFF : 0x00)));
            break;
        case 3: // a deleted run
            if (!input.empty()) {
                const std::size_t from = at();
                const std::size_t length =
                    std::min<std::size_t>(input.size() - from, 1 + rng() % 16);
                input.erase(input.begin() + std::ptrdiff_t(from),
                            input.begin() + std::ptrdiff_t(from + length));
            }
            break;
        default: // a cut
            input.resize(at());
            break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char** argv) {
    long seconds = 60;
    std::vector<Input> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-max_total_time=", 16) == 0)
            seconds = std::atol(argv[i] + 16);
        else if (argv[i][0] != '-')
            addSeeds(argv[i], seeds);
    }
    if (seeds.empty())
        seeds.emplace_back();
    std::mt19937 rng(std::random_device{}());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long runs = 0;
    for (const Input& seed : seeds) {
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        ++runs;
    }
    while (std::chrono::steady_clock::now() < end) {
        const Input input = mutate(seeds[rng() % seeds.size()], rng);
        {
            std::ofstream out("crash-last", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
    }
    std::remove("crash-last");
    std::printf("%ld inputs, no failure\n", runs);
    return 0;
}
