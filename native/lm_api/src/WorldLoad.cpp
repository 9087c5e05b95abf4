/*
 * Builds a World from a JSON description: textures, materials, vertices, triangles, box volumes,
 * poster poses and corner points. ReadWorld sets the placement, reads an optional room file and
 * then the object itself through ReadWorldObject, which adds a built-in room, a glTF model and
 * listed items in that order. Items pass through AddItem and Face into WorldBuilder, which places
 * each vertex and collects triangles per material until Finish lays them out as draw batches. A
 * Reader carries the builder, texture cache and used names through all of this. Bad input ends in
 * an error that carries the JSON path where one is known.
 */
#include "WorldLoad.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "ConfigRead.h"

namespace lmsim {

using namespace cfg;

namespace {

inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// --- pictures and patterns, made here so the rooms need no files -------------------------------

uint32_t Hash(uint32_t x) {
    // Each step, an xor with a shifted copy or a multiplication by an odd number, can be undone in
    // 32 bits, so two different inputs never share a result. Zero maps to zero.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
// Repeatable value in [0, 1], both ends included, taken from the low 16 bits of the hash. Negative
// coordinates are fine because the casts wrap modulo 2^32.
double Noise(int x, int y, uint32_t seed) {
    return (Hash(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed) & 0xFFFF) / 65535.0;
}
// Smooth value noise on a grid of `cell` pixels.
double Smooth(double x, double y, double cell, uint32_t seed) {
    const double gx = x / cell, gy = y / cell;
    // floor rather than a plain cast, so that -0.5 falls in cell -1 with fraction 0.5. A cast
    // would give cell 0 and a negative fraction.
    const int ix = int(std::floor(gx)), iy = int(std::floor(gy));
    const double fx = gx - ix, fy = gy - iy;
    // Smoothstep weights have zero slope at both ends, which hides the grid lines: a fraction of
    // 0.25 becomes 0.0625 * 2.5 = 0.15625, while 0.5 stays 0.5.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = Noise(ix, iy, seed), b = Noise(ix + 1, iy, seed), c = Noise(ix, iy + 1, seed),
                 d = Noise(ix + 1, iy + 1, seed);
    // Blends along x on the upper and lower edge of the cell, then along y between the two
    // results. The value stays within the range of the four corner values.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Clamps before scaling, so callers may overshoot [0, 1]. Adding 0.5 rounds to nearest: 0.5 gives
// 128 and 1.0 gives 255.
uint8_t U8(double v) { return uint8_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

// Starts as opaque white, four bytes per pixel with no padding between rows. Put relies on this
// layout and LoadPngTexture produces the same one.
WorldTexture Make(int w, int h) {
    WorldTexture t;
    t.width = w;
    t.height = h;
    t.rgba.assign(size_t(w) * h * 4, 255);
    return t;
}
void Put(WorldTexture& t, int x, int y, double r, double g, double b) {
    // Rows run from the top down. There is no bounds check, so x and y must lie inside the
    // texture; widening y first keeps the product out of int range limits.
    uint8_t* p = &t.rgba[(size_t(y) * t.width + x) * 4];
    p[0] = U8(r);
    p[1] = U8(g);
    p[2] = U8(b);
    p[3] = 255;
}

// Paints back to front, each later test overwriting the colour of the earlier ones: sky gradient,
// disc, far ridge, near ridge. Reordering the tests would change what hides what.
WorldTexture Sunrise() {
    WorldTexture t = Make(480, 600);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const double v = y / double(t.height);
            double r = 0.25 + 0.75 * v, g = 0.35 + 0.35 * v, b = 0.75 - 0.45 * v;
            const double dx = x - 300.0, dy = y - 330.0;
            if (dx * dx + dy * dy < 70.0 * 70.0) r = 1.0, g = 0.85, b = 0.3;
            // y grows downwards, so y > ridge means below the ridge line. At x = 300 the ridge
            // lies near y = 366 and covers the lower part of the disc, which would otherwise reach
            // down to y = 400.
            const double ridge = 380 + 60 * std::sin(x * 0.021) + 35 * std::sin(x * 0.057 + 1.3);
            const double ridge2 = 470 + 40 * std::sin(x * 0.013 + 2.0) + 20 * std::sin(x * 0.09);
            if (y > ridge) r = 0.25, g = 0.2, b = 0.35;
            if (y > ridge2) r = 0.1, g = 0.15, b = 0.12;
            Put(t, x, y, r, g, b);
        }
    return t;
}

WorldTexture Dots() {
    WorldTexture t = Make(512, 512);
    const double colours[6][3] = {{0.9, 0.2, 0.2},   {0.2, 0.6, 0.9}, {0.95, 0.8, 0.1},
                                  {0.2, 0.75, 0.35}, {0.6, 0.3, 0.8}, {0.1, 0.1, 0.1}};
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const int cx = x / 64, cy = y / 64;
            // The radius lies between 10 and 30, below the half cell of 32, so a dot never crosses
            // into the next cell and each pixel needs to test only its own.
            const double rad = 10 + 20 * Noise(cx, cy, 7);
            const double dx = x - (cx * 64 + 32), dy = y - (cy * 64 + 32);
            // With 8 cells each way, cx * 8 + cy is a different number for each cell. Cell (0, 0)
            // hashes to 0 and so takes the first colour.
            const double* c = colours[Hash(uint32_t(cx * 8 + cy)) % 6];
            if (dx * dx + dy * dy < rad * rad)
                Put(t, x, y, c[0], c[1], c[2]);
            else
                Put(t, x, y, 0.96, 0.95, 0.9);
        }
    return t;
}

WorldTexture Blocks() {
    // The size must match the last entries of xs and ys below: they are what stops the two while
    // loops, since x is at most 479 and y at most 599.
    WorldTexture t = Make(480, 600);
    // Rectangles between black lines, coloured by cell.
    const int xs[] = {0, 110, 300, 380, 480}, ys[] = {0, 150, 260, 420, 600};
    const double colours[5][3] = {
        {0.85, 0.1, 0.1}, {0.95, 0.95, 0.9}, {0.1, 0.2, 0.7}, {0.95, 0.8, 0.1}, {0.95, 0.95, 0.9}};
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            int ix = 0, iy = 0;
            while (x >= xs[ix + 1]) ++ix;
            while (y >= ys[iy + 1]) ++iy;
            bool line = false;
            for (int v : xs) line = line || std::abs(x - v) < 6;
            for (int v : ys) line = line || std::abs(y - v) < 6;
            // Picks by column and row, for example cell (1, 1) gives 5 % 5 = 0, the first colour.
            const double* c = colours[(ix * 3 + iy * 2) % 5];
            if (line)
                Put(t, x, y, 0.05, 0.05, 0.05);
            else
                Put(t, x, y, c[0], c[1], c[2]);
        }
    return t;
}

WorldTexture Waves() {
    WorldTexture t = Make(600, 480);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const double w = std::sin(y * 0.06 + 2.5 * std::sin(x * 0.015)) * 0.5 + 0.5;
            // The sine bends the band edges by up to 30 pixels, so the band can be -1 near the
            // top.
            const double band = std::floor((y + 30 * std::sin(x * 0.02)) / 60.0);
            // Spreads the bands over different shades: band 3 gives 1.11 and so 0.11. Band -1
            // gives -0.37, which pushes blue to about 1.1 and relies on the clamp in U8.
            const double k = std::fmod(band * 0.37, 1.0);
            Put(t, x, y, 0.1 + 0.2 * k, 0.35 + 0.4 * w, 0.55 + 0.4 * (1 - k));
        }
    return t;
}

// Squares of 32 pixels, 8 each way. The even count lets the pattern continue without a break when
// the texture repeats.
WorldTexture Checker() {
    WorldTexture t = Make(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double v = ((x / 32 + y / 32) % 2) ? 1.0 : 0.62;
            Put(t, x, y, v, v, v);
        }
    return t;
}

WorldTexture Wood() {
    WorldTexture t = Make(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int plank = y / 32;
            // The plank number shifts the grain and seeds its distortion, so the lines do not run
            // on from one plank to the next.
            const double grain = 0.5 + 0.5 * std::sin((x + 97 * plank) * 0.08 + 6 * Smooth(x, y, 40, uint32_t(plank)));
            double v = 0.78 + 0.12 * grain + 0.1 * (Noise(plank, 0, 3) - 0.5);
            // The top two rows of each 32-pixel plank are darkened to draw the gap between planks.
            if (y % 32 < 2) v *= 0.6;
            Put(t, x, y, v, v * 0.93, v * 0.85);
        }
    return t;
}

WorldTexture Speckle() {
    WorldTexture t = Make(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Coarse noise for slow changes plus per-pixel noise for grain; the sum stays between
            // 0.82 and 1.0.
            const double v = 0.82 + 0.12 * Smooth(x, y, 16, 11) + 0.06 * Noise(x, y, 5);
            Put(t, x, y, v, v, v);
        }
    return t;
}

const char* const kPictureNames = "sunrise, dots, blocks, waves, checker, wood, speckle";

// --- items --------------------------------------------------------------------------------------

struct Item {
    enum class Type { Box, Quad, Poster } type = Type::Box;
    std::string name;
    Pose pose;
    Vec3 size{1, 1, 1};
    float color[3] = {0.8f, 0.8f, 0.8f};
    int32_t texture = -1;
    double tile = 0;  // metres per texture repeat; 0 stretches the texture over each face
    bool plane = true;
    std::string image;
};

// State shared by the whole read, including both the room file and the object that names it. Since
// the cache and the names are common to both, a texture is loaded once and a listed item may not
// reuse a name from either.
struct Reader {
    WorldBuilder& b;
    World& w;
    std::string base_dir;  // relative file names are read from here
    // Keys start with "builtin:" or "file:", so a file called wood and the built-in picture of
    // that name stay apart.
    std::map<std::string, int32_t> texture_cache;
    std::set<std::string> names;

