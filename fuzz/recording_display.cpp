// The fuzz run's display: dialog answers, counted and checked texts, and the
// close after one pass of playback.

#include "fuzz/recording_display.h"

#include <string_view>

namespace {

constexpr std::string_view kProgressPrefix = "当前读取进度：";
constexpr std::size_t kRowLength = 185;  // 92 cells twice, and the line feed
constexpr std::size_t kMaxRows = 400;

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

// Rows of 184 characters from ' ' to '(' each ended by a line feed, at most
// kMaxRows of them (none for a frame too wide for one row).
bool isTextFrame(std::string_view text)
{
    if (text.size() % kRowLength != 0 || text.size() / kRowLength > kMaxRows)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i % kRowLength == kRowLength - 1 ? c != '\n' : (c < ' ' || c > '('))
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
        if (!malformed_ && !isTextFrame(text))
            malformed_ = "text frame " + std::to_string(textFrames_) + " of " + std::to_string(text.size()) +
                         " characters is not rows of 184 ramp characters, at most 400";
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
    // Every third frame read became a text frame.
    const int made = (framesRead_ + 2) / 3;
    if (textFrames_ >= made)
        open_ = false;
    return open_;
}
