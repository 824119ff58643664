#pragma once

// Files as bytes: read whole, written whole, and pieced together from others.

#include <string>
#include <vector>

using Bytes = std::vector<char>;

/// The whole file at `path` (UTF-8); empty if it cannot be read.
Bytes readBytes(const std::string& path);

/// Writes `bytes` as `name` in the scratch folder; returns its path.
std::string writeBytes(const std::string& name, const Bytes& bytes);

/// The files `parts` one after the other, as `name`.
std::string concatenate(const std::string& name, const std::vector<std::string>& parts);

/// The first `fraction` of the clip `source`, as `name`.
std::string cutShort(const std::string& source, const std::string& name, double fraction);