    std::string Resolve(const std::string& file) const {
        // With no base folder, as for names in the main configuration, a relative name is left to
        // the working directory.
        if (file.empty() || file[0] == '/' || base_dir.empty()) return file;
        return (std::filesystem::path(base_dir) / file).string();
    }

    // Returns the texture index, drawing the picture only on first use. The path serves error
    // messages and is not part of the key, so repeated calls with the same name are cheap.
    int32_t Picture(const std::string& name, const std::string& path) {
        auto it = texture_cache.find("builtin:" + name);
        if (it != texture_cache.end()) return it->second;
        WorldTexture t;
        if (!BuiltinPicture(name, t))
            Fail(path, "unknown picture \"" + name + "\" (built-in: " + std::string(kPictureNames) + ")");
        const int32_t i = b.AddTexture(std::move(t), path);
        texture_cache["builtin:" + name] = i;
        return i;
    }

    int32_t File(const std::string& file, const std::string& path) {
        // The cache is keyed by the resolved name, so the same relative name read from two base
        // folders gives two textures.
        const std::string full = Resolve(file);
        auto it = texture_cache.find("file:" + full);
        if (it != texture_cache.end()) return it->second;
        const int32_t i = b.AddTexture(LoadPngTexture(full, path), path);
        texture_cache["file:" + full] = i;
        return i;
    }
};

void Face(WorldBuilder& b, int32_t m, const Vec3 c[4], Vec3 n, const double uv[4][2], bool plane, bool closed = false) {
    uint32_t v[4];
    // Four vertices of its own for each face, because neighbouring faces of a box differ in normal
    // and texture coordinates.
    for (int k = 0; k < 4; ++k) v[k] = b.Vertex(c[k], n, uv[k][0], uv[k][1]);
    // Corners come as top left, top right, bottom right, bottom left. The orders 0-3-2 and 0-2-1
    // run counter-clockwise seen from the side the normal points to; changing one would turn that
    // triangle over.
    b.Triangle(m, v[0], v[3], v[2], plane, closed);
    b.Triangle(m, v[0], v[2], v[1], plane, closed);
}

// Corners top left, top right, bottom right, bottom left of a w x h rectangle facing local +z.
void Rect(const Pose& pose, double w, double h, Vec3 out[4]) {
    const Vec3 local[4] = {{-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {w / 2, -h / 2, 0}, {-w / 2, -h / 2, 0}};
    for (int k = 0; k < 4; ++k) out[k] = pose.p + Rotate(pose.q, local[k]);
}

// Turns an item into triangles and also records its box or poster data and corner points.
// WorldBuilder::Vertex applies the placement to vertices by itself, so Face gets poses without it,
// while everything stored directly in the World has to be composed with the placement here. Mixing
// the two up would place things twice or not at all.
void AddItem(Reader& r, const Item& it) {
    WorldBuilder& b = r.b;
    const int32_t m = b.Material(it.color, it.texture);
    const Pose place = b.Place();
    auto corner = [&](Vec3 p) { r.w.corners.push_back(Compose(place, {p, {}}).p); };
    if (it.type == Item::Type::Box) {
        // Six faces; each seen from outside has u to its right and v downwards.
        const Vec3 h = it.size * 0.5;
        struct F {
            Vec3 n, u, v;
            double su, sv;
        };
        // In each row v x u equals n. That keeps the corner order Face expects, so a changed axis
        // must keep this relation or the face turns inside out.
        const F faces[6] = {{{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, it.size.x, it.size.y},
                            {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}, it.size.x, it.size.y},
                            {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}, it.size.z, it.size.y},
                            {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}, it.size.z, it.size.y},
                            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, it.size.x, it.size.z},
                            {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, it.size.x, it.size.z}};
        for (const F& f : faces) {
            const Vec3 centre{f.n.x * h.x, f.n.y * h.y, f.n.z * h.z};
            const Vec3 du = f.u * (f.su / 2), dv = f.v * (f.sv / 2);
            Vec3 c[4] = {centre - du - dv, centre + du - dv, centre + du + dv, centre - du + dv};
            for (auto& p : c) p = it.pose.p + Rotate(it.pose.q, p);
            // Number of repeats across the face: a side of 6.2 m with a 1.2 m tile gives about
            // 5.17. With tile 0 the texture covers the face exactly once.
            const double tu = it.tile > 0 ? f.su / it.tile : 1, tv = it.tile > 0 ? f.sv / it.tile : 1;
            const double uv[4][2] = {{0, 0}, {tu, 0}, {tu, tv}, {0, tv}};
            // Box faces are marked closed, unlike quads and posters, and so end up in separate
            // batches even when they share a material.
            Face(b, m, c, Rotate(it.pose.q, f.n), uv, it.plane, true);
        }
        r.w.boxes.push_back({Compose(place, it.pose), h});
        // The three bits of k choose the signs of x, y and z: k = 5 is +x, -y, +z.
        for (int k = 0; k < 8; ++k)
            corner(it.pose.p + Rotate(it.pose.q, {(k & 1 ? h.x : -h.x), (k & 2 ? h.y : -h.y), (k & 4 ? h.z : -h.z)}));
        return;
    }
    const double w = it.size.x, hh = it.size.y;
    Vec3 c[4];
    Rect(it.pose, w, hh, c);
    const double tu = it.tile > 0 ? w / it.tile : 1, tv = it.tile > 0 ? hh / it.tile : 1;
    const double uv[4][2] = {{0, 0}, {tu, 0}, {tu, tv}, {0, tv}};
    // A poster never carries the plane flag, whatever its item says.
    Face(b, m, c, Rotate(it.pose.q, {0, 0, 1}), uv, it.type == Item::Type::Quad && it.plane);
    for (const Vec3& p : c) corner(p);
    if (it.type == Item::Type::Poster) {
        WorldPoster ps;
        ps.name = it.name;
        ps.image = it.image;
        ps.width = w;
        ps.height = hh;
        // Picture frame: x along the width, y out of the front (local +z), z down (local -y).
        const Pose local{it.pose.p, it.pose.q * AxisAngle({1, 0, 0}, M_PI / 2)};
        // The turned pose belongs to the poster record only; the drawn rectangle and the corners
        // below still use the item's own pose.
        ps.pose = Compose(place, local);
        for (int k = 0; k < 4; ++k) ps.corners[k] = Compose(place, {c[k], {}}).p;
        r.w.posters.push_back(ps);
    }
}

