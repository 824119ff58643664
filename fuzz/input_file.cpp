// A fuzz input as a file: memfd on Linux, a temporary file elsewhere.

#include "fuzz/input_file.h"

#include <stdexcept>

#ifdef __linux__
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>
#else
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#endif

#ifdef __linux__

InputFile::InputFile(const std::uint8_t* data, std::size_t size)
{
    handle_ = ::memfd_create("velbo-fuzz-input", MFD_CLOEXEC);
    if (handle_ < 0)
        throw std::runtime_error("cannot make an in-memory file");
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(handle_, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(handle_);
            throw std::runtime_error("cannot write the in-memory file");
        }
        written += static_cast<std::size_t>(n);
    }
    // A regular file to whoever opens it by this path, as a chosen file is.
    path_ = "/proc/self/fd/" + std::to_string(handle_);
}

InputFile::~InputFile()
{
    ::close(handle_);
}

#else

namespace {

std::filesystem::path temporaryName()
{
    // Unique within the process by the counter, across processes (two
    // replays at once) by the random part.
    static std::atomic<unsigned> counter{0};
    static const unsigned processPart = std::random_device{}();
    return std::filesystem::temp_directory_path() /
           ("velbo-fuzz-" + std::to_string(processPart) + "-" + std::to_string(counter++));
}

}  // namespace

InputFile::InputFile(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path name = temporaryName();
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            out.close();
            std::filesystem::remove(name);
            throw std::runtime_error("cannot write " + name.string());
        }
    }
    const std::u8string utf8 = name.u8string();
    path_.assign(utf8.begin(), utf8.end());
}

InputFile::~InputFile()
{
    std::error_code ignored;
    std::filesystem::remove(std::u8string(path_.begin(), path_.end()), ignored);
}

#endif
