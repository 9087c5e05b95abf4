#pragma once
// Writes the glasses' display (both eyes, after the lens pass) as a PNG, or reads it as RGBA,
// from the main thread: the read runs on the render thread, where the compositor's context is,
// in order after the frames already posted. False when nothing was composed yet.
#include <cstdint>
#include <string>
#include <vector>

namespace Player {

// Encoded with the engine's codec and written atomically (Vexo::WriteFileAtomically). False with
// `error` empty when there is no display to write, with `error` set when it could not be written.
bool WriteDisplayPng(const std::string& path, std::string& error);
// Rows top to bottom.
bool ReadDisplayPixels(std::vector<uint8_t>& rgba, int& width, int& height);

// Without waiting for the render thread: asks for the display of the frames posted so far and
// hands over the newest one read before (false when none is ready yet). One caller at a time.
bool TakeDisplayPixelsAsync(std::vector<uint8_t>& rgba, int& width, int& height);

}  // namespace Player
