// The budget, counted for the stream that plays from what its headers say
// (stream_headers.h), before anything is decoded. A decoder on T threads
// holds at once:
//   - the pictures its stream keeps (decodedPictures: the references and
//     those waiting to be shown, the one being decoded included), and one
//     more for each thread beyond the first, which decodes a picture of its
//     own (the reader lets go of the picture it took out before the next is
//     decoded: the patch opencv-ffmpeg-reader-memory.patch);
//   - beside each picture, its side data (motion vectors, for the codecs
//     that predict from other pictures);
//   - for each thread beyond the first, the thread's own tables;
// and the reader converts to BGR the rows that become text, or the whole
// frame where it cannot give chosen rows (a frame turned upright). What a
// file may add is the sum;
// the threads are the most whose sum fits kDecodingBudgetBytes. Where the
// headers say nothing, the worst that the codec allows is counted.

#include "video/memory_budget.h"

#include <algorithm>
#include <cmath>

#include "textframe/frame_to_text.h"
#include "video/frame_limit.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace {

constexpr unsigned kMostThreads = 16;  // as FFmpeg advises
// FFmpeg aligns a picture's rows to 64 bytes for its wide instructions and
// its width to its blocks: less than this many pixels across; its height to
// 16 or 32 rows, and for H.264 two more, which its motion compensation
// reads: less than this many rows.
constexpr double kPaddingColumns = 64;
constexpr double kPaddingRows = 34;
// FFmpeg's max_pixels applies to the width aligned to this many pixels.
constexpr double kAlignment = 64;
// The reader's BGR conversion, 3 bytes a pixel: of the rows that become
// text and of one band of rows that the conversion writes at a time (16 or
// fewer); of the whole frame besides, for the formats whose rows it cannot
// convert alone; and three times the frame for one it turns upright (its
// conversion, its copy, the copy turned).
constexpr double kBgrBytes = 3;
constexpr double kBandRows = 64;
// The formats whose chosen rows the reader converts alone (in the patch
// opencv-ffmpeg-reader-bounds.patch, converts_rows_exactly, with 10-bit 4:2:2
// from opencv-ffmpeg-reader-memory.patch).
constexpr AVPixelFormat kRowFormats[] = {
    AV_PIX_FMT_YUV420P,     AV_PIX_FMT_YUVJ420P,    AV_PIX_FMT_YUV422P,     AV_PIX_FMT_YUV444P,
    AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV444P12LE, AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_NV12,
    AV_PIX_FMT_GBRP,        AV_PIX_FMT_RGB24,       AV_PIX_FMT_BGRA,        AV_PIX_FMT_PAL8,
    AV_PIX_FMT_GRAY8,       AV_PIX_FMT_GRAY16LE};
// A thread's own tables beside its pictures (HEVC's and H.264's deblocking,
// prediction and entropy state), per pixel.
constexpr double kThreadBytesPerPixel = 1;

// The pictures the stream keeps, the one being decoded included: as its
// headers declare them, or else the most its standard allows.
int keptPictures(const StreamHeaders& headers)
{
    // FFmpeg's HEVC decoder lets out a picture only once its buffer is full,
    // and the current picture comes beside it: one more than the stream says.
    if (headers.decodedPictures > 0)
        return headers.decodedPictures + (headers.codec == AV_CODEC_ID_HEVC ? 1 : 0);
    switch (headers.codec) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
        return 17;  // 16 and the current one
    case AV_CODEC_ID_AV1:
    case AV_CODEC_ID_VP9:
        return 9;  // 8 reference slots and the current picture
    case AV_CODEC_ID_VP8:
        return 4;  // last, golden, altref and the current picture
    default:
        break;
    }
    // FFV1 and PNG keep no other picture either, though FFmpeg does not
    // mark them intra-only (APNG, which does, is a codec of its own).
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(static_cast<AVCodecID>(headers.codec));
    if ((descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0) ||
        headers.codec == AV_CODEC_ID_FFV1 || headers.codec == AV_CODEC_ID_PNG)
        return 1;
    return 17;  // unknown: as many as the most that any standard allows
}

