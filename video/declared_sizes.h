#pragma once

// Whether a file's container declares only pictures that may be decoded,
// read from its headers before anything is decoded.

#include <string>

/// Whether the container of the file at `path` (UTF-8) declares pictures of
/// at most `maxPixels` pixels: no stream of any kind larger, and the video
/// streams, cover pictures included, no larger together. Reads only the
/// container's headers, from the local file alone, and decodes nothing. A
/// stream that declares no size counts as none. False as well when the
/// headers cannot be read.
bool declaresPicturesWithin(const std::string& path, double maxPixels);
