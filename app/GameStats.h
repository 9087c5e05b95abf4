#pragma once
// Counts of what the game components did (copies spawned, by template name; button hits, by
// object name), for a launcher's report. Class-wide; cleared by Reset. Main thread only.
#include <map>
#include <string>

namespace App {

class GameStats {
 public:
  static void CountSpawn(const std::string& templateName);
  static void CountHit(const std::string& objectName);
  static const std::map<std::string, int>& Spawned();
  static const std::map<std::string, int>& Hits();
  static int TotalSpawned();
  static void Reset();
};

}  // namespace App