float Channel(double v) { return float(v); }

// Checks one JSON item and fills an Item without adding geometry. Texture lookups do add to the
// world, because a poster's height may depend on the picture's size. The path p is extended for
// each key so that an error points at the exact value.
Item ReadItem(Reader& r, const json& j, const std::string& p) {
    RequireObject(j, p);
    if (!j.contains("type")) Fail(p, "missing type (box, quad or poster)");
    Item it;
    it.type = Named<Item::Type>(j["type"], Join(p, "type"),
                                {{"box", Item::Type::Box}, {"quad", Item::Type::Quad}, {"poster", Item::Type::Poster}});
    // Each type has its own list of keys, so a key that would have no effect, such as tile_m on a
    // poster, is an error rather than being ignored.
    if (it.type == Item::Type::Poster)
        OnlyKeys(j, p,
                 {"type", "name", "image", "position", "rotation", "euler_deg", "width", "height", "texture", "picture",
                  "color"});
    else
        OnlyKeys(j, p,
                 {"type", "name", "position", "rotation", "euler_deg", "size", "color", "texture", "picture", "tile_m",
                  "plane"});
    if (j.contains("name")) {
        it.name = String(j["name"], Join(p, "name"));
        if (it.name.empty() || it.name.size() > 63) Fail(Join(p, "name"), "1 to 63 characters");
    }
    Pose pose;
    {
        // The pose keys sit beside the item's other keys, so they are copied into an object of
        // their own for ReadPose.
        json pj = json::object();
        for (const char* k : {"position", "rotation", "euler_deg"})
            if (j.contains(k)) pj[k] = j[k];
        pose = ReadPose(pj, p, Pose{});
        for (double v : {pose.p.x, pose.p.y, pose.p.z})
            if (std::fabs(v) > 1000) Fail(Join(p, "position"), "coordinates must lie within +-1000 m");
    }
    it.pose = pose;
    if (j.contains("color")) {
        auto c = Numbers(j["color"], Join(p, "color"), 3);
        for (int k = 0; k < 3; ++k) {
            if (c[k] < 0 || c[k] > 1) Fail(Index(Join(p, "color"), k), "colour channels lie in [0, 1]");
            it.color[k] = Channel(c[k]);
        }
    } else if (it.type == Item::Type::Poster) {
        it.color[0] = it.color[1] = it.color[2] = 1;
    }
    if (j.contains("texture") && j.contains("picture")) Fail(p, "give either texture or picture, not both");
    if (j.contains("texture")) it.texture = r.File(String(j["texture"], Join(p, "texture")), Join(p, "texture"));
    if (j.contains("picture")) it.texture = r.Picture(String(j["picture"], Join(p, "picture")), Join(p, "picture"));
    if (it.type == Item::Type::Poster) {
        if (!j.contains("image")) Fail(p, "a poster needs image (the name image tracking knows it by)");
        it.image = String(j["image"], Join(p, "image"));
        if (it.image.empty() || it.image.size() > 63) Fail(Join(p, "image"), "1 to 63 characters");
        if (it.texture < 0) {
            // Without a texture or picture, the image name itself is tried as a built-in picture.
            // The trial drawing is thrown away; it serves to give an error that names the missing
            // key instead of an unknown picture.
            WorldTexture probe;
            if (!BuiltinPicture(it.image, probe))
                Fail(p, "poster \"" + it.image + "\" needs texture or picture (no built-in picture of that name)");
            it.texture = r.Picture(it.image, Join(p, "image"));
        }
        if (!j.contains("width")) Fail(p, "a poster needs width (m)");
        const double w = Number(j["width"], Join(p, "width"), 0.02, 20);
        const WorldTexture& t = r.w.textures[size_t(it.texture)];
        // Without a height the picture's proportions decide: a 480 x 600 picture at width 0.6 m
        // becomes 0.75 m high.
        const double h =
            j.contains("height") ? Number(j["height"], Join(p, "height"), 0.02, 20) : w * t.height / double(t.width);
        it.size = {w, h, 0};
        it.plane = false;
    } else {
        if (!j.contains("size"))
            Fail(p, it.type == Item::Type::Box ? "a box needs size [x, y, z] (m)"
                                               : "a quad needs size [width, height] (m)");
        const size_t n = it.type == Item::Type::Box ? 3 : 2;
        auto s = Numbers(j["size"], Join(p, "size"), n);
        for (size_t k = 0; k < n; ++k)
            if (s[k] < 0.001 || s[k] > 200) Fail(Index(Join(p, "size"), k), "sizes lie in [0.001, 200] m");
        it.size = {s[0], s[1], n == 3 ? s[2] : 0};
        if (j.contains("tile_m")) it.tile = Number(j["tile_m"], Join(p, "tile_m"), 0.01, 100);
        if (j.contains("plane")) it.plane = Bool(j["plane"], Join(p, "plane"));
    }
    // Unnamed items may occur any number of times. Names of a built-in room are already in the
    // set, so an item called "table" fails after living_room.
    if (!it.name.empty() && !r.names.insert(it.name).second) Fail(Join(p, "name"), "\"" + it.name + "\" is used twice");
    return it;
}

