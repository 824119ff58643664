// Preloaded (LD_PRELOAD) into a benchmark, makes the program see as many
// processors as VELBO_BENCH_PROCESSORS says, as on a machine that has them:
// the count that glibc, libstdc++ (get_nprocs), OpenCV (sysconf) and FFmpeg
// (sched_getaffinity) each take the processor count from. Without the
// variable, the machine's own.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/sysinfo.h>
#include <unistd.h>

static int reported(void)
{
    const char* count = getenv("VELBO_BENCH_PROCESSORS");
    return count != NULL ? atoi(count) : 0;
}

long sysconf(int name)
{
    static long (*real)(int);
    if (real == NULL)
        real = (long (*)(int))dlsym(RTLD_NEXT, "sysconf");
    if ((name == _SC_NPROCESSORS_ONLN || name == _SC_NPROCESSORS_CONF) && reported() > 0)
        return reported();
    return real(name);
}

int get_nprocs(void)
{
    return reported() > 0 ? reported() : (int)sysconf(_SC_NPROCESSORS_ONLN);
}

int get_nprocs_conf(void)
{
    return reported() > 0 ? reported() : (int)sysconf(_SC_NPROCESSORS_CONF);
}

int sched_getaffinity(pid_t pid, size_t size, cpu_set_t* set)
{
    static int (*real)(pid_t, size_t, cpu_set_t*);
    if (real == NULL)
        real = (int (*)(pid_t, size_t, cpu_set_t*))dlsym(RTLD_NEXT, "sched_getaffinity");
    const int result = real(pid, size, set);
    const int count = reported();
    if (result == 0 && count > 0) {
        CPU_ZERO_S(size, set);
        for (int cpu = 0; cpu < count && (size_t)cpu < size * 8; ++cpu)
            CPU_SET_S(cpu, size, set);
    }
    return result;
}
