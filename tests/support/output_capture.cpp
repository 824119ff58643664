// Redirecting file descriptors 1 and 2 to a file and reading it back.

#include "tests/support/output_capture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <system_error>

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

}  // namespace

OutputCapture::OutputCapture()
{
    flushAll();
    file_ = scratchPath("captured-output-XXXXXX");
    fd_ = ::mkstemp(file_.data());
    savedOut_ = ::dup(1);
    savedErr_ = ::dup(2);
    if (fd_ < 0 || savedOut_ < 0 || savedErr_ < 0)
        throw std::runtime_error("cannot capture the output");
#ifdef VELBO_SANITIZED
    // A report must not vanish into the capture if the process dies.
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(savedErr_)));
#endif
    ::dup2(fd_, 1);
    ::dup2(fd_, 2);
}

OutputCapture::~OutputCapture()
{
    take();
}

std::string OutputCapture::take()
{
    if (fd_ < 0)
        return {};
    flushAll();
    ::dup2(savedOut_, 1);
    ::dup2(savedErr_, 2);
#ifdef VELBO_SANITIZED
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(2)));
#endif
    ::close(savedOut_);
    ::close(savedErr_);
    // Read back by name once closed: Windows removes no file that is open.
    ::close(fd_);
    fd_ = -1;
    std::string text;
    {
        std::ifstream in(fsPath(file_), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code ignored;
    std::filesystem::remove(fsPath(file_), ignored);
    return text;
}