// --- built-in rooms -----------------------------------------------------------------------------

Item Box(const char* name, Vec3 c, Vec3 size, float r, float g, float b, int32_t tex = -1, double tile = 0) {
    Item it;
    it.type = Item::Type::Box;
    it.name = name;
    // The position is the centre of the box, not a corner or its base.
    it.pose.p = c;
    it.size = size;
    it.color[0] = r;
    it.color[1] = g;
    it.color[2] = b;
    it.texture = tex;
    it.tile = tile;
    return it;
}

Item Poster(const char* image, Vec3 c, double yaw_deg, double w, double h, int32_t tex) {
    Item it;
    it.type = Item::Type::Poster;
    it.name = std::string("poster_") + image;
    it.image = image;
    // Yaw 0 faces +z, 90 faces +x, -90 faces -x and 180 faces -z, so a poster on a wall needs the
    // yaw that points into the room.
    it.pose = {c, YawQuat(yaw_deg * M_PI / 180)};
    it.size = {w, h, 0};
    it.color[0] = it.color[1] = it.color[2] = 1;
    it.texture = tex;
    it.plane = false;
    return it;
}

// Walls, floor and ceiling of a room from x0..x1, z0..z1, floor at 0, as boxes 0.1 m thick outside.
void Shell(std::vector<Item>& out, double x0, double x1, double z0, double z1, double height, int32_t floorTex,
           int32_t wallTex, const float wall[3]) {
    // Inner surfaces lie exactly on the given bounds: the floor is centred at -0.05 with thickness
    // 0.1, so its top is at 0. Floor, ceiling, front and back reach 0.1 m further at each end to
    // close the corners, while the side walls span only the depth and so do not overlap the front
    // and back.
    const double t = 0.1, cx = (x0 + x1) / 2, cz = (z0 + z1) / 2, w = x1 - x0, d = z1 - z0;
    out.push_back(Box("floor", {cx, -t / 2, cz}, {w + 2 * t, t, d + 2 * t}, 0.75f, 0.6f, 0.45f, floorTex, 1.2));
    out.push_back(Box("ceiling", {cx, height + t / 2, cz}, {w + 2 * t, t, d + 2 * t}, 0.95f, 0.95f, 0.93f));
    out.push_back(Box("wall_front", {cx, height / 2, z0 - t / 2}, {w + 2 * t, height, t}, wall[0], wall[1], wall[2],
                      wallTex, 1.0));
    out.push_back(Box("wall_back", {cx, height / 2, z1 + t / 2}, {w + 2 * t, height, t}, wall[0], wall[1], wall[2],
                      wallTex, 1.0));
    out.push_back(Box("wall_left", {x0 - t / 2, height / 2, cz}, {t, height, d}, wall[0] * 0.95f, wall[1] * 0.97f,
                      wall[2], wallTex, 1.0));
    out.push_back(Box("wall_right", {x1 + t / 2, height / 2, cz}, {t, height, d}, wall[0], wall[1] * 0.96f,
                      wall[2] * 0.92f, wallTex, 1.0));
}

