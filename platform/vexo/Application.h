#pragma once
// Application-wide settings and requests. Settable values stand in for what a build would fix.
#include <string>

namespace Vexo {

enum class RuntimePlatform : int { Desktop = 0, Android = 1 };
const char* ToString(RuntimePlatform p);

class Application {
 public:
  static RuntimePlatform platform() { return s_Platform; }
  static void SetPlatform(RuntimePlatform p) { s_Platform = p; }
  static bool isMobilePlatform() { return s_Platform == RuntimePlatform::Android; }
  static bool isEditor() { return false; }
  // A build without NDEBUG, unless set: an optimised build is the one shipped.
  static bool isDebugBuild() { return s_DebugBuild; }
  static void SetDebugBuild(bool v) { s_DebugBuild = v; }
  // -1: as fast as possible. Paces real-clock frames in Player::Run; ignored in fixed-step mode.
  static int targetFrameRate() { return s_TargetFrameRate; }
  static void SetTargetFrameRate(int fps) { s_TargetFrameRate = fps; }
  static bool runInBackground() { return s_RunInBackground; }
  static void SetRunInBackground(bool v) { s_RunInBackground = v; }

  // True while frames are being run (from the first Player::Step to Player::Shutdown).
  static bool isPlaying() { return s_IsPlaying; }
  static bool isFocused() { return !s_Paused; }
  static bool isPaused() { return s_Paused; }
  // Asks the player to stop after the current frame; Player::Run then shuts down.
  static void Quit(int exitCode = 0) {
    s_QuitRequested = true;
    s_ExitCode = exitCode;
  }
  static bool isQuitRequested() { return s_QuitRequested; }
  static int exitCode() { return s_ExitCode; }

  static const std::string& persistentDataPath() { return s_PersistentDataPath; }
  static void SetPersistentDataPath(std::string p) { s_PersistentDataPath = std::move(p); }
  static const std::string& temporaryCachePath() { return s_TemporaryCachePath; }
  static void SetTemporaryCachePath(std::string p) { s_TemporaryCachePath = std::move(p); }
  static const std::string& productName() { return s_ProductName; }
  static void SetProductName(std::string v) { s_ProductName = std::move(v); }
  static const std::string& identifier() { return s_Identifier; }
  static void SetIdentifier(std::string v) { s_Identifier = std::move(v); }
  static const std::string& version() { return s_Version; }
  static void SetVersion(std::string v) { s_Version = std::move(v); }

  static void ResetToDefaults();

 private:
  friend class Player;
  static inline RuntimePlatform s_Platform = RuntimePlatform::Desktop;
#ifdef NDEBUG
  static inline bool s_DebugBuild = false;
#else
  static inline bool s_DebugBuild = true;
#endif
  static inline int s_TargetFrameRate = -1;
  static inline bool s_RunInBackground = false;
  static inline bool s_IsPlaying = false;
  static inline bool s_Paused = false;
  static inline bool s_QuitRequested = false;
  static inline int s_ExitCode = 0;
  static inline std::string s_PersistentDataPath = "out/persistent";
  static inline std::string s_TemporaryCachePath = "out/cache";
  static inline std::string s_ProductName = "Vexo Player";
  static inline std::string s_Identifier = "com.example.vexo";
  static inline std::string s_Version = "1.0";
};

}  // namespace Vexo
