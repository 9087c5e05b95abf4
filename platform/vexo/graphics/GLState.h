#pragma once
// Render thread. Puts back the GL state the engine's commands assume, after native code (plug-in
// events) had the context: default bindings, no scissor/stencil/blend, full masks, tight packing.
namespace Vexo {
void RestoreEngineGLState();
}
