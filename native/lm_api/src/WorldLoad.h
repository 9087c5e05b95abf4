// Reading a configuration's "world": built-in rooms, room files, boxes, quads, posters, PNG
// textures and glTF models, every value checked and bounded; a refusal names the key path (and
// the file) and what is wrong.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "World.h"

namespace lmsim {

// Limits of outside input.
constexpr size_t kWorldMaxItems = 2000;
constexpr int32_t kWorldMaxTextureSide = 4096;
constexpr size_t kWorldMaxTextures = 64;
constexpr size_t kWorldMaxTriangles = 1000000;
constexpr size_t kWorldMaxVertices = 1000000;
constexpr uint64_t kWorldMaxFileBytes = 256ull << 20;

// Throws cfg::ConfigError (through cfg::Fail) on a refusal.
WorldDesc ReadWorld(const nlohmann::json& j, const std::string& path);

// Collects triangles by material while a world is read; Finish() lays them out in batches.
class WorldBuilder {
public:
    explicit WorldBuilder(World& w) : m_World(w) {}
    // Placement of everything added from now on.
    void SetPlace(const Pose& p) { m_Place = p; }
    const Pose& Place() const { return m_Place; }
    int32_t Material(const float color[3], int32_t texture);
    // Adds a texture, counted against the limits; `path` names the key in refusals.
    int32_t AddTexture(WorldTexture t, const std::string& path);
    uint32_t Vertex(Vec3 p, Vec3 n, double u, double v);  // p and n before placement
    // `closed`: part of a closed box (see WorldBatch).
    void Triangle(int32_t material, uint32_t a, uint32_t b, uint32_t c, bool plane, bool closed = false);
    size_t Triangles() const { return m_Triangles; }
    size_t Vertices() const { return m_World.vertices.size(); }
    void Finish();
    World& world() { return m_World; }

private:
    World& m_World;
    Pose m_Place;
    std::vector<std::vector<uint32_t>> m_Indices;  // per material, open then closed triangles
    std::vector<std::vector<uint8_t>> m_Flags;
    size_t m_Triangles = 0;
    uint64_t m_TextureBytes = 0;
};

// Appends a glTF 2.0 model (.gltf or .glb) placed by the builder's placement, then by `place`,
// and scaled; its triangles may become found planes when `planes`. Throws cfg::ConfigError naming
// `path` and the file.
void AddGltf(WorldBuilder& b, const std::string& file, const Pose& place, double scale, bool planes,
             const std::string& path);

// A PNG file as RGBA8, sides at most kWorldMaxTextureSide; throws naming `path` and the file.
WorldTexture LoadPngTexture(const std::string& file, const std::string& path);

// The built-in pictures and surface patterns (by name); false for an unknown name.
bool BuiltinPicture(const std::string& name, WorldTexture& out);
const char* BuiltinPictureNames();

}  // namespace lmsim
