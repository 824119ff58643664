#include "tests/support/output_capture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "tests/support/clip_maker.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
#define VELBO_SANITIZED 1
#endif

namespace {

void flushAll()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

} // namespace

OutputCapture::OutputCapture()
{
    flushAll();
    std::string name = scratchPath("captured-output-XXXXXX");
    file_ = ::mkstemp(name.data());
    savedOut_ = ::dup(1);
    savedErr_ = ::dup(2);
    if (file_ < 0 || savedOut_ < 0 || savedErr_ < 0)
        throw std::runtime_error("cannot capture the output");
    // The file is only needed through its descriptor.
    ::unlink(name.c_str());
#ifdef VELBO_SANITIZED
    // A report must not vanish into the capture if the process dies.
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(savedErr_)));
#endif
    ::dup2(file_, 1);
    ::dup2(file_, 2);
}

OutputCapture::~OutputCapture()
{
    take();
}

std::string OutputCapture::take()
{
    if (file_ < 0)
        return {};
    flushAll();
    ::dup2(savedOut_, 1);
    ::dup2(savedErr_, 2);
#ifdef VELBO_SANITIZED
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(2)));
#endif
    ::close(savedOut_);
    ::close(savedErr_);
    std::string text;
    char buffer[4096];
    ::lseek(file_, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(file_, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(file_);
    file_ = -1;
    return text;
}
