/*
 * Lowers two effective capabilities in the constructor and puts the saved sets back in the
 * destructor; both calls act on the calling thread, so the object must be destroyed on the thread
 * that built it.
 */
#include "tests/support/obey_file_permissions.h"

#include <stdexcept>

#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>
#endif

ObeyFilePermissions::ObeyFilePermissions()
{
#ifdef __linux__
    if (::syscall(SYS_capget, &header_, saved_) != 0)
        throw std::runtime_error("cannot read this thread's capabilities");
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    // Both capability numbers are below 32, so both bits lie in element 0.
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        lowered[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    if (::syscall(SYS_capset, &header_, lowered) != 0)
        throw std::runtime_error("cannot set this thread's capabilities");
#endif
}

#ifdef __linux__
ObeyFilePermissions::~ObeyFilePermissions()
{
    ::syscall(SYS_capset, &header_, saved_);
}
#endif
