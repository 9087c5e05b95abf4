#pragma once
// Encoders: everything that registers with the native encoder is an IEncoderBase; the encoders
// a capture session commits frames to are IEncoders. Main thread.
#include <cstdint>

#include "record/CameraParameters.h"

namespace Vexo {
class RenderTexture;
}

namespace LMKernal {

// What registers with the native encoder.
class IEncoderBase {
 public:
  virtual ~IEncoderBase() = default;
};

// An encoder a capture session commits its blended frames to.
class IEncoder : public IEncoderBase {
 public:
  // Takes the settings of a session.
  virtual void Config(const CameraParameters& param) = 0;
  // The blend texture of a frame and the frame's glasses time (ns).
  virtual void Commit(Vexo::RenderTexture* rt, uint64_t timestamp) = 0;
  // False when the encoder could not start or stop (its output is then not running / not
  // finished); a started encoder ignores Start and a stopped one Stop, both answering true.
  virtual bool Start() = 0;
  // Stops the encoder (finishing its output); see Start for the answer.
  virtual bool Stop() = 0;
  // Stops if needed and frees what the encoder holds.
  virtual void Release() = 0;
};

}  // namespace LMKernal
