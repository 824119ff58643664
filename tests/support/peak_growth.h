#pragma once

// How much memory a stretch of work added to the process at its peak.

/// The memory added to the process at its peak since construction, in MiB,
/// where it can be measured: Linux lets a process reset its own peak (VmHWM)
/// to what it holds now. Elsewhere -1.
class PeakGrowth {
public:
    PeakGrowth();

    double mib() const;

private:
    long startKib_ = -1;
};
