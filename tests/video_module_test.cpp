#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <QDir>
#include <QString>
#include <opencv2/core/mat.hpp>

#include "player/load_video_module.h"
#include "tests/support/clip_maker.h"

namespace {

// The video module built beside the program loads, and the source made
// through its factory opens and reads a clip like the linked-in one.
TEST(VideoModule, MakesASourceThatReadsAClip)
{
    const std::string clip = writeClip("module.avi", 5, {64, 48}, [](int i) {
        return flatFrame({64, 48}, static_cast<unsigned char>(40 * i));
    });
    const std::unique_ptr<VideoSource> source = newModuleVideoSource(QStringLiteral(VELBO_VIDEO_MODULE));
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->open(clip));
    EXPECT_EQ(source->frameCount(), 5);
    cv::Mat frame;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(source->read(frame)) << "frame " << i;
        EXPECT_EQ(frame.size(), cv::Size(64, 48));
        EXPECT_EQ(frame.type(), CV_8UC3);
    }
    EXPECT_FALSE(source->read(frame)) << "past the end";
    EXPECT_FALSE(source->open(scratchPath("no-such-clip.avi")));

    // A second source from the module, already loaded.
    EXPECT_NE(newModuleVideoSource(QStringLiteral(VELBO_VIDEO_MODULE)), nullptr);
}

// A module that cannot be loaded is reported in one line that names it and
// says why.
TEST(VideoModule, ModuleThatCannotBeLoadedIsReportedInOneLine)
{
    const std::string notALibrary = scratchPath("not-a-library.so");
    std::ofstream(notALibrary) << "not a library\n";
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing", scratchPath("nowhere/velbo_video.so")},
        {"not a library", notALibrary},
        {"a library without the module's functions", VELBO_NOT_A_VIDEO_MODULE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QString::fromStdString(c.path);
        try {
            newModuleVideoSource(path);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            const std::string start =
                "cannot load its video module " + QDir::toNativeSeparators(path).toStdString() + ": ";
            EXPECT_EQ(message.rfind(start, 0), 0u) << message;
            EXPECT_GT(message.size(), start.size()) << "a reason follows";
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

}  // namespace
