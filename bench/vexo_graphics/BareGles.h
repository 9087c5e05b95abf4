#pragma once
// The baseline: a bare EGL/GLES 3 program doing the benchmark's work with no engine around it,
// on the calling thread with its own context (surfaceless display, like the engine).
#include <cstdint>
#include <vector>

namespace BareGles {

// Makes the context current on the calling thread and builds the scene: `cubes` textured cubes
// (12 triangles each) drawn into a width x height RGBA8 texture with a 24-bit depth buffer.
bool Init(int width, int height, int cubes);
// Clear, draw every cube with depth test and one texture.
void DrawFrame(float time);
// Asynchronous read-back: PBO read, fence, poll until signalled, map and copy into `out`.
void ReadbackAsync(std::vector<uint8_t>& out);
// glReadPixels straight into `out`.
void ReadPixels(std::vector<uint8_t>& out);
void Shutdown();

}  // namespace BareGles
