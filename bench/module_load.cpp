// How long loading the video module takes: one load per process, in a
// process that already holds what the program holds when its worker loads
// the module (Qt's application, OpenCV's core and imgproc), then one line of
// figures.

#include <link.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include <QApplication>
#include <opencv2/core.hpp>

#include "textframe/frame_to_text.h"
#include "window/load_video_module.h"
#include "worker/video_source.h"

namespace {

int loadedObjects()
{
    int count = 0;
    dl_iterate_phdr([](dl_phdr_info*, size_t, void* data) { return ++*static_cast<int*>(data), 0; }, &count);
    return count;
}

double threadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: module-load MODULE\n";
        return 2;
    }
    // The window is not needed, only what the program has loaded by then.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // The text frames are made in the program, so it links OpenCV's core and
    // imgproc: make sure both are loaded and set up, as they are there.
    const std::string text = frameToText(cv::Mat(48, 64, CV_8UC3, cv::Scalar(1, 2, 3)));

    const int objectsBefore = loadedObjects();
    const double cpu0 = threadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const auto source = newModuleVideoSource(QString::fromLocal8Bit(argv[1]));
    const auto t1 = std::chrono::steady_clock::now();
    const double cpu1 = threadCpuSeconds();

    std::cout << "load_seconds=" << std::chrono::duration<double>(t1 - t0).count()
              << " load_cpu_seconds=" << cpu1 - cpu0 << " objects_before=" << objectsBefore
              << " objects_added=" << loadedObjects() - objectsBefore
              << " text_rows=" << text.size() / kTextRowLength << '\n';
    return source ? 0 : 1;
}
