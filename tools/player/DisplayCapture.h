#pragma once
// Writes the glasses' display (both eyes, after the lens pass) as a PNG, or reads it as RGBA,
// from the main thread: the read runs on the render thread, where the compositor's context is,
// in order after the frames already posted. False when nothing was composed yet.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Player {

// Encoded with the engine's codec and written atomically (Vexo::WriteFileAtomically). False with
// `error` empty when there is no display to write, with `error` set when it could not be written.
bool WriteDisplayPng(const std::string& path, std::string& error);
// The same for pixels read before (rows top to bottom).
bool WriteDisplayPng(const std::string& path, std::vector<uint8_t> rgba, int width, int height, std::string& error);
// Rows top to bottom.
bool ReadDisplayPixels(std::vector<uint8_t>& rgba, int& width, int& height);

// Without waiting for the render thread: asks for the display of the frames posted so far and
// hands over the newest one read before (false when none is ready yet). One caller at a time.
bool TakeDisplayPixelsAsync(std::vector<uint8_t>& rgba, int& width, int& height);

// From any thread, without waiting: the render thread reads the display in order after the
// frames posted so far and keeps it (an app that ends itself takes its display down in its
// release, so the display is taken when it begins to end). Only the first ask reads.
void RequestDisplaySnapshot();
// The display the ask read, once the render thread has read it (waits at most `bound`); false
// when nothing was asked or the display could not be read.
bool TakeDisplaySnapshot(std::vector<uint8_t>& rgba, int& width, int& height, std::chrono::milliseconds bound);

}  // namespace Player