// A table: top and four legs.
void Table(std::vector<Item>& out, const char* name, Vec3 c, double w, double d, double height, int32_t tex) {
    // The height is that of the upper surface and c.y is not used. For a height of 0.45 the top
    // spans 0.41 to 0.45, and the legs are 0.41 tall and centred at 0.205.
    const double top = 0.04, leg = 0.05;
    out.push_back(Box(name, {c.x, height - top / 2, c.z}, {w, top, d}, 0.55f, 0.38f, 0.25f, tex, 0.8));
    for (int k = 0; k < 4; ++k) {
        // The two bits of k choose the side in x and z; each leg is centred 0.08 m in from the
        // edges.
        const double lx = c.x + (k & 1 ? 1 : -1) * (w / 2 - 0.08), lz = c.z + (k & 2 ? 1 : -1) * (d / 2 - 0.08);
        // The temporary string lives until the end of this statement, and Box has copied it into
        // the item by then.
        out.push_back(Box((std::string(name) + "_leg" + std::to_string(k)).c_str(), {lx, (height - top) / 2, lz},
                          {leg, height - top, leg}, 0.3f, 0.22f, 0.15f));
    }
}

bool BuiltinRoom(Reader& r, const std::string& name, const std::string& path) {
    std::vector<Item> items;
    // Fetched before the name is compared because each of the rooms uses it.
    const int32_t wood = r.Picture("wood", path);
    if (name == "living_room") {
        const float wall[3] = {0.86f, 0.82f, 0.74f};
        Shell(items, -3, 3, -4, 1.5, 2.7, wood, -1, wall);  // plain walls: textures cost the most to draw
        Table(items, "table", {0, 0, -2.0}, 1.2, 0.7, 0.45, wood);
        items.push_back(Box("sofa_seat", {-2.45, 0.22, -1.5}, {0.9, 0.44, 2.0}, 0.35f, 0.42f, 0.55f));
        items.push_back(Box("sofa_back", {-2.85, 0.6, -1.5}, {0.2, 0.5, 2.0}, 0.32f, 0.38f, 0.5f));
        items.push_back(Box("cabinet", {0, 0.3, -3.75}, {1.8, 0.6, 0.45}, 0.25f, 0.25f, 0.28f));
        items.push_back(Box("screen", {0, 1.05, -3.93}, {1.3, 0.75, 0.05}, 0.05f, 0.05f, 0.06f));
        items.back().plane = false;
        // Posters hang 5 mm in front of the wall, here at -3.995 against a wall at -4, so the two
        // surfaces do not coincide and fight in the depth test.
        items.push_back(Poster("sunrise", {-1.75, 1.55, -3.995}, 0, 0.6, 0.75, r.Picture("sunrise", path)));
        items.push_back(Poster("dots", {1.75, 1.5, -3.995}, 0, 0.6, 0.6, r.Picture("dots", path)));
        items.push_back(Poster("waves", {2.995, 1.5, -1.8}, -90, 0.75, 0.6, r.Picture("waves", path)));
    } else if (name == "office") {
        const float wall[3] = {0.8f, 0.84f, 0.86f};
        Shell(items, -2.5, 2.5, -3.5, 1.5, 2.8, r.Picture("speckle", path), -1, wall);
        Table(items, "desk", {0, 0, -2.6}, 1.6, 0.8, 0.74, wood);
        items.push_back(Box("monitor", {0, 0.92, -2.85}, {0.6, 0.36, 0.04}, 0.08f, 0.08f, 0.1f));
        items.back().plane = false;
        items.push_back(Box("shelf", {2.3, 0.9, -1.5}, {0.4, 1.8, 1.2}, 0.6f, 0.45f, 0.3f));
        items.push_back(Box("chair", {0.1, 0.25, -1.8}, {0.5, 0.5, 0.5}, 0.2f, 0.2f, 0.22f));
        items.push_back(Box("whiteboard", {1.2, 1.5, -3.49}, {1.2, 0.8, 0.02}, 0.97f, 0.97f, 0.97f));
        items.back().plane = false;
        items.push_back(Poster("blocks", {-1.3, 1.6, -3.495}, 0, 0.6, 0.75, r.Picture("blocks", path)));
        items.push_back(Poster("waves", {-2.495, 1.5, -1.6}, 90, 0.75, 0.6, r.Picture("waves", path)));
        items.push_back(Poster("dots", {1.0, 1.5, 1.495}, 180, 0.5, 0.5, r.Picture("dots", path)));
    } else if (name == "gallery") {
        const float wall[3] = {0.93f, 0.93f, 0.91f};
        Shell(items, -4, 4, -4, 4, 3.0, r.Picture("checker", path), -1, wall);
        Table(items, "bench", {0, 0, 0}, 1.6, 0.5, 0.45, wood);
        const char* pics[4] = {"sunrise", "dots", "blocks", "waves"};
        for (int k = 0; k < 4; ++k) {
            // One poster per wall, made by turning the front wall's position about the vertical
            // axis. For k = 1 the yaw is -90 and the centre becomes (3.995, 1.6, 0), on the right
            // wall and facing inwards.
            const double yaw = -90.0 * k;
            const Quat q = YawQuat(yaw * M_PI / 180);
            const Vec3 c = Rotate(q, {0, 1.6, -3.995});
            // The height follows the picture's proportions: 1.0 m for sunrise (480 x 600) and 0.64
            // m for waves (600 x 480). The repeated Picture calls come from the cache.
            items.push_back(Poster(pics[k], c, yaw, 0.8,
                                   0.8 * r.w.textures[size_t(r.Picture(pics[k], path))].height /
                                       double(r.w.textures[size_t(r.Picture(pics[k], path))].width),
                                   r.Picture(pics[k], path)));
        }
    } else {
        return false;
    }
    for (const Item& it : items) {
        // The result is ignored, so a built-in room does not fail on a repeated name; it only
        // reserves its names against items read later.
        r.names.insert(it.name);
        AddItem(r, it);
    }
    return true;
}

