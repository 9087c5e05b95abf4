// glTF 2.0 models (.gltf with its buffers, or .glb) as world triangles. The parser is the
// packaged tinygltf; every index, offset and count it hands over is checked again here, files it
// reads are bounded, and pictures are decoded (PNG only) with their sides bounded.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <tiny_gltf.h>

#include "ConfigRead.h"
#include "WorldLoad.h"

namespace lmsim {

using namespace cfg;

namespace {

// The file callbacks take an error_code, so a path that cannot be examined gives false instead of
// an exception.
bool Exists(const std::string& file, void*) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

// Paths stay as written: no home directory or environment variable is expanded in them.
std::string Expand(const std::string& file, void*) { return file; }

// Serves both AddGltf, for the model itself, and the loader, for the files the model refers to, so
// one size limit covers each of them. Reasons are appended to err, which may be null.
bool ReadWhole(std::vector<unsigned char>* out, std::string* err, const std::string& file, void*) {
    std::error_code ec;
    // Directories, pipes and devices are turned away before opening, since they have no useful
    // size and reading one could block.
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (err) *err += "\"" + file + "\" is not a regular file; ";
        return false;
    }
    const auto size = std::filesystem::file_size(file, ec);
    // The size is tested before the buffer is allocated, so a huge file costs no memory.
    if (ec || size > kWorldMaxFileBytes) {
        if (err) *err += "\"" + file + "\" is larger than 256 MiB; ";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (err) *err += "cannot open \"" + file + "\"; ";
        return false;
    }
    out->resize(size_t(size));
    in.read(reinterpret_cast<char*>(out->data()), std::streamsize(size));
    // A read that comes up short, for instance because the file shrank after its size was taken,
    // counts as a failure. An empty file succeeds with no bytes.
    return bool(in) || in.gcount() == std::streamsize(size);
}

// The loader asks for a full set of file callbacks; this one refuses, as models are only read.
bool WriteNone(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed; ";
    return false;
}

// PNG pictures only; others are left empty (the material's colour is used).
bool LoadPicture(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    // Cleared first, so that a picture skipped below has zero size, which is how AddGltf
    // recognises it and leaves it without a texture.
    image->width = image->height = 0;
    image->image.clear();
    // The length test comes first because the signature check reads eight bytes. Returning true
    // for other formats lets a model with JPEG pictures still load.
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return true;
    png_image p;
    // libpng's simplified interface needs the structure zeroed and its version set before the
    // first call.
    std::memset(&p, 0, sizeof(p));
    p.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&p, bytes, size_t(size))) {
        if (err) *err += std::string("a PNG picture cannot be read (") + p.message + "); ";
        return false;
    }
    // The header alone gives the sides, so an oversized picture is refused before memory for its
    // pixels is taken.
    if (p.width < 1 || p.height < 1 || p.width > uint32_t(kWorldMaxTextureSide) ||
        p.height > uint32_t(kWorldMaxTextureSide)) {
        png_image_free(&p);
        if (err) *err += "a picture of " + std::to_string(p.width) + "x" + std::to_string(p.height) + " pixels; ";
        return false;
    }
    // Has libpng convert every PNG, grey or palette included, to four bytes per pixel. It must be
    // set before PNG_IMAGE_SIZE, which computes from it: 640 x 480 needs 1,228,800 bytes.
    p.format = PNG_FORMAT_RGBA;
    image->image.resize(PNG_IMAGE_SIZE(p));
    if (!png_image_finish_read(&p, nullptr, image->image.data(), 0, nullptr)) {
        png_image_free(&p);
        image->image.clear();
        if (err) *err += std::string("a PNG picture cannot be decoded (") + p.message + "); ";
        return false;
    }
    // The size is filled in only after decoding succeeds. AddGltf checks these fields against the
    // pixel count before it takes the picture.
    image->width = int(p.width);
    image->height = int(p.height);
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    return true;
}

// A transform in doubles. The element at row r, column c is m[c * 4 + r], which puts the
// translation in m[12] to m[14], the same layout as a glTF node matrix.
struct Mat4d {
    double m[16];  // column-major
    static Mat4d Identity() {
        Mat4d r{};
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    // The product applies b first and then this matrix, so a parent goes on the left of its child.
    Mat4d operator*(const Mat4d& b) const {
        Mat4d r{};
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += m[k * 4 + rr] * b.m[c * 4 + k];
                r.m[c * 4 + rr] = s;
            }
        return r;
    }
    // The bottom row is taken to be 0, 0, 0, 1, so there is no division by w.
    Vec3 Point(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    Vec3 Dir(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z, m[1] * p.x + m[5] * p.y + m[9] * p.z,
                m[2] * p.x + m[6] * p.y + m[10] * p.z};
    }
};

