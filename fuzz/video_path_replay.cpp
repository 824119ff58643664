// The fuzz entry without the fuzzer: runs the given inputs (files, or every
// file in the given folders) through the video path once each, as CTest does
// with the inputs that once broke it.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/video_path.h"
#include "worker/silence_video_libraries.h"

namespace {

// The fuzzer's own memory limit (-rss_limit_mb): an input that takes the
// process past it is a finding, so its regression input must stay under it.
constexpr long kMaxPeakMib = 1024;

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> inputs(int argc, char* argv[])
{
    std::vector<std::filesystem::path> result;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (!std::filesystem::is_directory(path)) {
            result.push_back(path);
            continue;
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        result.insert(result.end(), files.begin(), files.end());
    }
    return result;
}

#ifdef __linux__
// The process's peak memory since the last reset, in MiB (VmHWM).
long peakMib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    }
    return -1;
}

// Linux lets a process bring its peak back down to what it holds now.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
#endif

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::cerr << "usage: video_path_replay FILE_OR_FOLDER...\n";
        return 2;
    }
    silenceVideoLibraries();
    const std::vector<std::filesystem::path> files = inputs(argc, argv);
    for (const std::filesystem::path& file : files) {
        // Named first, so that a crash inside the libraries says which input.
        std::cout << file.filename().string() << ": " << std::flush;
        const std::vector<std::uint8_t> bytes = readBytes(file);
#ifdef __linux__
        resetPeak();
#endif
        const VideoPathRun run = runVideoPath(bytes.data(), bytes.size());
        std::cout << (run.opened ? "opened, " : "did not open, ") << run.framesRead << " reads, "
                  << run.textFrames << " text frames (digest " << std::hex << run.textDigest << std::dec
                  << ")";
#ifdef __linux__
        const long peak = peakMib();
        std::cout << ", peak " << peak << " MiB";
        if (peak > kMaxPeakMib) {
            std::cout << ": over the limit of " << kMaxPeakMib << " MiB" << std::endl;
            return 1;
        }
#endif
        std::cout << std::endl;
    }
    std::cout << files.size() << " inputs, none broke the video path" << std::endl;
    return files.empty() ? 1 : 0;
}
