// libFuzzer's entry points: each input is one file through the video path.

#include <cstddef>
#include <cstdint>

#include "fuzz/video_path.h"
#include "worker/silence_video_libraries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // FFmpeg's complaints about broken files would flood the fuzzer's log
    // and slow it down (OPENCV_FFMPEG_LOGLEVEL, when set, still wins).
    silenceVideoLibraries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    runVideoPath(data, size);
    return 0;
}
