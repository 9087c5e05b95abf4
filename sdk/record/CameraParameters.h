#pragma once
// The settings of one photo or video session (a value record).
#include "android/AndroidJavaObject.h"
#include "record/AudioState.h"
#include "record/BlendMode.h"
#include "record/CamMode.h"
#include "record/CapturePixelFormat.h"

namespace LMKernal {

struct CameraParameters {
  CameraParameters() = default;
  // The defaults, with a capture mode and a blend mode.
  CameraParameters(CamMode mode, BlendMode blend) : camMode(mode), blendMode(blend) {}

  // Opacity of the virtual content; 0 asks the encoder for an alpha channel.
  float hologramOpacity = 1.0f;
  // Frames per second.
  int frameRate = 30;
  // Output width in pixels.
  int cameraResolutionWidth = 1280;
  // Output height in pixels.
  int cameraResolutionHeight = 720;
  // Of a video, in bits per second.
  int videoBitRate = 10240000;
  // Pixel format of photos (PNG gives PNG bytes, every other format JPEG).
  CapturePixelFormat pixelFormat = CapturePixelFormat::BGRA32;
  // Photo or video session.
  CamMode camMode = CamMode::None;
  // Which sound a video records.
  AudioState audioState = AudioState::ApplicationAndMicAudio;
  // The screen/audio capture grant, or a null object.
  Android::AndroidJavaObject mediaProjection;
  // How camera image and virtual view are composed.
  BlendMode blendMode = BlendMode::Blend;

  // The width of the blend texture, of videos and of photos: WidescreenBlend puts the camera
  // image and the virtual view side by side.
  int BlendTextureWidth() const {
    return blendMode == BlendMode::WidescreenBlend ? cameraResolutionWidth * 2 : cameraResolutionWidth;
  }

  // True when the microphone is recorded (MicAudio, ApplicationAndMicAudio).
  bool CaptureAudioMic() const {
    return audioState == AudioState::MicAudio || audioState == AudioState::ApplicationAndMicAudio;
  }
  // True when the application's sound is recorded (ApplicationAudio, ApplicationAndMicAudio).
  bool CaptureAudioApplication() const {
    return audioState == AudioState::ApplicationAudio || audioState == AudioState::ApplicationAndMicAudio;
  }
};

}  // namespace LMKernal
