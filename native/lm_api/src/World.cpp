/*
 * Prepares a finished set of triangles for two uses: sight tests between points, and a list of the
 * flat surfaces in the world. Finish builds a tree of boxes over the triangles, then groups
 * neighbouring triangles that lie in one plane and lays a grid of cells over each group. Blocked
 * walks that tree and reports clear sight while it is empty, so Finish has to run first. The tree
 * refers to triangles by number through tri_order, so a later change to vertices or indices needs
 * another Finish.
 */
#include "World.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

namespace lmsim {

namespace {

inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// A zero vector comes back as zero instead of being divided by its length.
inline Vec3 Unit(Vec3 a) {
    const double l = Length(a);
    return l > 0 ? a * (1.0 / l) : Vec3{};
}

Vec3 P(const World& w, uint32_t vi) {
    const float* p = w.vertices[vi].p;
    return {p[0], p[1], p[2]};
}

void Triangle(const World& w, size_t t, Vec3& a, Vec3& b, Vec3& c) {
    a = P(w, w.indices[3 * t]);
    b = P(w, w.indices[3 * t + 1]);
    c = P(w, w.indices[3 * t + 2]);
}

// Segment-triangle intersection (Moller-Trumbore); true with the parameter in (0, tmax).
bool HitTriangle(Vec3 o, Vec3 d, Vec3 a, Vec3 b, Vec3 c, double tmax) {
    // Solves for the crossing point in the triangle's own coordinates u and v along its two edges.
    // The sign of det is not tested, so a triangle is hit from either side.
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 pv = Cross(d, e2);
    const double det = Dot(e1, pv);
    // A near-zero determinant means the line runs parallel to the triangle's plane or the triangle
    // has no area, and dividing by it would be meaningless.
    if (std::fabs(det) < 1e-14) return false;
    const double inv = 1.0 / det;
    const Vec3 tv = o - a;
    const double u = Dot(tv, pv) * inv;
    if (u < 0 || u > 1) return false;
    const Vec3 qv = Cross(tv, e1);
    const double v = Dot(d, qv) * inv;
    if (v < 0 || u + v > 1) return false;
    const double t = Dot(e2, qv) * inv;
    // t counts in lengths of d, so with the unit direction that Blocked passes it is a distance.
    // The small lower bound keeps a triangle that touches the start point from counting as a hit.
    return t > 1e-9 && t < tmax;
}

// Narrows the stretch [t0, t1] of the ray to the part between the box's two planes on each axis;
// an empty stretch is a miss. From x = 0 with direction +x, a box from 2 to 3 leaves [2, 3].
bool HitBox(const WorldBvhNode& n, Vec3 o, Vec3 inv, double tmax) {
    double t0 = 0, t1 = tmax;
    const double oo[3] = {o.x, o.y, o.z}, ii[3] = {inv.x, inv.y, inv.z};
    for (int k = 0; k < 3; ++k) {
        double a = (n.lo[k] - oo[k]) * ii[k], b = (n.hi[k] - oo[k]) * ii[k];
        // A negative direction meets the high plane first, so the two crossings are put in order.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

// Bounds and centroid of one triangle, indexed by triangle number and not by position in
// tri_order.
struct BuildTri {
    float lo[3], hi[3], c[3];
};

// Makes the node for tri_order[first, first + count), reordering that range in place, and returns
// its index in w.bvh. Nodes are stored parent first, so the root is node 0.
int32_t BuildNode(World& w, std::vector<BuildTri>& tris, uint32_t first, uint32_t count, int depth) {
    WorldBvhNode node;
    for (int k = 0; k < 3; ++k) {
        node.lo[k] = 1e30f;
        node.hi[k] = -1e30f;
    }
    // The split axis comes from the spread of the centroids, not from the boxes, because the
    // centroids are what the split sorts by.
    float clo[3] = {1e30f, 1e30f, 1e30f}, chi[3] = {-1e30f, -1e30f, -1e30f};
    for (uint32_t i = first; i < first + count; ++i) {
        const BuildTri& t = tris[w.tri_order[i]];
        for (int k = 0; k < 3; ++k) {
            node.lo[k] = std::min(node.lo[k], t.lo[k]);
            node.hi[k] = std::max(node.hi[k], t.hi[k]);
            clo[k] = std::min(clo[k], t.c[k]);
            chi[k] = std::max(chi[k], t.c[k]);
        }
    }
    // The node is addressed by index from here on, since the recursive calls append to w.bvh and
    // may move its elements.
    const int32_t index = int32_t(w.bvh.size());
    w.bvh.push_back(node);
    // Halving brings any 32-bit count down to four before depth 40, so the depth limit is only a
    // backstop. It also bounds the stack that Blocked needs.
    if (count <= 4 || depth > 40) {
        w.bvh[index].first = first;
        w.bvh[index].count = count;
        return index;
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (chi[k] - clo[k] > chi[axis] - clo[axis]) axis = k;
    // The split is by position, so triangles with equal centroids still divide: a count of 5 gives
    // 2 and 3, and neither half is empty.
    const uint32_t mid = first + count / 2;
    std::nth_element(w.tri_order.begin() + first, w.tri_order.begin() + mid, w.tri_order.begin() + first + count,
                     [&](uint32_t a, uint32_t b) { return tris[a].c[axis] < tris[b].c[axis]; });
    const int32_t left = BuildNode(w, tris, first, mid - first, depth + 1);
    const int32_t right = BuildNode(w, tris, mid, first + count - mid, depth + 1);
    w.bvh[index].left = left;
    w.bvh[index].right = right;
    return index;
}

// Union-find over triangles.
struct Sets {
    std::vector<uint32_t> parent;
    explicit Sets(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0u); }
    // Shortens the path while walking it by pointing each visited entry at its grandparent, so
    // later lookups take fewer steps.
    uint32_t Find(uint32_t a) {
        while (parent[a] != a) a = parent[a] = parent[parent[a]];
        return a;
    }
    void Join(uint32_t a, uint32_t b) { parent[Find(a)] = Find(b); }
};

}  // namespace

bool World::Blocked(const Vec3& from, const Vec3& to, double margin) const {
    if (bvh.empty()) return false;
    const Vec3 d0 = to - from;
    const double len = Length(d0);
    // A target within the margin has nothing left to test. For a margin of zero or more this also
    // keeps the division below from seeing a zero length.
    if (len <= margin) return false;
    const Vec3 d = d0 * (1.0 / len);
    // A huge finite number stands in for 1/0. Infinity times a zero offset would be NaN in HitBox,
    // while here it stays 0.
    const Vec3 inv{d.x != 0 ? 1.0 / d.x : 1e300, d.y != 0 ? 1.0 / d.y : 1e300, d.z != 0 ? 1.0 / d.z : 1e300};
    // With a target 3 m away and a margin of 0.05, only hits nearer than 2.95 m count.
    const double tmax = len - margin;
    // Each inner node popped puts back two, so the stack grows by at most one per level. Inner
    // nodes end at depth 40, which keeps it to 42 entries.
    int32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const WorldBvhNode& n = bvh[size_t(stack[--top])];
        if (!HitBox(n, from, inv, tmax)) continue;
        if (n.left < 0) {
            for (uint32_t i = n.first; i < n.first + n.count; ++i) {
                Vec3 a, b, c;
                Triangle(*this, tri_order[i], a, b, c);
                if (HitTriangle(from, d, a, b, c, tmax)) return true;
            }
        } else if (top < 62) {
            stack[top++] = n.left;
            stack[top++] = n.right;
        }
    }
    return false;
}

void World::Finish() {
    const size_t nt = TriangleCount();
    // Hierarchy.
    std::vector<BuildTri> tris(nt);
    for (size_t t = 0; t < nt; ++t) {
        Vec3 a, b, c;
        Triangle(*this, t, a, b, c);
        const double xs[3] = {a.x, b.x, c.x}, ys[3] = {a.y, b.y, c.y}, zs[3] = {a.z, b.z, c.z};
        const double* v[3] = {xs, ys, zs};
        for (int k = 0; k < 3; ++k) {
            // The 0.1 mm of padding gives flat, axis-aligned triangles a box with some thickness
            // and absorbs the rounding to float.
            tris[t].lo[k] = float(std::min({v[k][0], v[k][1], v[k][2]})) - 1e-4f;
            tris[t].hi[k] = float(std::max({v[k][0], v[k][1], v[k][2]})) + 1e-4f;
            tris[t].c[k] = float((v[k][0] + v[k][1] + v[k][2]) / 3);
        }
    }
    tri_order.resize(nt);
    std::iota(tri_order.begin(), tri_order.end(), 0u);
    bvh.clear();
    if (nt) BuildNode(*this, tris, 0, uint32_t(nt), 0);

    // Surfaces: connected triangles of one orientation class and one plane.
    surfaces.clear();
    // Normals within 10 degrees of up or down count as horizontal surfaces, and those within 10
    // degrees of level as vertical ones. A 45 degree slope has y = 0.707, between 0.174 and 0.985,
    // and stays at -1, in no surface.
    const double cos10 = std::cos(10 * M_PI / 180), sin10 = std::sin(10 * M_PI / 180);
    std::vector<int8_t> cls(nt, -1);
    std::vector<Vec3> normal(nt);
    std::vector<double> area(nt, 0);
    for (size_t t = 0; t < nt; ++t) {
        // Unflagged triangles are left out of surfaces only; they are already in the tree and
        // still block sight.
        if (t >= tri_flags.size() || !tri_flags[t]) continue;
        Vec3 a, b, c;
        Triangle(*this, t, a, b, c);
        const Vec3 n2 = Cross(b - a, c - a);
        const double l = Length(n2);
        if (l < 1e-9) continue;
        normal[t] = n2 * (1.0 / l);
        area[t] = l / 2;
        if (normal[t].y > cos10)
            cls[t] = LM_PLANE_TYPE_HORIZONTAL_UP;
        else if (normal[t].y < -cos10)
            cls[t] = LM_PLANE_TYPE_HORIZONTAL_DOWN;
        else if (std::fabs(normal[t].y) < sin10)
            cls[t] = LM_PLANE_TYPE_VERTICAL;
    }
    Sets sets(nt);
    // Neighbours are found by position rounded to a millimetre, since triangles that touch may
    // have separate vertices with different indices.
    std::map<std::tuple<int64_t, int64_t, int64_t>, std::vector<uint32_t>> byVertex;
    for (size_t t = 0; t < nt; ++t) {
        if (cls[t] < 0) continue;
        for (int k = 0; k < 3; ++k) {
            const Vec3 p = P(*this, indices[3 * t + k]);
            byVertex[{std::llround(p.x * 1000), std::llround(p.y * 1000), std::llround(p.z * 1000)}].push_back(
                uint32_t(t));
        }
    }
    for (auto& [key, list] : byVertex) {
        (void)key;
        if (list.size() > 64) list.resize(64);  // a fan of many triangles joins through its neighbours anyway
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                const uint32_t a = list[i], b = list[j];
                // Neighbours join when their normals differ by at most 10 degrees and one's first
                // corner is within 2 cm of the other's plane. Joining is transitive, so two
                // triangles in a group need not pass these tests against each other.
                if (cls[a] != cls[b] || Dot(normal[a], normal[b]) < cos10) continue;
                const Vec3 pa = P(*this, indices[3 * a]), pb = P(*this, indices[3 * b]);
                if (std::fabs(Dot(normal[a], pa) - Dot(normal[a], pb)) > 0.02) continue;
                sets.Join(a, b);
            }
    }
    std::map<uint32_t, std::vector<uint32_t>> groups;
    for (size_t t = 0; t < nt; ++t)
        if (cls[t] >= 0) groups[sets.Find(uint32_t(t))].push_back(uint32_t(t));
    for (auto& [root, list] : groups) {
        (void)root;
        double total = 0;
        Vec3 n{}, centroid{};
        for (uint32_t t : list) {
            Vec3 a, b, c;
            Triangle(*this, t, a, b, c);
            total += area[t];
            // Weighting by area keeps small slivers from tilting the normal or pulling the centre.
            n = n + normal[t] * area[t];
            centroid = centroid + (a + b + c) * (area[t] / 3);
        }
        // Groups under 0.04 square metres, such as a patch smaller than 20 x 20 cm, are dropped.
        // Past 256 surfaces the rest are dropped in group order, whatever their size.
        if (total < 0.04 || surfaces.size() >= 256) continue;
        n = Unit(n);
        centroid = centroid * (1.0 / total);
        const int32_t type = cls[list[0]];
        Vec3 xa;
        if (type == LM_PLANE_TYPE_VERTICAL) {
            // A wall's x axis is level and its z axis runs down. For n = (0, 0, 1), x is (1, 0, 0)
            // and z is (0, -1, 0).
            xa = Unit(Cross({0, 1, 0}, n));
        } else {
            // The edge direction whose bounding rectangle is smallest, so a table's surface lines
            // up with the table (a triangle's longest edge may be a diagonal).
            std::vector<Vec3> dirs;
            for (uint32_t t : list) {
                Vec3 v[3];
                Triangle(*this, t, v[0], v[1], v[2]);
                for (int k = 0; k < 3 && dirs.size() < 48; ++k) {
                    Vec3 e = v[(k + 1) % 3] - v[k];
                    // Removes the part along the averaged normal, so the direction lies in the
                    // surface's plane.
                    e = e - n * Dot(e, n);
                    if (Length(e) > 1e-6) dirs.push_back(Unit(e));
                }
                if (dirs.size() >= 48) break;
            }
            // For a 1 m square cut along its diagonal, a side gives an area of 1 and the diagonal
            // gives 2, so the side wins. The small margin keeps the first of equal candidates
            // despite rounding.
            double best = 1e300;
            for (const Vec3& d : dirs) {
                const Vec3 dz = Cross(d, n);
                double lo_a = 1e30, hi_a = -1e30, lo_b = 1e30, hi_b = -1e30;
                for (uint32_t t : list)
                    for (int k = 0; k < 3; ++k) {
                        const Vec3 q = P(*this, indices[3 * t + k]) - centroid;
                        lo_a = std::min(lo_a, Dot(q, d)), hi_a = std::max(hi_a, Dot(q, d));
                        lo_b = std::min(lo_b, Dot(q, dz)), hi_b = std::max(hi_b, Dot(q, dz));
                    }
                const double a = (hi_a - lo_a) * (hi_b - lo_b);
                if (a < best - 1e-9) {
                    best = a;
                    xa = d;
                }
            }
            if (dirs.empty()) xa = Unit(Cross(n, {0, 0, 1}));
        }
        const Vec3 za = Cross(xa, n);
        // Rotation whose columns are x, y = n, z.
        const double m00 = xa.x, m01 = n.x, m02 = za.x, m10 = xa.y, m11 = n.y, m12 = za.y, m20 = xa.z, m21 = n.z,
                     m22 = za.z;
        Quat q;
        // Each branch divides by the largest quaternion component, so the divisor stays well away
        // from zero. Axes equal to the world's give a trace of 3, sq = 4 and the identity (0, 0,
        // 0, 1).
        const double tr = m00 + m11 + m22;
        if (tr > 0) {
            const double sq = std::sqrt(tr + 1) * 2;
            q = {(m21 - m12) / sq, (m02 - m20) / sq, (m10 - m01) / sq, 0.25 * sq};
        } else if (m00 > m11 && m00 > m22) {
            const double sq = std::sqrt(1 + m00 - m11 - m22) * 2;
            q = {0.25 * sq, (m01 + m10) / sq, (m02 + m20) / sq, (m21 - m12) / sq};
        } else if (m11 > m22) {
            const double sq = std::sqrt(1 + m11 - m00 - m22) * 2;
            q = {(m01 + m10) / sq, 0.25 * sq, (m12 + m21) / sq, (m02 - m20) / sq};
        } else {
            const double sq = std::sqrt(1 + m22 - m00 - m11) * 2;
            q = {(m02 + m20) / sq, (m12 + m21) / sq, 0.25 * sq, (m10 - m01) / sq};
        }
        q = Normalized(q);
        double lo_x = 1e30, hi_x = -1e30, lo_z = 1e30, hi_z = -1e30;
        for (uint32_t t : list)
            for (int k = 0; k < 3; ++k) {
                const Vec3 d = P(*this, indices[3 * t + k]) - centroid;
                lo_x = std::min(lo_x, Dot(d, xa));
                hi_x = std::max(hi_x, Dot(d, xa));
                lo_z = std::min(lo_z, Dot(d, za));
                hi_z = std::max(hi_z, Dot(d, za));
            }
        WorldSurface s;
        s.type = type;
        // The frame sits on the plane (at the mean offset), in the middle of the bounds.
        const Vec3 mid = centroid + xa * ((lo_x + hi_x) / 2) + za * ((lo_z + hi_z) / 2);
        s.pose = {mid, q};
        // The bounds are shifted to be symmetric about mid: -1 to 3 around the centroid becomes -2
        // to 2.
        s.min_x = lo_x - (lo_x + hi_x) / 2;
        s.max_x = -s.min_x;
        s.min_z = lo_z - (lo_z + hi_z) / 2;
        s.max_z = -s.min_z;
        s.area = total;
        const double dx = s.max_x - s.min_x, dz = s.max_z - s.min_z;
        // Cells are 10 cm until a side passes 3.2 m, then they grow to keep at most 32 per side;
        // an 8 m wall gets 25 cm cells. The 1e-9 below stops rounding from adding an empty row.
        s.cell = std::max(0.1, std::max(dx, dz) / 32);
        s.nx = std::max(1, int32_t(std::ceil(dx / s.cell - 1e-9)));
        s.nz = std::max(1, int32_t(std::ceil(dz / s.cell - 1e-9)));
        s.inside.assign(size_t(s.nx) * s.nz, 0);
        s.cell_world.assign(size_t(s.nx) * s.nz, Vec3{});
        for (int32_t iz = 0; iz < s.nz; ++iz)
            for (int32_t ix = 0; ix < s.nx; ++ix) {
                // The last cell may stick out past the bounds, so its centre is pulled back to the
                // edge. A side of 0.22 m has three cells, and the third centre moves from 0.14 to
                // 0.11.
                const double lx = std::min(s.max_x, s.min_x + (ix + 0.5) * s.cell);
                const double lz = std::min(s.max_z, s.min_z + (iz + 0.5) * s.cell);
                // The 1 cm lift keeps the surface's own triangles from covering the point when it
                // is viewed from the front.
                s.cell_world[size_t(iz) * s.nx + ix] = mid + xa * lx + za * lz + n * 0.01;
            }
        // A cell is on the surface when its centre lies inside one of the triangles.
        for (uint32_t t : list) {
            Vec3 v[3];
            Triangle(*this, t, v[0], v[1], v[2]);
            double px[3], pz[3];
            for (int k = 0; k < 3; ++k) {
                px[k] = Dot(v[k] - mid, xa);
                pz[k] = Dot(v[k] - mid, za);
            }
            // Only cells under the triangle's bounds are tested, clamped to the grid because
            // rounding can land one past its edge.
            const int32_t x0 = std::max(0, int32_t(std::floor((std::min({px[0], px[1], px[2]}) - s.min_x) / s.cell)));
            const int32_t x1 =
                std::min(s.nx - 1, int32_t(std::floor((std::max({px[0], px[1], px[2]}) - s.min_x) / s.cell)));
            const int32_t z0 = std::max(0, int32_t(std::floor((std::min({pz[0], pz[1], pz[2]}) - s.min_z) / s.cell)));
            const int32_t z1 =
                std::min(s.nz - 1, int32_t(std::floor((std::max({pz[0], pz[1], pz[2]}) - s.min_z) / s.cell)));
            for (int32_t iz = z0; iz <= z1; ++iz)
                for (int32_t ix = x0; ix <= x1; ++ix) {
                    const double cx = std::min(s.max_x, s.min_x + (ix + 0.5) * s.cell);
                    const double cz = std::min(s.max_z, s.min_z + (iz + 0.5) * s.cell);
                    double sgn[3];
                    for (int k = 0; k < 3; ++k) {
                        const int k2 = (k + 1) % 3;
                        sgn[k] = (px[k2] - px[k]) * (cz - pz[k]) - (pz[k2] - pz[k]) * (cx - px[k]);
                    }
                    // The centre is inside when it lies on the same side of all three edges, for
                    // either winding. The tolerance lets a centre on a shared edge count, so no
                    // gap appears between neighbours.
                    const bool in = (sgn[0] >= -1e-12 && sgn[1] >= -1e-12 && sgn[2] >= -1e-12) ||
                                    (sgn[0] <= 1e-12 && sgn[1] <= 1e-12 && sgn[2] <= 1e-12);
                    if (in) s.inside[size_t(iz) * s.nx + ix] = 1;
                }
        }
        surfaces.push_back(std::move(s));
    }
}

}  // namespace lmsim
