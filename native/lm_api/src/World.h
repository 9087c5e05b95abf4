// The world the simulated glasses stand in: triangles with materials for the camera to draw,
// the posters that show reference images, the flat surfaces that plane finding can discover,
// and the points a registration check can look for. Built once from the configuration and
// never changed afterwards, so any thread may read it without a lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SimMath.h"
#include "lm_api.h"

namespace lmsim {

struct WorldTexture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first
};

struct WorldMaterial {
    float color[3] = {1, 1, 1};
    int32_t texture = -1;  // index into World::textures, -1 for a plain colour
};

struct WorldVertex {
    float p[3];
    float n[3];
    float uv[2];
};

// Consecutive indices drawn with one material. `closed`: the triangles make closed boxes, wound
// counter-clockwise seen from outside, so faces seen from behind are hidden by others.
struct WorldBatch {
    int32_t material = 0;
    uint32_t first = 0, count = 0;
    bool closed = false;
};

// A box of the world (model world): what its closed faces enclose.
struct WorldBox {
    Pose pose;  // centre
    Vec3 half;  // half extents along the box's axes
};

// A rectangle showing a picture; image tracking knows it by `image`.
struct WorldPoster {
    std::string name;
    std::string image;
    Pose pose;  // centre; x along the width (right as seen), y out of the front, z down the picture
    double width = 0, height = 0;
    Vec3 corners[4];  // top left, top right, bottom right, bottom left (model world)
};

// A flat surface that plane finding can discover, on a grid of cells.
struct WorldSurface {
    Pose pose;         // centre of the surface's bounds; y along its normal, x and z in it
    int32_t type = 0;  // LMPlaneType
    double min_x = 0, max_x = 0, min_z = 0, max_z = 0;  // bounds in the frame of `pose`
    double cell = 0.1;                                  // cell side (m)
    int32_t nx = 0, nz = 0;
    std::vector<uint8_t> inside;   // nx * nz: the cell's centre lies on the surface
    std::vector<Vec3> cell_world;  // nx * nz: cell centres, model world, a little off the surface
    double area = 0;               // of the triangles
};

// Bounding-volume hierarchy over the triangles, for the visibility of points.
struct WorldBvhNode {
    float lo[3], hi[3];
    int32_t left = -1, right = -1;  // children, -1 for a leaf
    uint32_t first = 0, count = 0;  // leaf: range of tri_order
};

struct World {
    std::vector<WorldTexture> textures;
    std::vector<WorldMaterial> materials;
    std::vector<WorldVertex> vertices;
    std::vector<uint32_t> indices;  // triangles; a triangle's three vertices share its normal
    std::vector<WorldBatch> batches;
    std::vector<uint8_t> tri_flags;  // per triangle: 1 when it may be part of a found plane
    std::vector<WorldPoster> posters;
    std::vector<WorldBox> boxes;
    std::vector<WorldSurface> surfaces;
    std::vector<Vec3> corners;  // corner points of boxes, quads and posters (model world)
    float background[3] = {0.05f, 0.05f, 0.06f};

    std::vector<WorldBvhNode> bvh;
    std::vector<uint32_t> tri_order;

    size_t TriangleCount() const { return indices.size() / 3; }
    // True when a triangle lies on the segment from `from` to `to`, leaving out its last `margin` metres.
    bool Blocked(const Vec3& from, const Vec3& to, double margin) const;
    // Builds the hierarchy and the surfaces' cells (after the triangles are in place).
    void Finish();
};

// What a configuration's "world" holds, parsed and loaded (files read, rooms built).
struct WorldDesc {
    std::shared_ptr<const World> world;
    std::string json;  // the "world" value as given, for the configuration printout
};

}  // namespace lmsim
