/*
 * Keeps two tallies in function-local statics that the methods reach through SpawnMap and HitMap,
 * so each map is built on first use, whatever the order of static initialisation.
 */
#include "app/GameStats.h"

namespace App {
namespace {

std::map<std::string, int>& SpawnMap() {
  static std::map<std::string, int> m;
  return m;
}
std::map<std::string, int>& HitMap() {
  static std::map<std::string, int> m;
  return m;
}

}  // namespace

// A missing name is inserted with 0 first, so its first count gives 1.
void GameStats::CountSpawn(const std::string& templateName) { ++SpawnMap()[templateName]; }
void GameStats::CountHit(const std::string& objectName) { ++HitMap()[objectName]; }
// This is the live map, not a snapshot: a held reference sees later counts and is emptied by
// Reset.
const std::map<std::string, int>& GameStats::Spawned() { return SpawnMap(); }
const std::map<std::string, int>& GameStats::Hits() { return HitMap(); }
int GameStats::TotalSpawned() {
  int n = 0;
  for (const auto& [name, count] : SpawnMap()) n += count;
  return n;
}
void GameStats::Reset() {
  SpawnMap().clear();
  HitMap().clear();
}

}  // namespace App
