#pragma once
// Frames without a camera image, at most one per engine frame at a set rate, stamped with the
// glasses time; for the modes that need no camera. Main thread.
#include "record/AbstractFrameProvider.h"
#include "vexo/Coroutine.h"

namespace LMKernal {

class NullDataFrameProvider : public AbstractFrameProvider {
 public:
  // A rate of 0 or less delivers nothing (logged).
  explicit NullDataFrameProvider(int fps);
  ~NullDataFrameProvider() override;

  void Play() override { m_IsPlay = true; }
  void Stop() override { m_IsPlay = false; }
  void Release() override;

  // Whether frames are being delivered.
  bool IsPlaying() const { return m_IsPlay; }

  // Frames per second.
  int FPS = 30;

 protected:
  // The frame handed out each time (no camera texture), stamped anew.
  UniversalTextureFrame m_DefaultFrame;
  // Whether Play ran and Stop has not.
  bool m_IsPlay = false;

 private:
  Vexo::Coroutine UpdateFrame();
  void StopRoutine();
  Vexo::CoroutineHandle m_Routine;
};

}  // namespace LMKernal
