/*
 * Hands the output path to the session's video encoder configuration; without a context or video
 * encoder, the path is dropped.
 */
#include "record/LMRecordBehaviour.h"

#include "record/FrameCaptureContext.h"
#include "record/VideoEncoder.h"

namespace LMKernal {

void LMRecordBehaviour::SetOutPutPath(const std::string& path) {
  if (!m_FrameCaptureContext) return;
  if (auto* encoder = dynamic_cast<VideoEncoder*>(m_FrameCaptureContext->GetEncoder()))
    encoder->EncodeConfig.SetOutPutPath(path);
}

}  // namespace LMKernal
