// A video file as the camera's source: decoded with FFmpeg, scaled to the camera's size, and
// shown at glasses time t as the frame whose presentation time is the last one at or before t
// (the first frame before it; the last one after the end, unless it loops). Decoding runs in
// order and rewinds only to loop, so the same times give the same images on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace lmsim {

// Whether the file opens as a video with a decodable first frame; `why` names it and the problem.
bool CheckVideoFile(const std::string& file, bool loop, std::string& why);

class VideoSource {
public:
    VideoSource() = default;
    ~VideoSource();
    VideoSource(const VideoSource&) = delete;
    VideoSource& operator=(const VideoSource&) = delete;

    bool Open(const std::string& file, bool loop, int32_t width, int32_t height, std::string& error);
    // RGBA8, width x height, rows top first.
    bool FrameAt(uint64_t t_ns, uint8_t* rgba);
    double Duration() const { return m_Duration; }

private:
    bool DecodeNext();
    bool Rewind();
    void Close();

    AVFormatContext* m_Fmt = nullptr;
    AVCodecContext* m_Dec = nullptr;
    AVFrame* m_Frame = nullptr;
    AVPacket* m_Packet = nullptr;
    SwsContext* m_Sws = nullptr;
    int m_Stream = -1;
    double m_TimeBase = 0;
    double m_Duration = 0;
    bool m_Loop = false;
    int32_t m_Width = 0, m_Height = 0;
    bool m_HaveNext = false, m_HaveCurrent = false, m_Eof = false;
    double m_NextPts = 0, m_CurrentPts = 0, m_LastPts = 0;
    std::vector<uint8_t> m_Current;
};

}  // namespace lmsim