// Side data per pixel of each picture kept: a motion vector field of 12
// bytes for every 4 x 4 block, and its reference lists, for H.264 and HEVC;
// for AV1 (dav1d) and VP9 a motion field of 5 to 10 bytes for every 8 x 8
// block and a segmentation map of a byte for every 4 x 4.
double sideBytesPerPixel(int codec)
{
    switch (codec) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
        return 0.75;
    case AV_CODEC_ID_AV1:
    case AV_CODEC_ID_VP9:
        return 0.15;
    default:
        return 0;
    }
}

// The bytes of one picture of `width` x `height` in `format`, padded; for an
// unknown format, the widest a decoder gives, 16-bit RGBA.
double pictureBytes(int format, double width, double height)
{
    const double padded = (width + kPaddingColumns) * (height + kPaddingRows);
    if (format < 0 || av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format)) == nullptr)
        return 8 * padded;
    // The size of a 64 x 64 block, to the whole picture.
    const int block = av_image_get_buffer_size(static_cast<AVPixelFormat>(format), 64, 64, 1);
    return block > 0 ? block / (64.0 * 64.0) * padded : 8 * padded;
}

double bytesAt(const StreamHeaders& headers, int threads, double width, double height, Conversion conversion)
{
    const double pixels = width * height;
    const double pictures = keptPictures(headers) + (threads - 1);
    const double picture =
        pictureBytes(headers.pixelFormat, width, height) + sideBytesPerPixel(headers.codec) * pixels;
    const bool byRows = std::find(std::begin(kRowFormats), std::end(kRowFormats), headers.pixelFormat) !=
                        std::end(kRowFormats);
    const double rows = width * (std::min<double>(height, kMaxTextRows) + kBandRows);
    const double converted = conversion == Conversion::WholeFrame ? 3 * pixels
                             : byRows                             ? rows
                                                                  : pixels + rows;
    return pictures * picture + (threads - 1) * kThreadBytesPerPixel * pixels + kBgrBytes * converted;
}

// The largest picture, in FFmpeg's count, that `threads` threads decode
// within the budget, never over the limit: of an ordinary shape (16:9),
// whose padding is slight, as any picture the stream may grow to midway;
// the cost grows with the pixels, so a halving search finds it.
double largestPicture(const StreamHeaders& headers, int threads, Conversion conversion)
{
    const auto fits = [&](double pixels) {
        return bytesAt(headers, threads, std::sqrt(pixels * 16 / 9), std::sqrt(pixels * 9 / 16),
                       conversion) <= kDecodingBudgetBytes;
    };
    if (fits(kMaxFramePixels))
        return kMaxFramePixels;
    double low = 0;
    double high = kMaxFramePixels;
    for (int step = 0; step < 40; ++step)
        (fits((low + high) / 2) ? low : high) = (low + high) / 2;
    return std::floor(low);
}

}  // namespace

DecoderPlan planDecoder(const StreamHeaders& headers, unsigned processors, Conversion conversion)
{
    // A stream that says nothing of its size is counted at the limit: it is
    // what the decoder may reach.
    double width = headers.width;
    double height = headers.height;
    if (width * height > kMaxFramePixels)
        return {};
    if (width <= 0 || height <= 0) {
        width = 7680;
        height = 4320;
    }
    // FFmpeg's count of the stream's pictures, its width aligned.
    const double aligned = std::ceil(width / kAlignment) * kAlignment * height;
    const int wanted = static_cast<int>(std::clamp(processors, 1u, kMostThreads));
    for (int threads = wanted; threads >= 1; --threads) {
        const double most = largestPicture(headers, threads, conversion);
        if (bytesAt(headers, threads, width, height, conversion) <= kDecodingBudgetBytes && aligned <= most)
            return {.threads = threads, .maxPixels = most};
    }
    return {};
}
