// The sizes a file's container declares, read with FFmpeg's libavformat.
//
// Opening a file with OpenCV probes it, and probing decodes a picture of
// every stream, not only of the one that plays: a small first stream followed
// by large ones would take half a gigabyte for every eight before the size of
// the stream that plays could be checked. So the sizes are read from the
// container first, without probing.

#include "video/declared_sizes.h"

#include <algorithm>

#include "video/container_input.h"

namespace {

double pixels(const AVCodecParameters& stream)
{
    return static_cast<double>(std::max(stream.width, 0)) * std::max(stream.height, 0);
}

}  // namespace

DeclaredSizes declaredSizes(const std::string& path)
{
    DeclaredSizes sizes;
    const Container context = openContainer(path);
    if (!context)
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
    return sizes;
}