void ReadWorldObject(Reader& r, const json& j, const std::string& p, bool inFile) {
    RequireObject(j, p);
    // A room file may not name another file or carry a pose. This rules out nesting and leaves
    // placement to the object that refers to the file.
    if (inFile)
        OnlyKeys(j, p, {"room", "gltf", "items", "background"});
    else
        OnlyKeys(j, p, {"room", "file", "gltf", "items", "pose", "background"});
    if (j.contains("background")) {
        auto c = Numbers(j["background"], Join(p, "background"), 3);
        for (int k = 0; k < 3; ++k) {
            if (c[k] < 0 || c[k] > 1) Fail(Index(Join(p, "background"), k), "colour channels lie in [0, 1]");
            // The room file is read before the outer object, so a background given in the outer
            // object replaces the one from the file.
            r.w.background[k] = float(c[k]);
        }
    }
    if (j.contains("room")) {
        const std::string name = String(j["room"], Join(p, "room"));
        if (!BuiltinRoom(r, name, Join(p, "room")))
            Fail(Join(p, "room"), "unknown room \"" + name + "\" (built-in: living_room, office, gallery)");
    }
    if (j.contains("gltf")) {
        const json& g = j["gltf"];
        const std::string gp = Join(p, "gltf");
        std::string file;
        Pose place;
        double scale = 1;
        bool planes = true;
        // A plain string is short for an object with only a file: no extra pose, scale 1, planes
        // on.
        if (g.is_string()) {
            file = g.get<std::string>();
        } else {
            RequireObject(g, gp);
            OnlyKeys(g, gp, {"file", "pose", "scale", "plane"});
            if (!g.contains("file")) Fail(gp, "missing file");
            file = String(g["file"], Join(gp, "file"));
            if (g.contains("pose")) place = ReadPose(g["pose"], Join(gp, "pose"), place);
            if (g.contains("scale")) scale = Number(g["scale"], Join(gp, "scale"), 0.001, 1000);
            if (g.contains("plane")) planes = Bool(g["plane"], Join(gp, "plane"));
        }
        AddGltf(r.b, r.Resolve(file), place, scale, planes, gp);
    }
    if (j.contains("items")) {
        const json& items = j["items"];
        const std::string ip = Join(p, "items");
        if (!items.is_array()) Fail(ip, "expected an array of items");
        if (items.size() > kWorldMaxItems) Fail(ip, "at most " + std::to_string(kWorldMaxItems) + " items");
        // Each item is added before the next one is read, so an error stops at the first bad item
        // in list order.
        for (size_t i = 0; i < items.size(); ++i) AddItem(r, ReadItem(r, items[i], Index(ip, i)));
    }
}

}  // namespace

