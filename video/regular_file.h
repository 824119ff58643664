#pragma once

// A chosen file held by a handle, so that the file checked is the file read.

#include <string>

/// A regular file held by a handle, so that the file that was checked is the
/// file a library reads, even if its path is meanwhile made to lead to
/// something else (a named pipe, whose opening would wait for a writer for
/// ever).
class RegularFile {
public:
    RegularFile() = default;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile() { close(); }

    /// Takes hold of the file at `path` (UTF-8) without reading it; false if
    /// there is none or it is not a regular file (a named pipe, a device, a
    /// folder). Lets go of the file held before.
    bool open(const std::string& path);

    /// Lets go of the file.
    void close();

    /// A path (UTF-8) by which a library opens the very file held, for as
    /// long as it is held.
    const std::string& path() const { return path_; }

private:
    int handle_ = -1;
    std::string path_;
};
