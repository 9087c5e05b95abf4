#include "Output.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "Log.h"

namespace MediaCodec {
namespace {

std::string AvError(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, buf, sizeof(buf));
  return buf;
}

int InterruptCallback(void* opaque) {
  auto* abort = static_cast<const std::atomic<bool>*>(opaque);
  return abort && abort->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

Output::~Output() { Close(); }

void Output::Fail(const std::string& what, int err) {
  if (!m_Error.empty()) return;  // the first failure is the one reported
  m_Error = err ? fmt::format("{}: {}", what, AvError(err)) : what;
  LogError(fmt::format("[MediaCodec] output {} failed: {}", m_Url, m_Error));
}

std::string Output::Open(const Config& config, const std::atomic<bool>* abort) {
  m_Config = config;
  const char* format = "mp4";
  const char* whitelist = "file";
  switch (config.codecType) {
    case CodecType::Local:
      m_Url = "file:" + LocalPath(config.outPutPath);
      break;
    case CodecType::Rtmp:
      m_Url = config.outPutPath;
      format = "flv";
      whitelist = "rtmp,tcp";
      break;
    case CodecType::Rtp:
      m_Url = config.outPutPath;
      format = "rtp_mpegts";
      whitelist = "rtp,udp";
      break;
  }
  int err = avformat_alloc_output_context2(&m_Format, nullptr, format, m_Url.c_str());
  if (err < 0 || !m_Format) {
    Fail("the muxer cannot be made", err);
    return m_Error;
  }
  if (config.codecType == CodecType::Local) m_Format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
  std::string e = OpenVideo();
  if (e.empty() && config.HasAudio()) e = OpenAudio();
  if (!e.empty()) {
    Fail(e, 0);
    Close();
    return m_Error;
  }

  AVDictionary* ioOptions = nullptr;
  av_dict_set(&ioOptions, "protocol_whitelist", whitelist, 0);
  if (config.codecType != CodecType::Local) av_dict_set(&ioOptions, "rw_timeout", "5000000", 0);
  // A stream must be able to fail before the encoder thread waits on it for ever.
  AVIOInterruptCB interrupt{InterruptCallback, const_cast<std::atomic<bool>*>(abort)};
  if (config.codecType == CodecType::Local) {
    // Only regular files: never a device, a pipe or a directory, whatever the process may write.
    std::string local = LocalPath(config.outPutPath);
    struct stat st {};
    if (stat(local.c_str(), &st) == 0) {
      const char* why = !S_ISREG(st.st_mode)               ? "cannot open: not a regular file"
                        : access(local.c_str(), W_OK) != 0 ? "cannot open: the file is not writable"
                                                           : nullptr;
      if (why) {
        av_dict_free(&ioOptions);
        Fail(why, 0);
        Close();
        return m_Error;
      }
    } else {
      m_CreatesFile = true;
    }
  }
  err = avio_open2(&m_Format->pb, m_Url.c_str(), AVIO_FLAG_WRITE, &interrupt, &ioOptions);
  av_dict_free(&ioOptions);
  if (err < 0) {
    Fail("cannot open", err);
    Close();
    return m_Error;
  }
  m_LocalFileCreated = config.codecType == CodecType::Local;

  AVDictionary* muxOptions = nullptr;
  if (config.codecType == CodecType::Local)
    // Fragments at every key frame (one a second) with an empty movie header up front: a process
    // killed mid-recording leaves a file that plays up to its last whole fragment.
    av_dict_set(&muxOptions, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
  if (config.codecType == CodecType::Rtp)
    // Tables with every key frame, so a receiver that joins late finds them soon.
    av_dict_set(&muxOptions, "mpegts_muxer_options", "mpegts_flags=resend_headers", 0);
  err = avformat_write_header(m_Format, &muxOptions);
  av_dict_free(&muxOptions);
  if (err < 0) {
    Fail("cannot write the header", err);
    Close();
    return m_Error;
  }
  m_HeaderWritten = true;
  return {};
}

std::string Output::OpenVideo() {
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) return "the H.264 encoder (libx264) is missing";
  m_Video = avcodec_alloc_context3(codec);
  if (!m_Video) return "out of memory";
  m_Video->width = m_Config.width;
  m_Video->height = m_Config.height;
  m_Video->pix_fmt = AV_PIX_FMT_YUV420P;
  m_Video->time_base = AVRational{1, m_Config.fps};
  m_Video->framerate = AVRational{m_Config.fps, 1};
  m_Video->bit_rate = m_Config.bitRate;
  m_Video->rc_max_rate = m_Config.bitRate;
  m_Video->rc_buffer_size = m_Config.bitRate;
  m_Video->gop_size = m_Config.fps;
  m_Video->keyint_min = m_Config.fps;
  m_Video->max_b_frames = 0;
  m_Video->color_range = AVCOL_RANGE_MPEG;
  m_Video->colorspace = AVCOL_SPC_SMPTE170M;
  if (m_Format->oformat->flags & AVFMT_GLOBALHEADER) m_Video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "preset", "veryfast", 0);
  av_dict_set(&options, "tune", "zerolatency", 0);
  // Exactly one key frame a second: no extra ones at scene cuts.
  av_dict_set(&options, "x264-params", "scenecut=0", 0);
  int err = avcodec_open2(m_Video, codec, &options);
  av_dict_free(&options);
  if (err < 0) return "the H.264 encoder cannot be opened: " + AvError(err);
  m_VideoStream = avformat_new_stream(m_Format, nullptr);
  if (!m_VideoStream) return "out of memory";
  m_VideoStream->time_base = m_Video->time_base;
  m_VideoStream->avg_frame_rate = m_Video->framerate;
  avcodec_parameters_from_context(m_VideoStream->codecpar, m_Video);

  m_VideoFrame = av_frame_alloc();
  m_Packet = av_packet_alloc();
  if (!m_VideoFrame || !m_Packet) return "out of memory";
  m_VideoFrame->format = m_Video->pix_fmt;
  m_VideoFrame->width = m_Config.width;
  m_VideoFrame->height = m_Config.height;
  if (av_frame_get_buffer(m_VideoFrame, 0) < 0) return "out of memory";
  // The colour conversion runs in slices on every core the encoder may use, as x264 does.
  m_Sws = sws_alloc_context();
  if (!m_Sws) return "out of memory";
  av_opt_set_int(m_Sws, "srcw", m_Config.width, 0);
  av_opt_set_int(m_Sws, "srch", m_Config.height, 0);
  av_opt_set_int(m_Sws, "src_format", AV_PIX_FMT_RGBA, 0);
  av_opt_set_int(m_Sws, "dstw", m_Config.width, 0);
  av_opt_set_int(m_Sws, "dsth", m_Config.height, 0);
  av_opt_set_int(m_Sws, "dst_format", AV_PIX_FMT_YUV420P, 0);
  av_opt_set_int(m_Sws, "sws_flags", SWS_POINT, 0);
  av_opt_set_int(m_Sws, "threads", 0, 0);
  if (sws_init_context(m_Sws, nullptr, nullptr) < 0) return "the colour converter cannot be made";
  m_SourceFrame = av_frame_alloc();
  if (!m_SourceFrame) return "out of memory";
  if (m_Config.useLinnerTexture) {
    m_LinearToSrgb.resize(256);
    for (int i = 0; i < 256; ++i) {
      double c = i / 255.0;
      double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
      m_LinearToSrgb[i] = uint8_t(std::lround(s * 255.0));
    }
  }
  return {};
}

std::string Output::OpenAudio() {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!codec) return "the AAC encoder is missing";
  m_Audio = avcodec_alloc_context3(codec);
  if (!m_Audio) return "out of memory";
  m_Audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
  m_Audio->sample_rate = m_Config.audioSampleRate;
  m_Audio->ch_layout = AV_CHANNEL_LAYOUT_MONO;
  m_Audio->bit_rate = ClampAacBitRate(m_Config.audioBitRate, m_Config.audioSampleRate);
  m_Audio->time_base = AVRational{1, m_Config.audioSampleRate};
  if (m_Format->oformat->flags & AVFMT_GLOBALHEADER) m_Audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int err = avcodec_open2(m_Audio, codec, nullptr);
  if (err < 0) return "the AAC encoder cannot be opened: " + AvError(err);
  m_AudioStream = avformat_new_stream(m_Format, nullptr);
  if (!m_AudioStream) return "out of memory";
  m_AudioStream->time_base = m_Audio->time_base;
  avcodec_parameters_from_context(m_AudioStream->codecpar, m_Audio);
  m_AudioFrame = av_frame_alloc();
  if (!m_AudioFrame) return "out of memory";
  m_AudioFrame->format = m_Audio->sample_fmt;
  m_AudioFrame->nb_samples = m_Audio->frame_size;
  av_channel_layout_copy(&m_AudioFrame->ch_layout, &m_Audio->ch_layout);
  m_AudioFrame->sample_rate = m_Audio->sample_rate;
  if (av_frame_get_buffer(m_AudioFrame, 0) < 0) return "out of memory";
  m_AudioPending.reserve(size_t(m_Audio->frame_size) * 2);
  // The encoder's priming samples come out first: the sound starts that much later in the
  // stream, and as many mixed samples are dropped, so sound and picture stay in step and no
  // timestamp goes below zero (which would shift the whole video).
  m_AudioPts = m_Audio->initial_padding;
  m_AudioSkip = m_Audio->initial_padding;
  return {};
}

