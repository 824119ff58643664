// The sizes a file's container declares, read with FFmpeg's libavformat.
//
// Opening a file with OpenCV probes it, and probing decodes a picture of
// every stream, not only of the one that plays: a small first stream followed
// by large ones would take half a gigabyte for every eight before the size of
// the stream that plays could be checked. So the sizes are read from the
// container first, without probing.

#include "video/declared_sizes.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
#include <libavformat/avformat.h>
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

double pixels(const AVCodecParameters& stream)
{
    return static_cast<double>(std::max(stream.width, 0)) * std::max(stream.height, 0);
}

}  // namespace

DeclaredSizes declaredSizes(const std::string& path)
{
    AVDictionary* options = openingOptions();
    const AVDictionaryEntry* formatName = av_dict_get(options, "input_format", nullptr, 0);
    auto* format = formatName != nullptr ? av_find_input_format(formatName->value) : nullptr;
    AVFormatContext* context = nullptr;
    const int opened = avformat_open_input(&context, path.c_str(), format, &options);
    av_dict_free(&options);
    DeclaredSizes sizes;
    if (opened < 0)
        return sizes;

    sizes.read = true;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters& stream = *context->streams[i]->codecpar;
        sizes.largestPixels = std::max(sizes.largestPixels, pixels(stream));
        if (stream.codec_type == AVMEDIA_TYPE_VIDEO) {
            sizes.largestVideoPixels = std::max(sizes.largestVideoPixels, pixels(stream));
            sizes.videoPixels += pixels(stream);
        }
    }
    avformat_close_input(&context);
    return sizes;
}
