// The real window, watched from the worker's side, shows every text, in
// order, the same text again included.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QPlainTextEdit>
#include <opencv2/videoio.hpp>

#include "tests/support/clip_maker.h"
#include "tests/support/run_polling.h"
#include "tests/support/watched_display.h"
#include "tests/support/worker_deadline.h"
#include "textframe/frame_to_text.h"
#include "video/opencv_video_source.h"
#include "window/change_video.h"
#include "worker/progress_message.h"
#include "worker/worker.h"

namespace {

struct Seen {
    std::string text;
    WatchedDisplay::Clock::time_point shownAt;
};

// The window takes every text that the worker shows, in order, the same
// message several times running included (the window passes those over
// without stopping for the UI thread), and the area holds the last one.
TEST(ShownObserver, SeesEveryTextShownInOrder)
{
    static int argc = 1;
    static char name[] = "shown_observer_test";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    failWhenTheWorkerOutlivesTheWindow();

    // 150 frames: consecutive reads often share a percentage (1 / 150 of
    // 100 is below 1), so the same message is shown several times running.
    constexpr int kFrames = 150;
    const std::string path = writeClip("observed.avi", kFrames, cv::Size(32, 18), [](int i) {
        return flatFrame(cv::Size(32, 18), static_cast<unsigned char>(i * 37 % 256));
    });
    std::vector<std::string> expected;
    {
        cv::VideoCapture capture(path, cv::CAP_FFMPEG);
        ASSERT_TRUE(capture.isOpened());
        const double total = capture.get(cv::CAP_PROP_FRAME_COUNT);
        cv::Mat frame;
        ASSERT_TRUE(capture.read(frame));  // the probe
        std::vector<std::string> textFrames;
        for (int m = 0; capture.read(frame); ++m) {
            if (m % kSamplingStep == 0)
                textFrames.push_back(frameToText(frame));
            expected.push_back(progressMessage(m, total));
        }
        ASSERT_EQ(expected.size(), static_cast<size_t>(kFrames - 1));
        // Two passes' worth of the first text frames, as playback shows them.
        expected.push_back(textFrames.at(0));
        expected.push_back(textFrames.at(1));
    }

    std::vector<Seen> seen;
    ChangeVideo cvideo([&path](QWidget*) { return QString::fromStdString(path); }, newOpenCvVideoSource);
    cvideo.setWork([&seen, &expected](PlayerDisplay& window, VideoSource& source) {
        WatchedDisplay watched(window,
                               [&](const std::string& text, WatchedDisplay::Clock::time_point shownAt) {
                                   seen.push_back({text, shownAt});
                                   if (seen.size() == expected.size())
                                       window.requestQuit();
                               });
        runWorker(watched, source);
    });
    // The worker ends the run; the window closes only should it not.
    runPolling(cvideo, [] { return false; });

    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].text, expected[i]) << "text " << i;
        if (i > 0) {
            EXPECT_LE(seen[i - 1].shownAt, seen[i].shownAt) << "text " << i;
        }
    }
    EXPECT_EQ(seen[1].text, seen[0].text) << "the clip should repeat a message";
    EXPECT_EQ(cvideo.textArea()->toPlainText().toStdString(), expected.back());
}

}  // namespace
