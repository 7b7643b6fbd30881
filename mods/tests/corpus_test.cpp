#include "mods/fuzz/fuzz_entry.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Replays the fuzz corpus through the same entry point as the fuzz target,
// so that every input it ever found keeps being checked.
TEST(FuzzCorpus, EveryInputReadsWithoutFault) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TARNIK_MODS_CORPUS)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        tarnik::mods::fuzz_one_input(bytes.data(), bytes.size());
        ++files;
    }
    EXPECT_GT(files, 0u) << "the corpus folder is empty";
}
