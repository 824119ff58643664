/*
 * Moves whole files through memory: concatenate and cutShort build their result from readBytes and
 * hand it to writeBytes, which places it in the scratch folder and throws if its stream has
 * failed.
 */
#include "tests/support/file_bytes.h"

#include <cstddef>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/clip_maker.h"

Bytes readBytes(const std::string& path)
{
    std::ifstream in(fsPath(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string writeBytes(const std::string& name, const Bytes& bytes)
{
    const std::string path = scratchPath(name);
    std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

std::string concatenate(const std::string& name, const std::vector<std::string>& parts)
{
    Bytes bytes;
    for (const std::string& part : parts) {
        // A part that reads as empty adds nothing, and the remaining parts still follow in order.
        const Bytes more = readBytes(part);
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    return writeBytes(name, bytes);
}

std::string cutShort(const std::string& source, const std::string& name, double fraction)
{
    Bytes bytes = readBytes(source);
    // The cast drops the remainder: 1001 bytes at 0.5 keep 500. A fraction above 1 would lengthen
    // the copy with zero bytes.
    bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * fraction));
    return writeBytes(name, bytes);
}
