// Runs every file of the given folders through the fuzzing harness, without the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The harness defines this with C linkage, so the declaration must match it. A broken property
// aborts the process there, so the first failing input ends the replay.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::filesystem::path> files;
        // Subfolders are not entered, and names starting with a dot are skipped.
        for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                files.push_back(entry.path());
        for (const auto& file : files) {
            std::ifstream stream(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(stream)), {});
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size());
            // Inputs under five bytes count too, though the harness returns at once on them.
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    // A run that found no files fails, so an empty folder cannot pass as success.
    return replayed > 0 ? 0 : 1;
}
