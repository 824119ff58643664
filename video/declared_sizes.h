#pragma once

// The picture sizes a file's container declares, read from its headers
// before anything is decoded.

#include <string>

struct DeclaredSizes {
    bool read = false;              // false: the headers could not be read
    double largestPixels = 0;       // the largest picture of any stream
    double largestVideoPixels = 0;  // the largest of a video stream's pictures
    double videoPixels = 0;         // the video streams' pictures together
};

/// The sizes that the container of the file at `path` (UTF-8) declares for
/// its streams, cover pictures included. Reads only the container's headers,
/// from the local file alone, and decodes nothing. A stream that declares no
/// size counts as none.
DeclaredSizes declaredSizes(const std::string& path);
