/*
 * Decodes a video file with FFmpeg and gives the RGBA picture that belongs to a point in time.
 * Open must succeed first; it also decodes one frame ahead. From then on m_Frame holds the
 * upcoming frame and m_Current the converted picture on show, and FrameAt moves frames from one to
 * the other until the upcoming one is too late for the time asked. A time before the current
 * picture goes back to the start through Rewind.
 */
#include "VideoSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <filesystem>

namespace lmsim {

// Does a trial Open at a small output size, so the decoding of a first frame and the duration
// needed for looping are checked too.
bool CheckVideoFile(const std::string& file, bool loop, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        why = "video \"" + file + "\": no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(file, ec)) {
        why = "video \"" + file + "\": not a regular file";
        return false;
    }
    VideoSource v;
    std::string error;
    if (!v.Open(file, loop, 64, 64, error)) {
        why = error;
        return false;
    }
    return true;
}

VideoSource::~VideoSource() { Close(); }

// Works after an Open that failed halfway, as it tests each pointer. sws_freeContext does not
// clear the pointer as the other calls do, hence the assignment.
void VideoSource::Close() {
    if (m_Sws) sws_freeContext(m_Sws);
    m_Sws = nullptr;
    if (m_Frame) av_frame_free(&m_Frame);
    if (m_Packet) av_packet_free(&m_Packet);
    if (m_Dec) avcodec_free_context(&m_Dec);
    if (m_Fmt) avformat_close_input(&m_Fmt);
}

bool VideoSource::Open(const std::string& file, bool loop, int32_t width, int32_t height, std::string& error) {
    const std::string where = "video \"" + file + "\": ";
    m_Loop = loop;
    m_Width = width;
    m_Height = height;
    if (avformat_open_input(&m_Fmt, file.c_str(), nullptr, nullptr) < 0) {
        error = where + "not a video file FFmpeg can open";
        return false;
    }
    if (avformat_find_stream_info(m_Fmt, nullptr) < 0) {
        error = where + "no stream information";
        return false;
    }
    m_Stream = av_find_best_stream(m_Fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_Stream < 0) {
        error = where + "holds no video stream";
        return false;
    }
    AVStream* st = m_Fmt->streams[m_Stream];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) {
        error = where + "no decoder for its codec";
        return false;
    }
    if (st->codecpar->width < 1 || st->codecpar->height < 1 || st->codecpar->width > 8192 ||
        st->codecpar->height > 8192) {
        error = where + "picture size out of range (1 to 8192)";
        return false;
    }
    m_Dec = avcodec_alloc_context3(codec);
    if (!m_Dec || avcodec_parameters_to_context(m_Dec, st->codecpar) < 0 || avcodec_open2(m_Dec, codec, nullptr) < 0) {
        error = where + "the decoder does not open";
        return false;
    }
    m_TimeBase = av_q2d(st->time_base);
    // A stream duration counts time base units, 300 at 1/30 being 10 s; the container's counts
    // AV_TIME_BASE units.
    if (st->duration > 0)
        m_Duration = st->duration * m_TimeBase;
    else if (m_Fmt->duration > 0)
        m_Duration = m_Fmt->duration / double(AV_TIME_BASE);
    m_Frame = av_frame_alloc();
    m_Packet = av_packet_alloc();
    m_Current.assign(size_t(width) * height * 4, 0);
    if (!m_Frame || !m_Packet || !DecodeNext()) {
        error = where + "no frame can be decoded";
        return false;
    }
    if (loop && !(m_Duration > 0)) {
        error = where + "its duration is unknown, so it cannot loop";
        return false;
    }
    return true;
}

bool VideoSource::DecodeNext() {
    m_HaveNext = false;
    while (!m_Eof) {
        // Asks for a frame first and feeds a packet on EAGAIN alone, since one packet may yield no
        // frame or several.
        const int r = avcodec_receive_frame(m_Dec, m_Frame);
        if (r == 0) {
            const int64_t pts =
                m_Frame->best_effort_timestamp != AV_NOPTS_VALUE ? m_Frame->best_effort_timestamp : m_Frame->pts;
            m_NextPts = pts != AV_NOPTS_VALUE ? pts * m_TimeBase : m_LastPts;
            // Times count from the stream's start: at 1/90000, a timestamp of 12000 with start
            // 9000 becomes 3000 units, about 0.033 s.
            if (m_Fmt->streams[m_Stream]->start_time != AV_NOPTS_VALUE)
                m_NextPts -= m_Fmt->streams[m_Stream]->start_time * m_TimeBase;
            m_HaveNext = true;
            return true;
        }
        if (r == AVERROR_EOF) {
            m_Eof = true;
            break;
        }
        if (r != AVERROR(EAGAIN)) return false;
        const int rr = av_read_frame(m_Fmt, m_Packet);
        if (rr < 0) {
            // The null packet makes the decoder hand out the frames it still holds, and
            // AVERROR_EOF then ends the loop.
            avcodec_send_packet(m_Dec, nullptr);  // drain
            continue;
        }
        if (m_Packet->stream_index == m_Stream) avcodec_send_packet(m_Dec, m_Packet);
        av_packet_unref(m_Packet);
    }
    return false;
}

bool VideoSource::Rewind() {
    if (av_seek_frame(m_Fmt, m_Stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Flushing drops frames of the old position and ends draining; without clearing m_Eof,
    // DecodeNext would return at once.
    avcodec_flush_buffers(m_Dec);
    m_Eof = false;
    m_HaveCurrent = false;
    return DecodeNext();
}

bool VideoSource::FrameAt(uint64_t t_ns, uint8_t* rgba) {
    double t = double(t_ns) * 1e-9;
    if (m_Loop && m_Duration > 0) t = std::fmod(t, m_Duration);
    // A loop wrap lands here too: with 10 s of video, 23.5 s becomes 3.5 s.
    if (m_HaveCurrent && t + 1e-9 < m_CurrentPts)
        if (!Rewind()) return false;
    auto take = [&] {
        m_Sws = sws_getCachedContext(m_Sws, m_Frame->width, m_Frame->height, AVPixelFormat(m_Frame->format), m_Width,
                                     m_Height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_Sws) return false;
        uint8_t* dst[4] = {m_Current.data(), nullptr, nullptr, nullptr};
        int stride[4] = {m_Width * 4, 0, 0, 0};
        sws_scale(m_Sws, m_Frame->data, m_Frame->linesize, 0, m_Frame->height, dst, stride);
        m_CurrentPts = m_NextPts;
        m_LastPts = m_NextPts;
        m_HaveCurrent = true;
        return true;
    };
    // The first frame is taken even if its time lies after t, so there is a picture to show.
    if (!m_HaveCurrent && m_HaveNext) {
        if (!take()) return false;
        DecodeNext();
    }
    // Frames at 0, 0.04 and 0.08 s with t = 0.05 leave the second on show and the third waiting.
    // take must copy before DecodeNext overwrites m_Frame. Past the end, without looping, the last
    // picture stays.
    while (m_HaveNext && m_NextPts <= t + 1e-9) {
        if (!take()) return false;
        DecodeNext();
    }
    std::memcpy(rgba, m_Current.data(), m_Current.size());
    return m_HaveCurrent;
}

}  // namespace lmsim
