// loading-floor FILE: the player's loading with nothing but the video library
// and frameToText, no window and no messages: the floor that the player's
// loading time is measured against. The same calls as the player's worker
// make: open FILE, read one probe frame, ask for the frame count, then grab
// every frame, retrieve every third and turn it into a text frame (kept, as
// the player keeps them), stopping after the same number of reads. Prints one
// line of key=value figures:
//   seconds       from just before the open to the end of the last read
//   cpu_seconds   processor time of all the process's threads over that time
//   reads         frames read after the probe
//   text_frames   text frames made
// Exits 1, with a message on stderr, when the file does not open.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

#include "bench/process_usage.h"
#include "textframe/frame_to_text.h"
#include "video/opencv_video_source.h"
#include "worker/silence_video_libraries.h"
#include "worker/worker.h"

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: loading-floor FILE\n");
        return 2;
    }
    silenceVideoLibraries();

    const auto start = std::chrono::steady_clock::now();
    const double startCpu = cpuSeconds();
    OpenCvVideoSource source;
    if (!source.open(argv[1])) {
        std::fprintf(stderr, "loading-floor: cannot open %s\n", argv[1]);
        return 1;
    }
    cv::Mat frame;
    const bool open = source.read(frame);
    [[maybe_unused]] const double total = source.frameCount();
    std::vector<std::string> fps;
    int m = 0;
    while (open) {
        const bool sampled = m % kSamplingStep == 0;
        if (!source.grab() || (sampled && !source.retrieve(frame)))
            break;
        if (sampled)
            fps.push_back(frameToText(frame));
        ++m;
        if (sampled && m > kLoadingLimit)
            break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("seconds=%.3f cpu_seconds=%.3f reads=%d text_frames=%zu\n", seconds, cpuSeconds() - startCpu,
                m, fps.size());
    return 0;
}
