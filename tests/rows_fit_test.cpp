// The window with a system monospace font whose lines are tall: Noto Sans
// Mono, whose 8-point line is 15.1 pixels, where only 47 of a 16:9 clip's
// 51 rows would fit. main() makes it the system's monospace (a fontconfig
// configuration of the test's own, ahead of the system's) before Qt starts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "tests/support/clip_maker.h"
#include "tests/support/worker_deadline.h"
#include "window/change_video.h"

namespace {

constexpr int kRowsOf16By9 = 51;  // 92 cells across

TEST(RowsThatFit, A16By9ClipsRowsAllShowWithATallSystemMonospace)
{
    // The premise: the system's fixed-width font is the tall one.
    QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    system.setPointSize(8);
    ASSERT_EQ(QFontInfo(system).family().toStdString(), "Noto Sans Mono")
        << "fonts-noto-mono is not installed";
    const double margin = QTextDocument().documentMargin();
    ASSERT_GT(margin + kRowsOf16By9 * QFontMetricsF(system).lineSpacing(), ChangeVideo::height);

    ChangeVideo window;
    window.show();
    QCoreApplication::processEvents();
    const QPlainTextEdit* txt = window.textArea();
    const QFont shown = txt->font();
    EXPECT_EQ(shown.pointSize(), 8);
    // The fixed-width font that the package depends on, where it is installed.
    if (QFontDatabase::families().contains("DejaVu Sans Mono")) {
        EXPECT_EQ(QFontInfo(shown).family().toStdString(), "DejaVu Sans Mono");
    }
    const double lines =
        txt->document()->documentMargin() + kRowsOf16By9 * QFontMetricsF(shown).lineSpacing();
    EXPECT_LE(lines, txt->viewport()->height()) << QFontInfo(shown).family().toStdString();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Ahead of the system's rules, which put DejaVu Sans Mono first.
    const std::string configuration = scratchPath("tall-monospace-fonts.conf");
    std::ofstream(configuration) << R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="strong">
    <family>monospace</family>
    <prefer><family>Noto Sans Mono</family></prefer>
  </alias>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
</fontconfig>
)";
    setenv("FONTCONFIG_FILE", configuration.c_str(), 1);
    failWhenTheWorkerOutlivesTheWindow();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
