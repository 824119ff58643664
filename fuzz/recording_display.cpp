// The fuzz run's display: dialog answers, counted and checked texts, and the
// close after one pass of playback.

#include "fuzz/recording_display.h"

#include <string_view>

#include "textframe/frame_to_text.h"
#include "textframe/text_frame_form.h"
#include "worker/progress_message.h"
#include "worker/worker.h"

namespace {

bool isLoadingMessage(std::string_view text)
{
    if (text.substr(0, kProgressPrefix.size()) != kProgressPrefix)
        return false;
    const std::string_view number = text.substr(kProgressPrefix.size());
    if (number.size() < 2 || number.back() != '%')
        return false;
    for (const char c : number.substr(0, number.size() - 1)) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> RecordingDisplay::selectPath()
{
    if (!open_)
        return std::nullopt;
    ++dialogs_;
    return dialogs_ == 1 ? path_ : std::string();
}

bool RecordingDisplay::showText(const std::string& text)
{
    if (!open_)
        return false;
    if (playing_) {
        ++textFrames_;
        for (const char c : text)
            textDigest_ = (textDigest_ ^ static_cast<unsigned char>(c)) * 1099511628211u;
        if (!malformed_ && !isWellFormedTextFrame(text))
            malformed_ = "text frame " + std::to_string(textFrames_) + " of " + std::to_string(text.size()) +
                         " characters is not rows of " + std::to_string(kTextRowCharacters) +
                         " ramp characters, at most " + std::to_string(kMaxTextRows);
    } else {
        ++framesRead_;
        if (!malformed_ && !isLoadingMessage(text))
            malformed_ =
                "loading message " + std::to_string(framesRead_) + " is \"" + text.substr(0, 80) + "\"";
    }
    return true;
}

bool RecordingDisplay::pause(std::chrono::nanoseconds)
{
    // The worker only pauses once loading has ended: before each text frame.
    playing_ = true;
    // Every kSamplingStep-th frame read, from the first, became a text frame.
    const int made = (framesRead_ + kSamplingStep - 1) / kSamplingStep;
    if (textFrames_ >= made)
        open_ = false;
    return open_;
}
