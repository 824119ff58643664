#pragma once

// The hostile-file cases: one file each, what loading it must come to, and the
// rule the case checks. Each topic's file of cases adds its table to the
// suite HostileInput.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "tests/support/hostile_load.h"

/// What a case needs beyond its file.
enum class Needs {
    Nothing,
    // A file that cannot be read, loaded with file permissions in force even
    // for root (see ObeyFilePermissions); skipped on Windows, where taking the
    // permissions away only makes a file read-only.
    NoReadPermission,
};

/// A load may add at most this much to the process's memory at its peak,
/// unless the case says less: the player must stay under 1 GiB, and the
/// program itself takes about 100 MiB. (Under AddressSanitizer freed blocks
/// are held for a while, and count too.)
inline constexpr int kPeakGrowthBoundMib = 768;

struct HostileCase {
    const char* name = "";
    std::string (*make)() = nullptr;  // makes the file, returns its path
    Outcome outcome = Outcome::DialogAgain;
    int minFramesRead = 0;              // progress messages shown, at least
    int maxFramesRead = 0;              // and at most
    const char* lastPercent = nullptr;  // the last progress message's percentage, if it is known
    int textRows = -1;                  // rows of the first text frame, -1 if any
    const char* rule = "";
    Needs needs = Needs::Nothing;
    // Started with the file's path before loading, runs beside it until its
    // result goes; none if null.
    std::shared_ptr<void> (*companion)(const std::string& path) = nullptr;
    int peakGrowthBoundMib = kPeakGrowthBoundMib;  // where it can be measured
    std::chrono::seconds timeBound = kTimeBound;
    unsigned processors = std::thread::hardware_concurrency();  // the machine's, unless the case says
};

/// Test names and failure messages show the case by its name.
inline void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

/// A parameterised test's name: its case's.
template <class Case> std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

/// Loads each case's file and checks it against the case
/// (hostile_input/loads_as_expected_test.cpp).
class HostileInput : public testing::TestWithParam<HostileCase> {};