bool Output::Drain(AVCodecContext* codec, AVStream* stream) {
  for (;;) {
    int err = avcodec_receive_packet(codec, m_Packet);
    if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return true;
    if (err < 0) {
      Fail("encoding", err);
      return false;
    }
    av_packet_rescale_ts(m_Packet, codec->time_base, stream->time_base);
    m_Packet->stream_index = stream->index;
    if (m_Error.empty()) {
      err = av_interleaved_write_frame(m_Format, m_Packet);
      if (err < 0) Fail("writing", err);
    }
    av_packet_unref(m_Packet);
  }
}

bool Output::WriteVideo(const uint8_t* rgba, int64_t pts) {
  if (!m_HeaderWritten || !m_Error.empty()) return false;
  if (av_frame_make_writable(m_VideoFrame) < 0) {
    Fail("out of memory", 0);
    return false;
  }
  const int stride = m_Config.width * 4;
  const uint8_t* source = rgba;
  if (!m_LinearToSrgb.empty()) {
    size_t n = size_t(stride) * size_t(m_Config.height);
    m_Converted.resize(n);
    for (size_t i = 0; i < n; ++i) m_Converted[i] = (i & 3) == 3 ? rgba[i] : m_LinearToSrgb[rgba[i]];
    source = m_Converted.data();
  }
  // GL rows run bottom-up: start at the last row with a negative stride.
  m_SourceFrame->format = AV_PIX_FMT_RGBA;
  m_SourceFrame->width = m_Config.width;
  m_SourceFrame->height = m_Config.height;
  m_SourceFrame->data[0] = const_cast<uint8_t*>(source) + size_t(stride) * size_t(m_Config.height - 1);
  m_SourceFrame->linesize[0] = -stride;
  int converted = sws_scale_frame(m_Sws, m_VideoFrame, m_SourceFrame);
  m_SourceFrame->data[0] = nullptr;
  if (converted < 0) {
    Fail("converting a frame", converted);
    return false;
  }
  m_VideoFrame->pts = pts;
  int err = avcodec_send_frame(m_Video, m_VideoFrame);
  if (err < 0) {
    Fail("encoding a frame", err);
    return false;
  }
  ++m_VideoFrames;
  return Drain(m_Video, m_VideoStream) && m_Error.empty();
}