// Returns false for an unknown name and leaves out as it was. A picture added here also belongs in
// kPictureNames, which feeds the error text.
bool BuiltinPicture(const std::string& name, WorldTexture& out) {
    if (name == "sunrise")
        out = Sunrise();
    else if (name == "dots")
        out = Dots();
    else if (name == "blocks")
        out = Blocks();
    else if (name == "waves")
        out = Waves();
    else if (name == "checker")
        out = Checker();
    else if (name == "wood")
        out = Wood();
    else if (name == "speckle")
        out = Speckle();
    else
        return false;
    return true;
}

const char* BuiltinPictureNames() { return kPictureNames; }

WorldTexture LoadPngTexture(const std::string& file, const std::string& path) {
    const std::string where = "texture \"" + file + "\": ";
    std::error_code ec;
    // The calls with an error code do not throw, so a file system problem is reported with the
    // JSON path like other errors.
    if (!std::filesystem::exists(file, ec)) Fail(path, where + "no such file");
    if (!std::filesystem::is_regular_file(file, ec)) Fail(path, where + "not a regular file");
    const auto bytes = std::filesystem::file_size(file, ec);
    if (ec || bytes > kWorldMaxFileBytes) Fail(path, where + "larger than 256 MiB or unreadable");
    png_image image;
    std::memset(&image, 0, sizeof(image));
    // The simplified libpng interface needs a zeroed structure with the version set before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        Fail(path, where + "not a PNG file (" + image.message + ")");
    if (image.width < 1 || image.height < 1 || image.width > uint32_t(kWorldMaxTextureSide) ||
        image.height > uint32_t(kWorldMaxTextureSide)) {
        // A successful begin leaves libpng holding memory that must be freed when the image is not
        // read to the end. Checking the sides first also bounds the buffer allocated below.
        png_image_free(&image);
        Fail(path, where + std::to_string(image.width) + "x" + std::to_string(image.height) + " pixels (sides 1 to " +
                       std::to_string(kWorldMaxTextureSide) + ")");
    }
    // The format must be set before PNG_IMAGE_SIZE and the final read, since both follow it.
    // libpng then converts grey, palette or 16-bit files to four 8-bit channels.
    image.format = PNG_FORMAT_RGBA;
    WorldTexture t;
    t.width = int32_t(image.width);
    t.height = int32_t(image.height);
    t.rgba.resize(PNG_IMAGE_SIZE(image));
    // No background is needed because alpha is kept, and a row stride of 0 means tightly packed
    // rows. On success libpng frees its own state.
    if (!png_image_finish_read(&image, nullptr, t.rgba.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        Fail(path, where + "cannot be decoded (" + why + ")");
    }
    return t;
}

// Returns an existing material when colour and texture match exactly, which keeps the number of
// batches low. The search is linear over all materials.
int32_t WorldBuilder::Material(const float color[3], int32_t texture) {
    for (size_t i = 0; i < m_World.materials.size(); ++i) {
        const WorldMaterial& m = m_World.materials[i];
        if (m.texture == texture && m.color[0] == color[0] && m.color[1] == color[1] && m.color[2] == color[2])
            return int32_t(i);
    }
    WorldMaterial m;
    std::memcpy(m.color, color, sizeof(m.color));
    m.texture = texture;
    m_World.materials.push_back(m);
    // Each material owns two slots, 2 * index for open surfaces and 2 * index + 1 for closed ones.
    // Both lists must grow together with materials, or Triangle would write to the wrong slot.
    m_Indices.resize(m_Indices.size() + 2);
    m_Flags.resize(m_Flags.size() + 2);
    return int32_t(m_World.materials.size() - 1);
}

int32_t WorldBuilder::AddTexture(WorldTexture t, const std::string& path) {
    if (m_World.textures.size() >= kWorldMaxTextures)
        Fail(path, "more than " + std::to_string(kWorldMaxTextures) + " textures");
    // The total counts decoded pixels, not file sizes: a 512 x 512 texture takes 1 MiB.
    m_TextureBytes += t.rgba.size();
    if (m_TextureBytes > (512ull << 20)) Fail(path, "textures larger than 512 MiB in all");
    m_World.textures.push_back(std::move(t));
    return int32_t(m_World.textures.size() - 1);
}

// Moves the point by the placement current at this moment and only rotates the normal, so SetPlace
// has to come before the geometry it should affect. The returned index is what Triangle expects.
uint32_t WorldBuilder::Vertex(Vec3 p, Vec3 n, double u, double v) {
    if (m_World.vertices.size() >= kWorldMaxVertices)
        throw ConfigError("world: more than " + std::to_string(kWorldMaxVertices) + " vertices");
    const Vec3 wp = Compose(m_Place, {p, {}}).p;
    const Vec3 wn = Rotate(m_Place.q, n);
    WorldVertex vx{
        {float(wp.x), float(wp.y), float(wp.z)}, {float(wn.x), float(wn.y), float(wn.z)}, {float(u), float(v)}};
    m_World.vertices.push_back(vx);
    return uint32_t(m_World.vertices.size() - 1);
}

// Files the triangle under its material and closed state, three indices and one flag each. The
// material must come from Material, because the slot is not checked.
void WorldBuilder::Triangle(int32_t material, uint32_t a, uint32_t b, uint32_t c, bool plane, bool closed) {
    if (m_Triangles >= kWorldMaxTriangles)
        throw ConfigError("world: more than " + std::to_string(kWorldMaxTriangles) + " triangles");
    const size_t slot = 2 * size_t(material) + (closed ? 1 : 0);
    auto& list = m_Indices[slot];
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
    m_Flags[slot].push_back(plane ? 1 : 0);
    ++m_Triangles;
}

void WorldBuilder::Finish() {
    // The output is rebuilt from the collected slots, so nothing is left over from an earlier
    // layout.
    m_World.indices.clear();
    m_World.tri_flags.clear();
    m_World.batches.clear();
    // Small things first: the room's large surfaces drawn last lose their hidden pixels to the
    // depth test before they are shaded.
    std::vector<std::pair<double, size_t>> order;
    for (size_t m = 0; m < m_Indices.size(); ++m) {
        double area = 0;
        const auto& ix = m_Indices[m];
        for (size_t t = 0; t + 2 < ix.size(); t += 3) {
            const float* a = m_World.vertices[ix[t]].p;
            const float* b = m_World.vertices[ix[t + 1]].p;
            const float* c = m_World.vertices[ix[t + 2]].p;
            const Vec3 e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // Half the length of the cross product of two edges is the triangle's area; the sum
            // over a slot decides when it is drawn.
            const Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
            area += std::sqrt(Dot(n, n)) / 2;
        }
        order.push_back({area, m});
    }
    // Pairs compare by area and then by slot, so equal areas keep a fixed order and the same input
    // gives the same batches.
    std::stable_sort(order.begin(), order.end());
    for (const auto& [area, m] : order) {
        (void)area;
        // Most materials use just one of their two slots, and an empty one would give a batch with
        // nothing in it.
        if (m_Indices[m].empty()) continue;
        WorldBatch batch;
        // Undoes the slot numbering: slot 7 is material 3, closed.
        batch.material = int32_t(m / 2);
        batch.closed = m % 2 == 1;
        batch.first = uint32_t(m_World.indices.size());
        batch.count = uint32_t(m_Indices[m].size());
        m_World.indices.insert(m_World.indices.end(), m_Indices[m].begin(), m_Indices[m].end());
        // Flags are appended in the same order as the indices, so the flag of the triangle
        // starting at index i stays at i / 3.
        m_World.tri_flags.insert(m_World.tri_flags.end(), m_Flags[m].begin(), m_Flags[m].end());
        m_World.batches.push_back(batch);
    }
    // Corner points once each.
    std::vector<Vec3> unique;
    for (const Vec3& c : m_World.corners) {
        bool seen = false;
        for (const Vec3& u : unique)
            if (std::fabs(u.x - c.x) < 1e-3 && std::fabs(u.y - c.y) < 1e-3 && std::fabs(u.z - c.z) < 1e-3) seen = true;
        // Points within 1 mm on each axis count as one and the first is kept. After 4096 points
        // further ones are dropped, which also limits the cost of comparing each corner with all
        // kept ones.
        if (!seen && unique.size() < 4096) unique.push_back(c);
    }
    m_World.corners = std::move(unique);
    m_World.Finish();
}

WorldDesc ReadWorld(const json& j, const std::string& p) {
    auto w = std::make_shared<World>();
    WorldBuilder b(*w);
    Reader r{b, *w, "", {}, {}};
    RequireObject(j, p);
    // Must come before any geometry is read, since vertices, boxes and posters take the placement
    // as they are added. It applies to the room file's contents too.
    if (j.contains("pose")) b.SetPlace(ReadPose(j["pose"], Join(p, "pose"), Pose{}));
    if (j.contains("file")) {
        const std::string file = String(j["file"], Join(p, "file"));
        const std::string fp = Join(p, "file");
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) Fail(fp, "room file \"" + file + "\": no such file");
        if (!std::filesystem::is_regular_file(file, ec)) Fail(fp, "room file \"" + file + "\": not a regular file");
        // On failure file_size returns the largest possible value, so an unreadable size is
        // refused here as well.
        if (std::filesystem::file_size(file, ec) > (64u << 20))
            Fail(fp, "room file \"" + file + "\": larger than 64 MiB");
        std::ifstream in(file, std::ios::binary);
        if (!in) Fail(fp, "room file \"" + file + "\": cannot open");
        std::stringstream ss;
        ss << in.rdbuf();
        json room;
        try {
            room = json::parse(ss.str());
        } catch (const json::parse_error& e) {
            Fail(fp, "room file \"" + file + "\": not valid JSON (" + e.what() + ")");
        }
        // Textures and models named inside the room file are looked up beside that file.
        r.base_dir = std::filesystem::path(file).parent_path().string();
        try {
            ReadWorldObject(r, room, "", true);
        } catch (const ConfigError& e) {
            // Inside the file, paths start from an empty prefix; this puts the outer path and the
            // file name in front so the message can be traced to its source.
            Fail(fp, "room file \"" + file + "\": " + e.what());
        }
        // Names in the outer object must again be taken as they stand, not relative to the room
        // file's folder.
        r.base_dir.clear();
    }
    ReadWorldObject(r, j, p, false);
    b.Finish();
    WorldDesc d;
    d.world = w;
    // Keeps the text of the outer object only; a room file appears in it by name, not by content.
    d.json = j.dump();
    return d;
}

}  // namespace lmsim
