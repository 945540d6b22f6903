// Runs a fuzz target's entry point once on every file of the given folders (or on the given
// files; without arguments, the folder named by TQ_FUZZ_CORPUS), so that the test build replays
// the committed corpus under its sanitizers in seconds.
// Exits non-zero when an input cannot be read or no input was found; a sanitizer report or a
// crash on an input ends the run as it would end the fuzzer.
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool readFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> named(argv + 1, argv + argc);
    const char* corpus = std::getenv("TQ_FUZZ_CORPUS");
    if (named.empty() && corpus && *corpus)
        named.push_back(corpus);
    std::vector<std::filesystem::path> inputs;
    for (const std::string& name : named) {
        const std::filesystem::path path(name);
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(path, error))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else {
            inputs.push_back(path);
        }
        if (error) {
            std::fprintf(stderr, "cannot read %s: %s\n", name.c_str(), error.message().c_str());
            return 2;
        }
    }
    // Always the same order, so that a failure names the same input on every run.
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no input to replay\n");
        return 2;
    }
    // The targets keep their files in a temporary folder for the whole run and never remove
    // it (the fuzzer ends with an exit): give them one of ours, removed when the replay is over.
    const char* base = std::getenv("TMPDIR");
    std::string scratch = std::string(base && *base ? base : "/tmp") + "/tq-replay.XXXXXX";
    if (!::mkdtemp(scratch.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    ::setenv("TMPDIR", scratch.c_str(), 1);
    std::vector<uint8_t> bytes;
    for (const auto& input : inputs) {
        if (!readFile(input, &bytes)) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 2;
        }
        // Printed before the run, so that the last line names the input that crashed.
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", input.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
