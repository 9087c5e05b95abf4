#pragma once
// What a recording is doing, as the encoder library reports it: a stream that lost its
// connection, each attempt to connect again, its return, an output that failed for good.
#include <cstdint>
#include <string>

namespace LMKernal {

enum class RecordingState : int32_t { Idle = 0, Recording = 1, Reconnecting = 2, Failed = 3 };
enum class RecordingEvent : int32_t { StreamLost = 1, Reconnecting = 2, Reconnected = 3, Failed = 4 };

inline const char* ToString(RecordingEvent e) {
  switch (e) {
    case RecordingEvent::StreamLost:
      return "StreamLost";
    case RecordingEvent::Reconnecting:
      return "Reconnecting";
    case RecordingEvent::Reconnected:
      return "Reconnected";
    case RecordingEvent::Failed:
      return "Failed";
  }
  return "Unknown";
}

struct RecordingStatus {
  RecordingState state = RecordingState::Idle;
  int32_t attempt = 0;        // the reconnection attempt under way or next; 0 when connected
  int32_t reconnects = 0;     // times the stream came back since the recording started
  int64_t framesWritten = 0;  // written to the file or sent
  int64_t framesDropped = 0;  // not written, for any reason (including framesLost)
  int64_t framesLost = 0;     // dropped while a stream was down
  std::string message;        // the last event in words, addresses redacted
};

// The streams of this process so far (any thread): losses, returns, frames lost in the gaps,
// and whether the last stream was down when it ended (or is down now).
struct StreamHealth {
  int streams = 0;  // stream recordings started
  int losses = 0;
  int reconnects = 0;
  int64_t framesLost = 0;
  bool down = false;
  bool failed = false;  // given up
  std::string last;     // the last event in words, addresses redacted
};

}  // namespace LMKernal
