// The text replacement leaves the area as setPlainText() would, after every
// kind of thing a person can do to it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include "textframe/frame_to_text.h"
#include "window/replace_text.h"
#include "window/window_shape.h"
#include "worker/progress_message.h"

namespace {

// A text area set up like the player's: fixed-width 8-point font, no
// wrapping, no scroll bars, the window's size.
std::unique_ptr<QPlainTextEdit> makeArea()
{
    auto area = std::make_unique<QPlainTextEdit>();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(8);
    area->setFont(font);
    area->setFrameShape(QFrame::NoFrame);
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The caret blinks on its own clock; where it is gets compared instead.
    area->setCursorWidth(0);
    // Size, font and scroll bar policy decide the scroll ranges and the pixels, so both areas of a
    // test must come from here to be comparable.
    area->resize(kWindowWidth, kWindowHeight);
    area->show();
    return area;
}

// Each row starts one character later in a cycle of nine: with `first` a space, row 0 begins with
// a space and row 1 with '!'. A shift by a row or a column therefore shows in the pixels. Every
// row ends in a line feed, so the document gets one more, empty, block: 51 rows make 52 blocks.
QString block(int rows, int columns, char first)
{
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            text += static_cast<char>(first + (r + c) % 9);
        text += '\n';
    }
    return QString::fromStdString(text);
}

// The two messages differ only in their percentage, the smallest change of text in the script.
const QString kProgress = QString::fromStdString(progressMessage(5, 100));
const QString kOtherProgress = QString::fromStdString(progressMessage(6, 100));
const QString kFrame = block(51, kTextRowCharacters, ' ');
// The same shape as kFrame with each character one code higher, so block and character counts
// agree and only the content tells the two apart.
const QString kOtherFrame = block(51, kTextRowCharacters, '!');
// Wider and taller than the window, so that the area can be scrolled.
const QString kLarge = block(300, 400, ' ');

// Everything about the area that a person or the program could notice.
std::string describe(const QPlainTextEdit& area)
{
    // Anchor and position are both reported, so a selection, and its direction, counts as a
    // difference even where the caret stands in the same place.
    const QTextCursor cursor = area.textCursor();
    const QTextDocument& document = *area.document();
    return "cursor " + std::to_string(cursor.anchor()) + "-" + std::to_string(cursor.position()) +
           ", scrolled " + std::to_string(area.horizontalScrollBar()->value()) + "," +
           std::to_string(area.verticalScrollBar()->value()) + ", undo " +
           std::to_string(document.isUndoAvailable()) + ", redo " +
           std::to_string(document.isRedoAvailable()) + ", modified " +
           std::to_string(document.isModified()) + ", blocks " + std::to_string(document.blockCount()) +
           ", characters " + std::to_string(document.characterCount());
}

struct UserAction {
    const char* name = "";
    std::function<void(QPlainTextEdit&)> act;
};

// Prints the action's name in place of the raw bytes of the struct and its std::function.
void PrintTo(const UserAction& action, std::ostream* out)
{
    *out << action.name;
}

class ReplaceText : public testing::TestWithParam<UserAction> {};

// Whatever a person did to the area in between, replacing its text leaves it
// exactly as QPlainTextEdit::setPlainText() would: same content and formats,
// same cursor, scroll position, undo state and pixels.
TEST_P(ReplaceText, LeavesTheAreaAsSetPlainTextDoes)
{
    const UserAction user = GetParam();
    auto ours = makeArea();
    auto reference = makeArea();
    // The order matters, as each text replaces the one before: the same text again, a message by a
    // message, a message by a frame, a frame by one of equal shape, growing beyond the window,
    // shrinking to one line, emptying, empty by empty, and filling again.
    const std::vector<QString> script = {kProgress,   kProgress, kOtherProgress, kFrame,    kFrame,
                                         kOtherFrame, kLarge,    kOtherProgress, QString(), QString(),
                                         kFrame,      kLarge,    kProgress};
    for (size_t i = 0; i < script.size(); ++i) {
        // The action runs on both areas before each replacement, so they enter the step in the
        // same state. In step 0 it meets an area that is still empty.
        user.act(*ours);
        user.act(*reference);
        replaceText(*ours, script[i]);
        reference->setPlainText(script[i]);
        // Lets posted layout, scroll and paint events run on both areas before they are compared.
        QApplication::processEvents();

        const std::string step = std::string(user.name) + ", step " + std::to_string(i);
        // The assertions stop the test at the first difference, since later steps would start from
        // areas that no longer match. The HTML covers the formats, which the plain text leaves
        // out.
        ASSERT_EQ(ours->toPlainText(), script[i]) << step;
        ASSERT_EQ(describe(*ours), describe(*reference)) << step;
        ASSERT_EQ(ours->document()->toHtml(), reference->document()->toHtml()) << step;
        ASSERT_TRUE(ours->grab().toImage() == reference->grab().toImage()) << step << ": the pixels differ";
    }
}

// Tests are named by index, Case0 to Case6, because GoogleTest allows only letters, digits and
// underscores in them; the readable name appears in the step text instead.
INSTANTIATE_TEST_SUITE_P(
    UserActions, ReplaceText,
    testing::Values(UserAction{.name = "nothing", .act = [](QPlainTextEdit&) {}},
                    UserAction{.name = "cursor moved into the text",
                               .act =
                                   [](QPlainTextEdit& a) {
                                       QTextCursor c = a.textCursor();
                                       // characterCount() includes the final paragraph separator,
                                       // so the last valid position is one less. An empty document
                                       // counts 1, which gives position 0 here.
                                       c.setPosition(std::min(10, a.document()->characterCount() - 1));
                                       a.setTextCursor(c);
                                   }},
                    UserAction{.name = "cursor moved to the end (scrolls)",
                               .act = [](QPlainTextEdit& a) { a.moveCursor(QTextCursor::End); }},
                    UserAction{.name = "everything selected",
                               .act = [](QPlainTextEdit& a) { a.selectAll(); }},
                    UserAction{.name = "a character typed (undo becomes possible)",
                               .act = [](QPlainTextEdit& a) { a.insertPlainText(QStringLiteral("x")); }},
                    UserAction{.name = "typed, then undone (redo becomes possible)",
                               .act =
                                   [](QPlainTextEdit& a) {
                                       // The pair leaves the text as it was but a redo step
                                       // behind, which setPlainText() clears.
                                       a.insertPlainText(QStringLiteral("x"));
                                       a.undo();
                                   }},
                    UserAction{.name = "scrolled without moving the cursor",
                               .act =
                                   [](QPlainTextEdit& a) {
                                       // The scroll bars are hidden but still hold the scroll
                                       // position. setValue() clamps to their range, so this moves
                                       // nothing while the text fits the window.
                                       a.horizontalScrollBar()->setValue(40);
                                       a.verticalScrollBar()->setValue(3);
                                   }}),
    [](const testing::TestParamInfo<UserAction>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
