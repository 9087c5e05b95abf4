#pragma once
// The player's exit statuses.
namespace Player::ExitStatus {

inline constexpr int kFramesDone = 0;
inline constexpr int kBadInput = 2;          // bad arguments, refused configuration, failed set-up
inline constexpr int kAppEnded = 3;          // the app ended itself; `exit_reason` says how
inline constexpr int kOutputs = 4;           // the log, display image or summary could not be written
inline constexpr int kSnapshotMismatch = 5;  // a replay's snapshot differs from the stored image

}  // namespace Player::ExitStatus
