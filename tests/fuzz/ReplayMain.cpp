// Runs a fuzz harness over saved inputs instead of fuzzing, for the tests:
// every file named, every file below every folder named, and for an argument
// "FOLDER/*SUFFIX" every file below FOLDER whose name ends in SUFFIX. A
// crash or a sanitizer report fails the run; so does finding no input at all.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace
{
void Collect(const std::string& argument, std::vector<fs::path>& files)
{
    std::string folder = argument;
    std::string suffix;
    const size_t star = argument.find("/*");
    if (star != std::string::npos)
    {
        folder = argument.substr(0, star);
        suffix = argument.substr(star + 2);
    }
    std::error_code error;
    if (fs::is_regular_file(folder, error))
    {
        files.push_back(folder);
        return;
    }
    if (!fs::is_directory(folder, error))
    {
        std::fprintf(stderr, "replay: nothing at %s\n", argument.c_str());
        return;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(entry.path());
    }
}
}

int main(int argc, char** argv)
{
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i)
        Collect(argv[i], files);
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("replayed %zu inputs\n", files.size());
    return files.empty() ? 1 : 0;
}
