#pragma once

// One fuzz input as a file that the video library opens by path.

#include <cstddef>
#include <cstdint>
#include <string>

/// Bytes held as a file that can be opened by path for as long as this
/// lives. On Linux it is an anonymous file in memory (memfd), reached
/// through /proc/self/fd/N, so a campaign of millions of inputs never
/// touches the disk; elsewhere it is a temporary file, removed again.
/// Throws std::runtime_error when the file cannot be made.
class InputFile {
public:
    InputFile(const std::uint8_t* data, std::size_t size);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    /// The path (UTF-8) by which the file is opened.
    const std::string& path() const { return path_; }

private:
#ifdef __linux__
    int handle_ = -1;
#endif
    std::string path_;
};
