// Replacing the text area's content: the new text inserted after the old, the
// old removed, the area left as setPlainText() would leave it.

#include "window/replace_text.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The state that setPlainText() leaves behind, in which making the cursor
// visible would change nothing.
bool atRest(const QPlainTextEdit& area)
{
    const QTextCursor cursor = area.textCursor();
    return cursor.position() == 0 && !cursor.hasSelection() && area.horizontalScrollBar()->value() == 0 &&
           area.verticalScrollBar()->value() == 0;
}

}  // namespace

void replaceText(QPlainTextEdit& area, const QString& text)
{
    QTextDocument& document = *area.document();
    // setPlainText() spends most of its time laying out the new text to keep
    // the cursor in view, which only matters once the cursor or the view has
    // moved. Otherwise the new text goes in after the old one (text inserted
    // at the cursor would push it along) and the old text is then removed,
    // which leaves the cursor at the start, where it was.
    if (document.isEmpty() || !atRest(area)) {
        area.setPlainText(text);
        return;
    }
    // No undo history across a replacement, as with setPlainText().
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor edit(&document);
    edit.beginEditBlock();
    edit.movePosition(QTextCursor::End);
    const int oldEnd = edit.position();
    edit.insertText(text);
    edit.setPosition(0);
    edit.setPosition(oldEnd, QTextCursor::KeepAnchor);
    edit.removeSelectedText();
    edit.endEditBlock();
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
}
