// The worker's texts into the text area, skipping those it already holds.

#include "window/text_area_feed.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QString>

#include "window/replace_text.h"
#include "worker/ui_handoff.h"

TextAreaFeed::TextAreaFeed(QPlainTextEdit& area, UiHandoff& handoff) : area_(area), handoff_(handoff)
{
    // Whatever a person does to the area, it may no longer be as the worker
    // left it.
    const auto touched = [this] { untouched_ = false; };
    connect(&area, &QPlainTextEdit::textChanged, this, touched);
    connect(&area, &QPlainTextEdit::selectionChanged, this, touched);
    connect(&area, &QPlainTextEdit::cursorPositionChanged, this, touched);
    connect(area.horizontalScrollBar(), &QScrollBar::valueChanged, this, touched);
    connect(area.verticalScrollBar(), &QScrollBar::valueChanged, this, touched);
}

bool TextAreaFeed::show(const std::string& text)
{
    // Should a person touch the area meanwhile, the text is "shown" before
    // that touch, just as if the UI thread had been quicker.
    if (untouched_ && text == lastShown_)
        return true;
    const bool shown = whileOpen([this, &text] {
        replaceText(area_, QString::fromStdString(text));
        // After the replacement, whose own changes to the area clear it.
        untouched_ = true;
    });
    if (shown)
        lastShown_ = text;
    return shown;
}

void TextAreaFeed::windowClosed()
{
    closed_ = true;
    // The worker's next text comes to the UI thread and learns of it.
    untouched_ = false;
}

bool TextAreaFeed::whileOpen(const std::function<void()>& action)
{
    bool done = false;
    const bool ran = handoff_.run([this, &action, &done] {
        if (closed_)
            return;
        action();
        done = true;
    });
    return ran && done;
}
