// Holding a regular file by a handle (O_PATH and /proc/self/fd on Linux).

#include "video/regular_file.h"

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <filesystem>
#include <system_error>
#endif

#ifdef __linux__

// O_PATH takes hold of the file without opening it for reading: it does not
// wait on a named pipe and does not break a lease. The library then opens
// /proc/self/fd/N, which leads to the inode held, whatever the path now
// names.
bool RegularFile::open(const std::string& path)
{
    close();
    const int handle = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat status = {};
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(handle);
        return false;
    }
    handle_ = handle;
    path_ = "/proc/self/fd/" + std::to_string(handle);
    return true;
}

void RegularFile::close()
{
    if (handle_ >= 0)
        ::close(handle_);
    handle_ = -1;
    path_.clear();
}

#else

// Elsewhere (Windows) the path is checked and then opened by the library
// under the same name, so it could be swapped in between. Windows keeps its
// named pipes out of the file system (under \\.\pipe\), so the swap can at
// worst bring a file whose reading blocks, as a file on a hung network share
// would anyway; closing the window ends the program within a second even
// while the worker waits inside the library.
bool RegularFile::open(const std::string& path)
{
    close();
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::u8string(path.begin(), path.end()), error))
        return false;
    path_ = path;
    return true;
}

void RegularFile::close()
{
    path_.clear();
}

#endif
