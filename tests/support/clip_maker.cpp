// Writing small test clips with OpenCV.

#include "tests/support/clip_maker.h"

#include <stdexcept>

#include <opencv2/videoio.hpp>

#include "worker/silence_video_libraries.h"

std::filesystem::path fsPath(const std::string& utf8)
{
    // The char8_t string type is what tells std::filesystem that the bytes are UTF-8.
    return std::u8string(utf8.begin(), utf8.end());
}

std::string scratchPath(const std::string& name)
{
    // Creating the folder again is no error, so every call may do it. The way back to std::string
    // copies the UTF-8 bytes unchanged.
    const std::filesystem::path folder = fsPath(VELBO_TEST_SCRATCH);
    std::filesystem::create_directories(folder);
    const std::u8string path = (folder / fsPath(name)).u8string();
    return std::string(path.begin(), path.end());
}

std::string writeClip(const std::string& name, int frames, cv::Size size,
                      const std::function<cv::Mat(int)>& draw)
{
    // Comes before the writer is opened, the first use of the video library here.
    silenceVideoLibraries();
    const std::string path = scratchPath(name);
    cv::VideoWriter writer(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 24, size);
    if (!writer.isOpened())
        throw std::runtime_error("cannot write " + path);
    for (int i = 0; i < frames; ++i) {
        const cv::Mat frame = draw(i);
        // The writer silently drops frames of another size or type.
        if (frame.size() != size || frame.type() != CV_8UC3)
            throw std::runtime_error("frame " + std::to_string(i) + " does not fit " + path);
        writer.write(frame);
    }
    // The writer's destructor finishes the file on the way out, so the caller receives the path of
    // a complete clip.
    return path;
}

cv::Mat flatFrame(cv::Size size, unsigned char grey)
{
    return cv::Mat(size, CV_8UC3, cv::Scalar(grey, grey, grey));
}