// Checked on the combined matrix of each node, so scales that multiply down a chain of nodes are
// caught where they get too large.
bool Finite(const Mat4d& a) {
    for (double v : a.m)
        if (!std::isfinite(v) || std::fabs(v) > 1e6) return false;
    return true;
}

// A full matrix takes precedence; otherwise scale is applied first, then rotation, then
// translation, and a part that is absent has no effect.
Mat4d NodeMatrix(const tinygltf::Node& n) {
    Mat4d r = Mat4d::Identity();
    if (n.matrix.size() == 16) {
        for (int i = 0; i < 16; ++i) r.m[i] = n.matrix[size_t(i)];
        return r;
    }
    Vec3 t{}, s{1, 1, 1};
    Quat q{};
    if (n.translation.size() == 3) t = {n.translation[0], n.translation[1], n.translation[2]};
    if (n.scale.size() == 3) s = {n.scale[0], n.scale[1], n.scale[2]};
    if (n.rotation.size() == 4) q = Normalized({n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]});
    // Each column is where one scaled axis ends up after the rotation. A scale of 2 on x with a
    // quarter turn about y gives a first column of (0, 0, -2).
    const Vec3 cx = Rotate(q, {s.x, 0, 0}), cy = Rotate(q, {0, s.y, 0}), cz = Rotate(q, {0, 0, s.z});
    r.m[0] = cx.x, r.m[1] = cx.y, r.m[2] = cx.z;
    r.m[4] = cy.x, r.m[5] = cy.y, r.m[6] = cy.z;
    r.m[8] = cz.x, r.m[9] = cz.y, r.m[10] = cz.z;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
    return r;
}

// Reads the elements of an accessor as doubles, every offset checked.
class Accessor {
public:
    // Refusals go to `path`, prefixed by `file` (which names the model).
    Accessor(const tinygltf::Model& m, int index, const std::string& path, const std::string& file) {
        // The checks below depend on cfg::Fail not returning: the code after each one goes on to
        // use the value just tested. The unused first argument keeps the calls in the form of
        // cfg::Fail.
        auto Fail = [&](const std::string&, const std::string& what) { cfg::Fail(path, file + ": " + what); };
        const std::string where;
        if (index < 0 || size_t(index) >= m.accessors.size())
            Fail(where, "accessor " + std::to_string(index) + " does not exist");
        const tinygltf::Accessor& a = m.accessors[size_t(index)];
        m_Count = a.count;
        m_Type = a.componentType;
        m_Normalized = a.normalized;
        switch (a.type) {
            case TINYGLTF_TYPE_SCALAR:
                m_Components = 1;
                break;
            case TINYGLTF_TYPE_VEC2:
                m_Components = 2;
                break;
            case TINYGLTF_TYPE_VEC3:
                m_Components = 3;
                break;
            case TINYGLTF_TYPE_VEC4:
                m_Components = 4;
                break;
            default:
                Fail(where, "accessor " + std::to_string(index) + " has an unsupported type");
        }
        switch (m_Type) {
            case TINYGLTF_COMPONENT_TYPE_BYTE:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                m_Size = 1;
                break;
            case TINYGLTF_COMPONENT_TYPE_SHORT:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                m_Size = 2;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                m_Size = 4;
                break;
            default:
                Fail(where, "accessor " + std::to_string(index) + " has an unsupported component type");
        }
        // glTF allows an accessor with no buffer view, meaning zeros or sparse data; that form is
        // refused here.
        if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size())
            Fail(where, "accessor " + std::to_string(index) + " has no buffer view");
        const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
        if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) Fail(where, "a buffer view names no buffer");
        const std::vector<unsigned char>& data = m.buffers[size_t(v.buffer)].data;
        const uint64_t elem = uint64_t(m_Size) * m_Components;
        // A stride of 0 means tightly packed. Three floats take 12 bytes, while the same positions
        // interleaved with normals and texture coordinates may have a stride of 32.
        m_Stride = v.byteStride ? uint64_t(v.byteStride) : elem;
        const uint64_t start = uint64_t(v.byteOffset) + uint64_t(a.byteOffset);
        // Bounding count and stride here keeps their product below from wrapping around. A stride
        // shorter than one element would make elements overlap.
        if (m_Count > kWorldMaxVertices * 3 || m_Stride > 1024 || m_Stride < elem)
            Fail(where, "accessor " + std::to_string(index) + ": count or stride out of bounds");
        // The last element needs only its own bytes and not a whole stride: three 12-byte elements
        // at stride 32 end 76 bytes after start, not 96.
        const uint64_t end = m_Count ? start + m_Stride * (m_Count - 1) + elem : start;
        // The view's offset is tested before it is subtracted, because the subtraction is unsigned
        // and would wrap. The accessor must end inside its view and not merely inside the buffer.
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset ||
            end > uint64_t(v.byteOffset) + v.byteLength)
            Fail(where, "accessor " + std::to_string(index) + " reaches past its buffer");
        // This points into the model's own buffer, so the model must outlive the accessor and its
        // buffers must not be resized meanwhile.
        m_Data = data.data() + start;
    }
    size_t Count() const { return m_Count; }
    int Components() const { return m_Components; }
    // Does no checking of its own: i must be below Count() and c below Components(). Values are
    // copied out with memcpy because an offset in the file need not be aligned for the type.
    double Get(size_t i, int c) const {
        const unsigned char* p = m_Data + m_Stride * i + size_t(m_Size) * c;
        switch (m_Type) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t u;
                std::memcpy(&u, p, 4);
                return u;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t u;
                std::memcpy(&u, p, 2);
                // Normalized integers map to fractions, so 65535 becomes 1.0; others keep their
                // plain value, as indices need.
                return m_Normalized ? u / 65535.0 : u;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t s;
                std::memcpy(&s, p, 2);
                // The lowest value, -32768, would come out slightly below -1, so it is clamped.
                return m_Normalized ? std::max(-1.0, s / 32767.0) : s;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return m_Normalized ? *p / 255.0 : *p;
            default:
                return m_Normalized ? std::max(-1.0, int8_t(*p) / 127.0) : int8_t(*p);
        }
    }

