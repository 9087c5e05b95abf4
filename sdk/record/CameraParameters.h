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
  CameraParameters(CamMode mode, BlendMode blend) : camMode(mode), blendMode(blend) {}

  float hologramOpacity = 1.0f;
  int frameRate = 30;
  int cameraResolutionWidth = 1280;
  int cameraResolutionHeight = 720;
  // Of a video, in bits per second.
  int videoBitRate = 10240000;
  CapturePixelFormat pixelFormat = CapturePixelFormat::BGRA32;
  CamMode camMode = CamMode::None;
  AudioState audioState = AudioState::ApplicationAndMicAudio;
  // The screen/audio capture grant, or a null object.
  Android::AndroidJavaObject mediaProjection;
  BlendMode blendMode = BlendMode::Blend;

  // The width of the blend texture, of videos and of photos: WidescreenBlend puts the camera
  // image and the virtual view side by side.
  int BlendTextureWidth() const {
    return blendMode == BlendMode::WidescreenBlend ? cameraResolutionWidth * 2 : cameraResolutionWidth;
  }

  bool CaptureAudioMic() const {
    return audioState == AudioState::MicAudio || audioState == AudioState::ApplicationAndMicAudio;
  }
  bool CaptureAudioApplication() const {
    return audioState == AudioState::ApplicationAudio || audioState == AudioState::ApplicationAndMicAudio;
  }
};

}  // namespace LMKernal