bool Output::EncodeAudioFrame(int count) {
  if (av_frame_make_writable(m_AudioFrame) < 0) {
    Fail("out of memory", 0);
    return false;
  }
  auto* dst = reinterpret_cast<float*>(m_AudioFrame->data[0]);
  std::memcpy(dst, m_AudioPending.data(), size_t(count) * sizeof(float));
  m_AudioFrame->nb_samples = count;
  m_AudioFrame->pts = m_AudioPts;
  m_AudioPts += count;
  int err = avcodec_send_frame(m_Audio, m_AudioFrame);
  if (err < 0) {
    Fail("encoding audio", err);
    return false;
  }
  m_AudioPending.erase(m_AudioPending.begin(), m_AudioPending.begin() + count);
  return Drain(m_Audio, m_AudioStream);
}

bool Output::WriteAudio(const float* samples, int count) {
  if (!m_Audio || !m_HeaderWritten || !m_Error.empty()) return false;
  int skip = std::min(m_AudioSkip, count);
  m_AudioSkip -= skip;
  m_AudioPending.insert(m_AudioPending.end(), samples + skip, samples + count);
  const int frame = m_Audio->frame_size;
  while (int(m_AudioPending.size()) >= frame)
    if (!EncodeAudioFrame(frame)) return false;
  return true;
}

std::string Output::Finish() {
  if (m_HeaderWritten) {
    if (m_Audio && !m_AudioPending.empty() && m_Error.empty()) {
      // The last partial AAC frame, padded with silence.
      int frame = m_Audio->frame_size;
      m_AudioPending.resize(size_t(frame), 0.0f);
      EncodeAudioFrame(frame);
    }
    if (m_Video) {
      avcodec_send_frame(m_Video, nullptr);
      Drain(m_Video, m_VideoStream);
    }
    if (m_Audio) {
      avcodec_send_frame(m_Audio, nullptr);
      Drain(m_Audio, m_AudioStream);
    }
    if (m_Error.empty()) {
      int err = av_write_trailer(m_Format);
      if (err < 0) Fail("finishing", err);
    }
    if (m_Format->pb) {
      int err = avio_closep(&m_Format->pb);
      if (err < 0) Fail("closing", err);
    }
    m_HeaderWritten = false;
  }
  Close();
  return m_Error;
}

void Output::Close() {
  if (m_Format) {
    if (m_Format->pb) avio_closep(&m_Format->pb);
    // A header that was never completed leaves no file behind.
    if (m_LocalFileCreated && m_CreatesFile && !m_HeaderWritten && m_VideoFrames == 0 && !m_Error.empty())
      unlink(LocalPath(m_Config.outPutPath).c_str());
    avformat_free_context(m_Format);
    m_Format = nullptr;
  }
  m_LocalFileCreated = false;
  avcodec_free_context(&m_Video);
  avcodec_free_context(&m_Audio);
  av_frame_free(&m_VideoFrame);
  av_frame_free(&m_AudioFrame);
  av_frame_free(&m_SourceFrame);
  av_packet_free(&m_Packet);
  if (m_Sws) sws_freeContext(m_Sws);
  m_Sws = nullptr;
}

}  // namespace MediaCodec
