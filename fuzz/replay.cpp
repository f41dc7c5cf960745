// Replays a fuzz target's seeds without libFuzzer: every file of the folders
// (or the files) named on the command line goes once through the target's
// LLVMFuzzerTestOneInput, as libFuzzer would pass it. A target that crashes
// or traps on a seed ends this program abnormally; a folder without a seed
// is an error too, so that a lost corpus is not a silent pass.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::filesystem::path> Seeds(int argc, char** argv) {
  std::vector<std::filesystem::path> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      for (const auto& entry : std::filesystem::directory_iterator(path, error))
        if (entry.is_regular_file(error)) seeds.push_back(entry.path());
    } else if (std::filesystem::is_regular_file(path, error)) {
      seeds.push_back(path);
    } else {
      std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
    }
  }
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::filesystem::path> seeds = Seeds(argc, argv);
  if (seeds.empty()) {
    std::fprintf(stderr, "usage: %s <seed folder or file>... (no seed found)\n", argv[0]);
    return 2;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (const std::filesystem::path& seed : seeds) {
    std::ifstream file(seed, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "%s: cannot be read\n", seed.c_str());
      return 2;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::printf("%s (%zu bytes)", seed.filename().c_str(), bytes.size());
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    // A buffer of exactly the seed's size, as libFuzzer gives (never null,
    // even for an empty seed): a read past its end is caught where the
    // build has AddressSanitizer.
    const std::unique_ptr<uint8_t[]> input(new uint8_t[std::max<size_t>(bytes.size(), 1)]);
    std::copy(bytes.begin(), bytes.end(), input.get());
    LLVMFuzzerTestOneInput(input.get(), bytes.size());
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    std::printf(": %lld ms\n", static_cast<long long>(ms));
  }
  std::printf("%zu seeds replayed\n", seeds.size());
  return 0;
}
