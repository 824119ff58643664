#pragma once

// Catching what the process writes to standard output and standard error.

#include <string>

/// Catches everything written to the process's standard output and standard
/// error (file descriptors 1 and 2, so also what C libraries print) between
/// construction and take(). Sanitizer reports still reach the real standard
/// error. One at a time.
class OutputCapture {
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    /// Puts the real outputs back and returns what was written meanwhile.
    std::string take();

private:
    std::string file_;  // where the outputs go meanwhile
    int fd_ = -1;
    int savedOut_ = -1;
    int savedErr_ = -1;
};
