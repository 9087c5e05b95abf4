#include "Output.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "Log.h"
#include "Url.h"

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

const char* MuxerName(CodecType type) {
  switch (type) {
    case CodecType::Local:
      return "mp4";
    case CodecType::Rtmp:
      return "flv";
    case CodecType::Rtp:
      return "rtp_mpegts";
  }
  return "mp4";
}

// The I/O of a local file: our own descriptor, so the file is created exclusively and flushed
// to the disk before it is renamed.
struct FileIo {
  int fd;
  int* lastErrno;
};

int WriteFile(void* opaque, uint8_t* data, int size) {
  auto* io = static_cast<FileIo*>(opaque);
  int left = size;
  while (left > 0) {
    ssize_t n = ::write(io->fd, data, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *io->lastErrno = n < 0 ? errno : ENOSPC;
      return AVERROR(*io->lastErrno);
    }
    data += n;
    left -= int(n);
  }
  return size;
}

int64_t SeekFile(void* opaque, int64_t offset, int whence) {
  auto* io = static_cast<FileIo*>(opaque);
  if (whence == AVSEEK_SIZE) {
    struct stat st {};
    return fstat(io->fd, &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
  }
  off_t at = lseek(io->fd, off_t(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : int64_t(at);
}

// Makes a rename durable: the folder's entry goes to the disk too.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Output::~Output() { Close(); }

void Output::Fail(const std::string& what, int err) {
  if (!m_Error.empty()) return;  // the first failure is the one reported
  m_Error = err ? fmt::format("{}: {}", what, AvError(err)) : what;
  if (m_VideoFrames > 0 && !m_TempPath.empty())
    m_Error += fmt::format(" (what was recorded is kept in {})", m_TempPath);
  LogError(fmt::format("[MediaCodec] output {} failed: {}", RedactUrl(m_Url), m_Error));
}

void Output::Lose(const std::string& what, int err) {
  if (m_Lost) return;
  m_Lost = true;
  m_LostReason = err ? fmt::format("{}: {}", what, AvError(err)) : what;
  CloseMuxer();
}

std::string Output::Open(const Config& config, const std::atomic<bool>* abort) {
  m_Config = config;
  m_Abort = abort;
  m_Url = config.codecType == CodecType::Local ? LocalPath(config.outPutPath) : config.outPutPath;
  const AVOutputFormat* format = av_guess_format(MuxerName(config.codecType), nullptr, nullptr);
  if (!format) {
    Fail("the muxer is missing", 0);
    return m_Error;
  }
  if (config.codecType == CodecType::Local) {
    // Only a new regular file: never a device, a pipe, a socket or a folder, and never a file
    // that is there already (whatever the process may write).
    m_FinalPath = m_Url;
    m_TempPath = m_FinalPath + ".part";
    struct stat st {};
    if (lstat(m_FinalPath.c_str(), &st) == 0) {
      Fail(S_ISREG(st.st_mode) ? "cannot open: the file exists (a recording never replaces a file)"
                               : "cannot open: not a regular file",
           0);
      return m_Error;
    }
    m_Fd = ::open(m_TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m_Fd < 0) {
      const int err = errno;
      m_TempPath.clear();  // not ours: never removed
      Fail(fmt::format("cannot open {}.part: {}", m_FinalPath, std::strerror(err)), 0);
      return m_Error;
    }
  }
  std::string e = OpenVideo();
  if (e.empty() && config.HasAudio()) e = OpenAudio();
  if (e.empty()) e = OpenMuxer();
  if (!e.empty()) {
    Fail(e, 0);
    Close();
    return m_Error;
  }
  return {};
}

std::string Output::OpenMuxer() {
  const AVOutputFormat* format = av_guess_format(MuxerName(m_Config.codecType), nullptr, nullptr);
  int err = avformat_alloc_output_context2(&m_Format, format, nullptr, nullptr);
  if (err < 0 || !m_Format) return "the muxer cannot be made: " + AvError(err);
  if (m_Config.codecType == CodecType::Local) m_Format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
  for (AVCodecContext* codec : {m_Video, m_Audio}) {
    if (!codec) continue;
    AVStream* stream = avformat_new_stream(m_Format, nullptr);
    if (!stream) return "out of memory";
    stream->time_base = codec->time_base;
    if (codec == m_Video) stream->avg_frame_rate = codec->framerate;
    avcodec_parameters_from_context(stream->codecpar, codec);
    (codec == m_Video ? m_VideoIndex : m_AudioIndex) = stream->index;
  }

  if (m_Config.codecType == CodecType::Local) {
    constexpr int kBuffer = 64 * 1024;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
    auto* io = new FileIo{m_Fd, &m_FileErrno};
    m_FileIo = buffer ? avio_alloc_context(buffer, kBuffer, 1, io, nullptr, &WriteFile, &SeekFile) : nullptr;
    if (!m_FileIo) {
      av_free(buffer);
      delete io;
      return "out of memory";
    }
    m_Format->pb = m_FileIo;
    m_Format->flags |= AVFMT_FLAG_CUSTOM_IO;
  } else {
    AVDictionary* ioOptions = nullptr;
    av_dict_set(&ioOptions, "protocol_whitelist", m_Config.codecType == CodecType::Rtmp ? "rtmp,tcp" : "rtp,udp", 0);
    // A stream must be able to fail before the encoder thread waits on it for ever.
    av_dict_set(&ioOptions, "rw_timeout", "5000000", 0);
    AVIOInterruptCB interrupt{InterruptCallback, const_cast<std::atomic<bool>*>(m_Abort)};
    m_Format->interrupt_callback = interrupt;
    err = avio_open2(&m_Format->pb, m_Url.c_str(), AVIO_FLAG_WRITE, &interrupt, &ioOptions);
    av_dict_free(&ioOptions);
    if (err < 0) return "cannot open: " + AvError(err);
  }

  AVDictionary* muxOptions = nullptr;
  if (m_Config.codecType == CodecType::Local)
    // Fragments at every key frame and every half second, with an empty movie header up front: a
    // process killed mid-recording leaves a file that plays up to its last whole fragment, and
    // the first one is on the disk within a second of the start.
    av_dict_set(&muxOptions, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
  if (m_Config.codecType == CodecType::Local) av_dict_set(&muxOptions, "frag_duration", "500000", 0);
  if (m_Config.codecType == CodecType::Rtp)
    // Tables with every key frame, so a receiver that joins late finds them soon.
    av_dict_set(&muxOptions, "mpegts_muxer_options", "mpegts_flags=resend_headers", 0);
  err = avformat_write_header(m_Format, &muxOptions);
  av_dict_free(&muxOptions);
  if (err < 0) return "cannot write the header: " + AvError(err);
  m_HeaderWritten = true;
  return {};
}

void Output::CloseMuxer() {
  if (!m_Format) return;
  if (m_Format->flags & AVFMT_FLAG_CUSTOM_IO) {
    if (m_FileIo) {
      avio_flush(m_FileIo);
      delete static_cast<FileIo*>(m_FileIo->opaque);
      av_freep(&m_FileIo->buffer);
      avio_context_free(&m_FileIo);
    }
    m_Format->pb = nullptr;
  } else if (m_Format->pb) {
    avio_closep(&m_Format->pb);
  }
  avformat_free_context(m_Format);
  m_Format = nullptr;
  m_HeaderWritten = false;
}

std::string Output::Reconnect() {
  if (!m_Lost) return {};
  CloseMuxer();
  std::string e = OpenMuxer();
  if (!e.empty()) {
    CloseMuxer();
    return e;
  }
  m_Lost = false;
  m_LostReason.clear();
  m_ForceKey = true;  // a receiver needs a key frame first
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
  const AVOutputFormat* format = av_guess_format(MuxerName(m_Config.codecType), nullptr, nullptr);
  if (format && (format->flags & AVFMT_GLOBALHEADER)) m_Video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "preset", "veryfast", 0);
  av_dict_set(&options, "tune", "zerolatency", 0);
  // Exactly one key frame a second: no extra ones at scene cuts. A frame forced to be a key
  // frame (after a reconnect) is an IDR frame a new receiver can start from. Offline (fixed-step
  // time) the encoder works on whole frames in parallel rather than on slices of one: slices
  // share the rate control as they run, so the same frames would not always give the same file.
  av_dict_set(&options, "x264-params", m_Config.offline ? "scenecut=0:sliced-threads=0" : "scenecut=0", 0);
  av_dict_set(&options, "forced-idr", "1", 0);
  int err = avcodec_open2(m_Video, codec, &options);
  av_dict_free(&options);
  if (err < 0) return "the H.264 encoder cannot be opened: " + AvError(err);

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
  const AVOutputFormat* format = av_guess_format(MuxerName(m_Config.codecType), nullptr, nullptr);
  if (format && (format->flags & AVFMT_GLOBALHEADER)) m_Audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int err = avcodec_open2(m_Audio, codec, nullptr);
  if (err < 0) return "the AAC encoder cannot be opened: " + AvError(err);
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

bool Output::Drain(AVCodecContext* codec) {
  for (;;) {
    int err = avcodec_receive_packet(codec, m_Packet);
    if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return true;
    if (err < 0) {
      Fail("encoding", err);
      return false;
    }
    // A lost stream drops what is encoded meanwhile; the encoders' timeline goes on.
    if (m_Error.empty() && !m_Lost && m_Format) {
      AVStream* out = m_Format->streams[codec == m_Video ? m_VideoIndex : m_AudioIndex];
      av_packet_rescale_ts(m_Packet, codec->time_base, out->time_base);
      m_Packet->stream_index = out->index;
      err = av_interleaved_write_frame(m_Format, m_Packet);
      if (err < 0) {
        if (m_Config.codecType == CodecType::Rtmp)
          Lose("writing", err);
        else
          Fail(m_FileErrno ? "writing: " + std::string(std::strerror(m_FileErrno)) : "writing", m_FileErrno ? 0 : err);
      }
    }
    av_packet_unref(m_Packet);
  }
}

bool Output::WriteVideo(const uint8_t* rgba, int64_t pts) {
  if (!m_Error.empty() || !m_Video) return false;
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
  const bool lost = m_Lost;
  m_VideoFrame->pict_type = m_ForceKey && !lost ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  if (!lost) m_ForceKey = false;
  int err = avcodec_send_frame(m_Video, m_VideoFrame);
  if (err < 0) {
    Fail("encoding a frame", err);
    return false;
  }
  if (lost)
    ++m_FramesLost;
  else
    ++m_VideoFrames;
  return Drain(m_Video) && m_Error.empty();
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
  return Drain(m_Audio);
}

bool Output::WriteAudio(const float* samples, int count) {
  if (!m_Audio || !m_Error.empty()) return false;
  int skip = std::min(m_AudioSkip, count);
  m_AudioSkip -= skip;
  const size_t at = m_AudioPending.size();
  m_AudioPending.insert(m_AudioPending.end(), samples + skip, samples + count);
  // The sound fades in over its first 50 ms: a tone that starts at full level out of the
  // encoder's silent priming would start with a click, and the encoder's first frames would
  // miss its level.
  const int fade = m_Config.audioSampleRate / 20;
  for (size_t i = at; i < m_AudioPending.size() && m_AudioFaded < fade; ++i, ++m_AudioFaded)
    m_AudioPending[i] *= 0.5f - 0.5f * std::cos(float(M_PI) * float(m_AudioFaded) / float(fade));
  const int frame = m_Audio->frame_size;
  while (int(m_AudioPending.size()) >= frame)
    if (!EncodeAudioFrame(frame)) return false;
  return true;
}

std::string Output::Finish(int64_t endSample) {
  if (m_Audio && m_Error.empty()) {
    // The sound ends where the picture does: the last AAC frame is as short as it needs to be
    // (the encoder takes a short last frame), never padded past the end.
    if (!m_AudioPending.empty() && m_AudioPts < endSample)
      EncodeAudioFrame(int(std::min<int64_t>(int64_t(m_AudioPending.size()), endSample - m_AudioPts)));
    avcodec_send_frame(m_Audio, nullptr);
  }
  if (m_Video && m_Error.empty()) {
    avcodec_send_frame(m_Video, nullptr);
    Drain(m_Video);
  }
  if (m_Audio && m_Error.empty()) Drain(m_Audio);
  if (m_Format && m_HeaderWritten && m_Error.empty() && !m_Lost) {
    int err = av_write_trailer(m_Format);
    if (err < 0) Fail("finishing", err);
  }
  if (m_Lost && m_Error.empty()) Fail("the stream was lost (" + m_LostReason + ") and did not come back", 0);
  if (m_Config.codecType == CodecType::Local && m_Fd >= 0) {
    if (m_FileIo) {
      avio_flush(m_FileIo);
      if (m_FileIo->error < 0 && m_Error.empty())
        Fail(m_FileErrno ? "writing: " + std::string(std::strerror(m_FileErrno)) : "writing",
             m_FileErrno ? 0 : m_FileIo->error);
    }
    CloseMuxer();
    if (m_Error.empty() && m_VideoFrames > 0) {
      std::string e = Commit();
      if (!e.empty()) Fail(e, 0);
    }
  }
  CloseMuxer();
  Close();
  return m_Error;
}

// The finished file goes to the disk, then to its name.
std::string Output::Commit() {
  const int fd = m_Fd;
  m_Fd = -1;
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return fmt::format("cannot flush {} to the disk: {}", m_TempPath, std::strerror(err));
  }
  if (::close(fd) != 0) return fmt::format("cannot close {}: {}", m_TempPath, std::strerror(errno));
  if (::renameat2(AT_FDCWD, m_TempPath.c_str(), AT_FDCWD, m_FinalPath.c_str(), RENAME_NOREPLACE) != 0) {
    int err = errno;
    // A file system without the flag: a hard link never replaces a file either.
    if (err == EINVAL || err == ENOSYS) {
      if (::link(m_TempPath.c_str(), m_FinalPath.c_str()) == 0) {
        ::unlink(m_TempPath.c_str());
        err = 0;
      } else {
        err = errno;
      }
    }
    if (err) return fmt::format("cannot move {} to {}: {}", m_TempPath, m_FinalPath, std::strerror(err));
  }
  m_TempPath.clear();
  SyncFolderOf(m_FinalPath);
  return {};
}

void Output::Close() {
  CloseMuxer();
  if (m_Fd >= 0) {
    ::close(m_Fd);
    m_Fd = -1;
    // Nothing playable was written: no file is left at all.
    if (!m_TempPath.empty() && m_VideoFrames == 0) ::unlink(m_TempPath.c_str());
  }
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
