#pragma once

// Replacing the text area's content without laying the new text out first.

class QPlainTextEdit;
class QString;

/// Makes `area` hold exactly `text` and leaves it as QPlainTextEdit's own
/// setPlainText() does: cursor at the start with nothing selected, nothing to
/// undo, not modified, scrolled to the top-left corner. Cheaper than
/// setPlainText() in the usual case, where the area is already in that
/// state: the new lines are not laid out here, only when they are painted.
/// UI thread only.
void replaceText(QPlainTextEdit& area, const QString& text);
