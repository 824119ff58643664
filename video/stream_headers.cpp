// The played stream's headers, read with its codec's parser from the
// stream's extradata and first packets. A container may declare any size,
// or none (MPEG-TS declares none, a raw stream has no container); the
// decoder goes by what the bitstream says, and so does this.

#include "video/stream_headers.h"

#include <cstdint>

#include "video/container_input.h"
#include "video/parameter_sets.h"
#include "video/vp9_header.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// The headers come first in any stream that plays; reading further would
// only make opening slow. The bytes count the container's own headers too.
constexpr int kMostPackets = 48;
constexpr std::int64_t kMostBytes = std::int64_t{48} << 20;

int readLimit(void* data)
{
    const auto* context = static_cast<const AVFormatContext*>(*static_cast<AVFormatContext**>(data));
    return context != nullptr && context->pb != nullptr && context->pb->bytes_read > kMostBytes ? 1 : 0;
}

struct ParserCloser {
    void operator()(AVCodecParserContext* parser) const { av_parser_close(parser); }
};
struct CodecCloser {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// The pictures that the sequence parameter sets among `data` declare, the
// most of any: NAL units after start codes (Annex B), or each after its
// length in `lengthBytes` bytes (MP4 and Matroska); a configuration record
// (avcC, hvcC) is read through its units' lengths.
int declaredPictures(int codec, const std::uint8_t* data, std::size_t size, int lengthBytes)
{
    const auto read = codec == AV_CODEC_ID_H264 ? h264DecodedPictures : hevcDecodedPictures;
    int most = 0;
    const auto unit = [&](std::size_t at, std::size_t end) {
        most = std::max(most, read(data + at, end - at));
    };
    if (size >= 3 && data[0] == 0 && data[1] == 0 &&
        (data[2] == 1 || (size >= 4 && data[2] == 0 && data[3] == 1))) {
        std::size_t start = 0;
        bool inUnit = false;
        for (std::size_t i = 0; i + 2 < size; ++i) {
            if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
                if (inUnit)
                    unit(start, i);
                start = i + 3;
                inUnit = true;
                i += 2;
            }
        }
        if (inUnit)
            unit(start, size);
        return most;
    }
    for (std::size_t at = 0; at + lengthBytes <= size;) {
        std::size_t length = 0;
        for (int i = 0; i < lengthBytes; ++i)
            length = (length << 8) | data[at + i];
        at += lengthBytes;
        if (length > size - at)
            break;
        unit(at, at + length);
        at += length;
    }
    return most;
}

// The sequence parameter sets in a configuration record, and how many bytes
// give each unit's length in the packets.
int recordPictures(int codec, const std::uint8_t* data, std::size_t size, int& lengthBytes)
{
    int most = 0;
    if (codec == AV_CODEC_ID_H264 && size >= 7 && data[0] == 1) {
        lengthBytes = (data[4] & 3) + 1;
        std::size_t at = 6;
        for (int i = 0; i < (data[5] & 0x1f) && at + 2 <= size; ++i) {
            const std::size_t length = (std::size_t{data[at]} << 8) | data[at + 1];
            if (at + 2 + length > size)
                break;
            most = std::max(most, declaredPictures(codec, data + at, length + 2, 2));
            at += 2 + length;
        }
    } else if (codec == AV_CODEC_ID_HEVC && size >= 23 && data[0] == 1) {
        lengthBytes = (data[21] & 3) + 1;
        std::size_t at = 23;
        for (int array = 0; array < data[22] && at + 3 <= size; ++array) {
            const int units = (data[at + 1] << 8) | data[at + 2];
            at += 3;
            for (int i = 0; i < units && at + 2 <= size; ++i) {
                const std::size_t length = (std::size_t{data[at]} << 8) | data[at + 1];
                if (at + 2 + length > size)
                    return most;
                most = std::max(most, declaredPictures(codec, data + at, length + 2, 2));
                at += 2 + length;
            }
        }
    } else {
        most = declaredPictures(codec, data, size, lengthBytes);
    }
    return most;
}

}  // namespace

StreamHeaders streamHeaders(const std::string& path)
{
    StreamHeaders headers;
    // The callback reads the context through this, once it is made.
    AVFormatContext* watched = nullptr;
    const Container context = openContainer(path, {readLimit, &watched});
    if (!context)
        return headers;
    watched = context.get();
    int index = -1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (index < 0 && context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            index = static_cast<int>(i);
        else
            context->streams[i]->discard = AVDISCARD_ALL;
    }
    if (index < 0)
        return headers;
    const AVCodecParameters& declared = *context->streams[index]->codecpar;
    headers.found = true;
    headers.codec = declared.codec_id;
    headers.width = declared.width;
    headers.height = declared.height;

    const bool parameterSets = declared.codec_id == AV_CODEC_ID_H264 || declared.codec_id == AV_CODEC_ID_HEVC;
    int lengthBytes = 4;
    if (parameterSets && declared.extradata != nullptr)
        headers.decodedPictures =
            recordPictures(declared.codec_id, declared.extradata, declared.extradata_size, lengthBytes);

    const std::unique_ptr<AVCodecParserContext, ParserCloser> parser(av_parser_init(declared.codec_id));
    const std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(nullptr));
    const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!codec || !packet || avcodec_parameters_to_context(codec.get(), &declared) < 0)
        return headers;
    // Each packet the demuxer gives is a whole picture: the parser need not
    // look for where one ends (and could not in length-prefixed units).
    if (parser != nullptr)
        parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    const bool vp9 = declared.codec_id == AV_CODEC_ID_VP9;
    Vp9Picture keyFrame;
    const auto complete = [&] {
        if (vp9)
            return keyFrame.pixelFormat >= 0;
        return (parser == nullptr || parser->format >= 0) && (!parameterSets || headers.decodedPictures > 0);
    };
    for (int packets = 0;
         packets < kMostPackets && !complete() && av_read_frame(context.get(), packet.get()) >= 0;
         av_packet_unref(packet.get())) {
        if (packet->stream_index != index)
            continue;
        ++packets;
        if (vp9)
            keyFrame = vp9KeyFramePicture(packet->data, packet->size);
        if (parameterSets)
            headers.decodedPictures =
                std::max(headers.decodedPictures,
                         declaredPictures(declared.codec_id, packet->data, packet->size, lengthBytes));
        const std::uint8_t* data = packet->data;
        int left = packet->size;
        while (parser != nullptr && left > 0) {
            std::uint8_t* out = nullptr;
            int outSize = 0;
            const int used = av_parser_parse2(parser.get(), codec.get(), &out, &outSize, data, left,
                                              packet->pts, packet->dts, packet->pos);
            if (used <= 0)
                break;
            data += used;
            left -= used;
        }
    }
    if (parser != nullptr && parser->width > 0 && parser->height > 0) {
        // The decoder allocates the coded size, which covers the shown one.
        headers.width = std::max(parser->width, parser->coded_width);
        headers.height = std::max(parser->height, parser->coded_height);
    }
    if (parser != nullptr)
        headers.pixelFormat = parser->format;
    if (keyFrame.pixelFormat >= 0) {
        headers.width = keyFrame.width;
        headers.height = keyFrame.height;
        headers.pixelFormat = keyFrame.pixelFormat;
    }
    return headers;
}
