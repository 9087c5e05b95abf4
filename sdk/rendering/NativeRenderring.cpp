/*
 * Wraps the library's rendering and frame calls and passes frame records between threads through a
 * ring of slots. WriteFrameData copies a record in and sets the slot's pending flag;
 * DoExtendedRenderring or PrepareForFrame then finds it by index, copies it out and clears the
 * flag. The slot's other fields are plain data, so the flag's release stores and acquire loads are
 * what order access to them. A rendering handle of 0 means there is no rendering object.
 */
#include "rendering/NativeRenderring.h"

#include "base/NativeApiRecords.h"
#include "core/NativeErrorListener.h"
#include "core/NativeInterface.h"
#include "lm_api.h"

namespace LMKernal {

namespace {
// Passes successes as well as failures to the error listener, then reduces the result to a bool.
bool Checked(LMApiResult result, const NativeRenderring* self, const char* name) {
  NativeErrorListener::Check(static_cast<NativeResult>(result), self, name, true);
  return result == LM_SUCCESS;
}
}  // namespace

bool NativeRenderring::Create(bool linearColorSpace) {
  uint64_t handle = 0;
  const LMApiResult result = LMRenderingCreate(&handle);
  // A failed create publishes nothing, so the stored handle keeps its earlier value.
  if (result == LM_SUCCESS) {
    m_RenderingHandle.store(handle, std::memory_order_release);
    if (m_NativeInterface != nullptr) m_NativeInterface->SetRenderingHandle(handle);
  }
  if (!Checked(result, this, "Create")) return false;
  const NativeColorSpace space =
      linearColorSpace ? NativeColorSpace::COLOR_SPACE_LINEAR : NativeColorSpace::COLOR_SPACE_GAMMA;
  LMRenderingInitSetTextureColorSpace(handle, static_cast<LMColorSpace>(space));
  return true;
}

bool NativeRenderring::Start() { return Checked(LMRenderingStart(RenderingHandle()), this, "Start"); }

bool NativeRenderring::Pause() { return Checked(LMRenderingPause(RenderingHandle()), this, "Pause"); }

bool NativeRenderring::Resume() { return Checked(LMRenderingResume(RenderingHandle()), this, "Resume"); }

bool NativeRenderring::Destroy() {
  // Swapping in 0 first lets one caller alone take the handle: a second Destroy reads 0 and
  // returns false without touching the library.
  const uint64_t handle = m_RenderingHandle.exchange(0, std::memory_order_acq_rel);
  if (handle == 0) return false;
  if (m_NativeInterface != nullptr) m_NativeInterface->SetRenderingHandle(0);
  return Checked(LMRenderingDestroy(handle), this, "Destroy");
}

uint64_t NativeRenderring::CreateFrameHandle() {
  uint64_t frame = 0;
  if (LMFrameCreate(RenderingHandle(), &frame) != LM_SUCCESS) return 0;
  return frame;
}

NativeRenderring::Slot* NativeRenderring::SlotAt(int slot) {
  if (slot < 0 || slot >= kFrameSlotCount) return nullptr;
  return &m_Slots[static_cast<size_t>(slot)];
}

bool NativeRenderring::HasFreeFrameSlot() const {
  return !m_Slots[static_cast<size_t>(m_NextSlot)].pending.load(std::memory_order_acquire);
}

int NativeRenderring::WriteFrameData(const FrameInfo& info, bool flag) {
  const int index = m_NextSlot;
  Slot& slot = m_Slots[static_cast<size_t>(index)];
  // Slots are handed out in ring order and the render thread frees them in event order, so
  // if the next one is still pending, every other one is too.
  if (slot.pending.load(std::memory_order_acquire)) {
    m_DroppedFrames.fetch_add(1, std::memory_order_relaxed);
    return -1;
  }
  slot.info = info;
  // Without the flag the slot keeps the pair from its previous use, zeros at first, and
  // DoExtendedRenderring hands over that pair.
  if (flag) {
    slot.textures[0] = info.leftTex;
    slot.textures[1] = info.rightTex;
  }
  // Must follow the copies above: the release store publishes them, and set earlier it would let
  // the render thread read a half-written record.
  slot.pending.store(true, std::memory_order_release);
  // After slot 15 comes (15 + 1) % 16 = 0. A dropped frame returns before this, so the position
  // stays put.
  m_NextSlot = (index + 1) % kFrameSlotCount;
  return index;
}

// Does not move m_NextSlot back, so the slot is reused when the ring comes round again. An index
// outside 0 to 15 is ignored.
void NativeRenderring::ReleaseFrameSlot(int slot) {
  if (Slot* s = SlotAt(slot)) s->pending.store(false, std::memory_order_release);
}

void NativeRenderring::DoExtendedRenderring(int index) {
  Slot* slot = SlotAt(index);
  if (slot == nullptr || !slot->pending.load(std::memory_order_acquire)) return;
  const FrameInfo info = slot->info;
  const uint64_t textures[2] = {slot->textures[0], slot->textures[1]};
  // Frees the slot only after the record and textures are in locals; any earlier and the main
  // thread could overwrite them mid-copy.
  slot->pending.store(false, std::memory_order_release);

  const LMApiMat4f pose = ToApi(info.headPose);
  const LMApiVector3f focus = ToApi(info.focusPosition);
  const LMApiVector3f normal = ToApi(info.normalPosition);
  LMFrameSetColorTextures(info.frameHandle, textures, 2);
  LMFrameSetRenderingPose(info.frameHandle, &pose);
  LMFrameSetFocusPlanePoint(info.frameHandle, &focus);
  LMFrameSetFocusPlaneNormal(info.frameHandle, &normal);
  LMFrameSetPresentTime(info.frameHandle, info.presentTime);
  LMFrameSetFlag(info.frameHandle, static_cast<LMApiFrameFlags>(info.changeFlag));
  LMFrameSetColorTextureType(info.frameHandle, static_cast<LMApiTextureType>(info.textureType));
  const LMApiResult result = LMRenderingDoRenderEx(RenderingHandle(), info.frameHandle);
  // Runs whatever the render call returned, so a failed submit does not leave the frame handle
  // behind.
  LMFrameDestroy(info.frameHandle);
  Checked(result, this, "DoRenderEXP");
}

// Unlike DoExtendedRenderring, this sets no textures, submits nothing and leaves the frame handle
// alive.
void NativeRenderring::PrepareForFrame(int index) {
  Slot* slot = SlotAt(index);
  if (slot == nullptr || !slot->pending.load(std::memory_order_acquire)) return;
  const FrameInfo info = slot->info;
  slot->pending.store(false, std::memory_order_release);
  // The slot is already free here, so leaving early does not block the ring.
  if (RenderingHandle() == 0) return;
  const LMApiMat4f pose = ToApi(info.headPose);
  const LMApiVector3f focus = ToApi(info.focusPosition);
  const LMApiVector3f normal = ToApi(info.normalPosition);
  LMFrameSetRenderingPose(info.frameHandle, &pose);
  LMFrameSetFocusPlanePoint(info.frameHandle, &focus);
  LMFrameSetFocusPlaneNormal(info.frameHandle, &normal);
  LMFrameSetPresentTime(info.frameHandle, info.presentTime);
  LMFrameSetFlag(info.frameHandle, static_cast<LMApiFrameFlags>(info.changeFlag));
}

bool NativeRenderring::GetFramePresentTime(uint64_t& timestamp) const {
  // Loaded once, so the zero test and the library call use the same value even if Destroy swaps it
  // meanwhile.
  const uint64_t handle = RenderingHandle();
  if (handle == 0) return false;
  return LMRenderingGetFramePresentTime(handle, &timestamp) == LM_SUCCESS;
}

bool NativeRenderring::GetFramePresentTimeByCount(int count, uint64_t& timestamp) const {
  const uint64_t handle = RenderingHandle();
  if (handle == 0) return false;
  return LMRenderingGetFramePresentTimeByCount(handle, count, &timestamp) == LM_SUCCESS;
}

}  // namespace LMKernal
