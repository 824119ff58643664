#pragma once

// File permissions in force for the calling thread, even when it runs as root.

#ifdef __linux__
#include <linux/capability.h>
#endif

/// While it lives, the calling thread opens files as their permissions say,
/// even when it runs as root. Root reads any file by two capabilities that
/// override permissions; they leave the thread's effective set and stay
/// permitted, so they come back afterwards. The worker opens the file on the
/// thread that runs it. Nothing to set aside on Windows.
class ObeyFilePermissions {
public:
    ObeyFilePermissions();

#ifdef __linux__
    ~ObeyFilePermissions();

    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
#endif
};