private:
    const unsigned char* m_Data = nullptr;
    size_t m_Count = 0;
    uint64_t m_Stride = 0;
    int m_Components = 0, m_Size = 0, m_Type = 0;
    bool m_Normalized = false;
};

}  // namespace

// Reads and parses the file, registers its pictures as textures, then walks the node tree and adds
// each triangle to the builder in world coordinates. Problems are reported through Fail under
// `path`; what was added to the builder before that is not taken back here.
void AddGltf(WorldBuilder& b, const std::string& file, const Pose& place, double scale, bool planes,
             const std::string& path) {
    const std::string where = "glTF \"" + file + "\"";
    std::vector<unsigned char> bytes;
    std::string ferr;
    if (!std::filesystem::exists(file)) Fail(path, where + ": no such file");
    if (!ReadWhole(&bytes, &ferr, file, nullptr)) Fail(path, where + ": " + ferr);
    tinygltf::TinyGLTF loader;
    // Both callbacks must be set before loading, so that buffers and pictures the model refers to
    // pass the same size limits as the model.
    loader.SetFsCallbacks({&Exists, &Expand, &ReadWhole, &WriteNone, nullptr});
    loader.SetImageLoader(&LoadPicture, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // Relative names inside the model are resolved against the folder it lies in.
    const std::string dir = std::filesystem::path(file).parent_path().string();
    // The kind is decided by the first four bytes and not by the file's extension, so a misnamed
    // file still loads.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    bool ok = false;
    if (binary)
        ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), unsigned(bytes.size()), dir);
    else
        ok = loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                        unsigned(bytes.size()), dir);
    if (!ok) {
        // Line breaks are flattened and the text is cut at 300 characters, so the parser's output
        // fits into a single message.
        std::replace(err.begin(), err.end(), '\n', ' ');
        while (!err.empty() && err.back() == ' ') err.pop_back();
        if (err.size() > 300) err = err.substr(0, 300) + "...";
        Fail(path, where + ": not a loadable glTF 2.0 file (" + (err.empty() ? "no reason given" : err) + ")");
    }

    // Textures: one per glTF image that decoded.
    std::vector<int32_t> imageTexture(model.images.size(), -1);
    // A skipped picture keeps -1 in imageTexture, so the numbering still follows the model's
    // images and materials using it fall back to their colour.
    for (size_t i = 0; i < model.images.size(); ++i) {
        const tinygltf::Image& im = model.images[i];
        if (im.width < 1 || im.height < 1 || im.component != 4 || im.bits != 8 ||
            im.image.size() != size_t(im.width) * im.height * 4)
            continue;
        WorldTexture t;
        t.width = im.width;
        t.height = im.height;
        t.rgba = im.image;
        imageTexture[i] = b.AddTexture(std::move(t), path);
    }
    // Follows material to texture to image to world texture. A missing or out-of-range link leaves
    // -1, and a primitive without a material gets light grey.
    auto materialOf = [&](int index) {
        float colour[3] = {0.8f, 0.8f, 0.8f};
        int32_t tex = -1;
        if (index >= 0 && size_t(index) < model.materials.size()) {
            const auto& pbr = model.materials[size_t(index)].pbrMetallicRoughness;
            if (pbr.baseColorFactor.size() >= 3)
                for (int k = 0; k < 3; ++k) colour[k] = float(std::clamp(pbr.baseColorFactor[size_t(k)], 0.0, 1.0));
            const int ti = pbr.baseColorTexture.index;
            if (ti >= 0 && size_t(ti) < model.textures.size()) {
                const int src = model.textures[size_t(ti)].source;
                if (src >= 0 && size_t(src) < imageTexture.size()) tex = imageTexture[size_t(src)];
            }
        }
        return b.Material(colour, tex);
    };

    Mat4d root = Mat4d::Identity();
    {
        // The scale goes on the right, so the model is scaled about its own origin before it is
        // turned and moved; its position in the world is not scaled.
        const Mat4d s = [&] {
            Mat4d m = Mat4d::Identity();
            m.m[0] = m.m[5] = m.m[10] = scale;
            return m;
        }();
        const LMApiMat4f pm = ToMat4(place);
        Mat4d pl;
        // Reads the matrix as 16 floats in a row, which relies on its four columns lying one after
        // another with no gaps.
        const float* f = &pm.column0.X;
        for (int i = 0; i < 16; ++i) pl.m[i] = f[i];
        // The translation is put back from the pose in double precision, in place of the values
        // that went through float.
        for (int i = 12; i < 15; ++i) pl.m[i] = (i == 12 ? place.p.x : i == 13 ? place.p.y : place.p.z);
        root = pl * s;
    }
    size_t visits = 0;
    // Held in a std::function because the lambda has to call itself for the children.
    std::function<void(int, const Mat4d&, int)> visit = [&](int ni, const Mat4d& parent, int depth) {
        if (ni < 0 || size_t(ni) >= model.nodes.size())
            Fail(path, where + ": node " + std::to_string(ni) + " does not exist");
        // The depth limit stops a node that is its own descendant. The visit limit stops nodes
        // shared by several parents: with two references per level, 30 levels would already mean
        // about a billion visits.
        if (depth > 32 || ++visits > 100000)
            Fail(path, where + ": nodes nested deeper than 32 or more than 100000 visits");
        const tinygltf::Node& node = model.nodes[size_t(ni)];
        const Mat4d m = parent * NodeMatrix(node);
        if (!Finite(m)) Fail(path, where + ": node " + std::to_string(ni) + " has a transform out of range");
        if (node.mesh >= 0) {
            if (size_t(node.mesh) >= model.meshes.size())
                Fail(path, where + ": mesh " + std::to_string(node.mesh) + " does not exist");
            for (const tinygltf::Primitive& prim : model.meshes[size_t(node.mesh)].primitives) {
                // An unset mode (-1) means triangles in glTF. Strips, fans, lines and points are
                // skipped without an error.
                if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
                auto pos = prim.attributes.find("POSITION");
                if (pos == prim.attributes.end()) continue;
                const Accessor ap(model, pos->second, path, where);
                if (ap.Components() != 3) Fail(path, where + ": POSITION is not a VEC3");
                auto tex = prim.attributes.find("TEXCOORD_0");
                std::unique_ptr<Accessor> at;
                if (tex != prim.attributes.end()) {
                    at = std::make_unique<Accessor>(model, tex->second, path, where);
                    // Coordinates that do not match the positions one for one are dropped and the
                    // primitive is drawn with zeros. The equal count is also what lets one vertex
                    // index serve both accessors below.
                    if (at->Components() != 2 || at->Count() != ap.Count()) at.reset();
                }
                const int32_t mat = materialOf(prim.material);
                std::vector<uint32_t> tri;
                if (prim.indices >= 0) {
                    const Accessor ai(model, prim.indices, path, where);
                    if (ai.Components() != 1) Fail(path, where + ": indices are not scalars");
                    // Indices left over after the last full triangle are ignored: 8 indices give
                    // two triangles.
                    for (size_t i = 0; i + 2 < ai.Count(); i += 3)
                        for (int k = 0; k < 3; ++k) {
                            const double v = ai.Get(i + size_t(k), 0);
                            // Written as a negated test so that NaN, possible when the indices are
                            // stored as floats, is refused too. Every 32-bit index is exact in a
                            // double.
                            if (!(v >= 0 && v < double(ap.Count())))
                                Fail(path, where + ": an index points past the vertices");
                            tri.push_back(uint32_t(v));
                        }
                } else {
                    // Without indices, each run of three vertices is one triangle.
                    for (size_t i = 0; i + 2 < ap.Count(); i += 3)
                        for (int k = 0; k < 3; ++k) tri.push_back(uint32_t(i + size_t(k)));
                }
                // Flat normals per triangle, so the faces shade apart; vertices are not shared.
                for (size_t t = 0; t + 2 < tri.size(); t += 3) {
                    Vec3 p[3];
                    double uv[3][2] = {{0, 0}, {0, 0}, {0, 0}};
                    for (int k = 0; k < 3; ++k) {
                        const size_t vi = tri[t + size_t(k)];
                        const Vec3 lp{ap.Get(vi, 0), ap.Get(vi, 1), ap.Get(vi, 2)};
                        // Tested before the transform; with the node matrix bounded by Finite as
                        // well, the resulting point is finite.
                        if (!std::isfinite(lp.x) || !std::isfinite(lp.y) || !std::isfinite(lp.z) ||
                            std::fabs(lp.x) > 1e6 || std::fabs(lp.y) > 1e6 || std::fabs(lp.z) > 1e6)
                            Fail(path, where + ": a vertex position out of range");
                        p[k] = m.Point(lp);
                        if (at) {
                            uv[k][0] = at->Get(vi, 0);
                            uv[k][1] = at->Get(vi, 1);
                            // Bad texture coordinates only spoil the picture, so they become zero,
                            // whereas a bad position refuses the model.
                            if (!std::isfinite(uv[k][0]) || !std::isfinite(uv[k][1]) || std::fabs(uv[k][0]) > 1e6 ||
                                std::fabs(uv[k][1]) > 1e6)
                                uv[k][0] = uv[k][1] = 0;
                        }
                    }
                    // The normal comes from the corners after the transform, so uneven node scales
                    // need no separate correction. Its length is twice the triangle's area.
                    const Vec3 e1 = p[1] - p[0], e2 = p[2] - p[0];
                    Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
                    const double l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                    // Skips triangles without area, which have no normal to divide by. The negated
                    // comparison would catch NaN as well.
                    if (!(l > 1e-12)) continue;
                    n = n * (1.0 / l);
                    // Three new vertices are made for each triangle, because the one normal they
                    // share belongs to this face alone.
                    const uint32_t a = b.Vertex(p[0], n, uv[0][0], uv[0][1]);
                    const uint32_t c1 = b.Vertex(p[1], n, uv[1][0], uv[1][1]);
                    const uint32_t c2 = b.Vertex(p[2], n, uv[2][0], uv[2][1]);
                    b.Triangle(mat, a, c1, c2, planes);
                }
            }
        }
        // Children get this node's combined matrix, so each transform builds on those of all its
        // ancestors.
        for (int child : node.children) visit(child, m, depth + 1);
    };
    if (model.scenes.empty()) {
        for (size_t i = 0; i < model.nodes.size(); ++i) visit(int(i), root, 0);
    } else {
        // A default scene that is unset or out of range falls back to the first; only one scene is
        // added.
        const int si =
            model.defaultScene >= 0 && size_t(model.defaultScene) < model.scenes.size() ? model.defaultScene : 0;
        for (int ni : model.scenes[size_t(si)].nodes) visit(ni, root, 0);
    }
}

}  // namespace lmsim
