// The container opened with libavformat, as OpenCV's FFmpeg reader opens it.

#include "video/container_input.h"

#include <cstdlib>

extern "C" {
#include <libavutil/dict.h>
}

namespace {

// The options OpenCV opens a file with: the ones its users may give in
// OPENCV_FFMPEG_CAPTURE_OPTIONS, "name;value|name;value", among them the
// container format, so that the headers read are the ones OpenCV reads.
// Only local files may be read: a playlist or a reference inside the file
// must not lead the check to the network.
AVDictionary* openingOptions()
{
    AVDictionary* options = nullptr;
    if (const char* given = std::getenv("OPENCV_FFMPEG_CAPTURE_OPTIONS"))
        av_dict_parse_string(&options, given, ";", "|", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    return options;
}

}  // namespace

Container openContainer(const std::string& path, AVIOInterruptCB interrupt)
{
    AVDictionary* options = openingOptions();
    const AVDictionaryEntry* formatName = av_dict_get(options, "input_format", nullptr, 0);
    auto* format = formatName != nullptr ? av_find_input_format(formatName->value) : nullptr;
    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr) {
        av_dict_free(&options);
        return nullptr;
    }
    context->interrupt_callback = interrupt;
    // (on failure avformat_open_input frees the context)
    const int opened = avformat_open_input(&context, path.c_str(), format, &options);
    av_dict_free(&options);
    return Container(opened < 0 ? nullptr : context);
}
