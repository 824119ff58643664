// The scripted display's answers and records.

#include "tests/support/scripted_display.h"

#include <opencv2/core.hpp>

#include "textframe/frame_to_text.h"
#include "worker/progress_message.h"

namespace {

bool isProgress(const std::string& text)
{
    return text.rfind(kProgressPrefix, 0) == 0;
}

}  // namespace

std::optional<std::string> ScriptedDisplay::selectPath()
{
    // Counted before the script is looked at: with one answer, the second call closes the display
    // uncounted, and a third raises dialogsWhileClosed to 1.
    if (!open)
        ++dialogsWhileClosed;
    if (!open || answers.empty()) {
        open = false;
        return std::nullopt;
    }
    ++dialogs;
    std::string answer = answers.front();
    answers.pop_front();
    check();
    return answer;
}

bool ScriptedDisplay::showText(const std::string& text)
{
    if (!open)
        return false;
    shown.push_back(text);
    // The text is recorded first so that closeWhen sees it; a text that triggers the close still
    // counts as shown, and the next call fails.
    check();
    return true;
}

void ScriptedDisplay::requestQuit()
{
    quitRequested = true;
}

bool ScriptedDisplay::pause(std::chrono::nanoseconds duration)
{
    if (!open)
        return false;
    pauses.push_back(duration);
    check();
    // Unlike showText(), this reports a close that the call itself brought about.
    return open;
}

std::vector<std::string> ScriptedDisplay::progressMessages() const
{
    std::vector<std::string> result;
    for (const std::string& text : shown)
        if (isProgress(text))
            result.push_back(text);
    return result;
}

std::vector<std::string> ScriptedDisplay::textFrames() const
{
    std::vector<std::string> result;
    for (const std::string& text : shown)
        if (!isProgress(text))
            result.push_back(text);
    return result;
}

void ScriptedDisplay::check()
{
    if (open && closeWhen(*this))
        open = false;
}

bool ScriptedSource::open(const std::string& path)
{
    paths.push_back(path);
    if (whileOpening)
        whileOpening();
    return opens;
}

bool ScriptedSource::grab()
{
    // Gets the index of the frame about to be grabbed, even when that grab then fails.
    if (whileGrabbing)
        whileGrabbing(grabs);
    // grabs doubles as the next frame's index: with failFrom 2, frames 0 and 1 succeed, then grabs
    // stays at 2 and every later grab fails.
    if (grabs >= frames || grabs == failFrom)
        return false;
    ++grabs;
    return true;
}

bool ScriptedSource::retrieveText(std::string& text)
{
    // The current frame is grabs - 1, so nothing can be retrieved before the first grab.
    if (grabs == 0 || grabs - 1 == failRetrieveAt)
        return false;
    text = frameToText(draw ? draw(grabs - 1) : cv::Mat(4, 8, CV_8UC3, cv::Scalar::all(0)));
    return true;
}
