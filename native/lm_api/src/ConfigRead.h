// Readers of the configuration's JSON values: each checks type and range and, on a refusal,
// throws ConfigError with the key path and what is wrong.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SimMath.h"

namespace lmsim {
namespace cfg {

using nlohmann::json;

// Thrown inside the parser only; turned into the refusal message.
struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets the readers go on after a check as if it had passed, and lets Named end
// without a return value.
[[noreturn]] inline void Fail(const std::string& path, const std::string& what) {
    throw ConfigError(path + ": " + what);
}

// Builds the path shown in messages: "a" and "b" give "a.b", while an empty path, the root, gives
// just "b" without a leading dot.
inline std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}
inline std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

inline std::string TypeName(const json& j) { return j.type_name(); }

inline void RequireObject(const json& j, const std::string& path) {
    if (!j.is_object()) Fail(path, "expected an object, got " + std::string(TypeName(j)));
}

// Refuses a misspelt key instead of silently ignoring it. Call RequireObject first, since only
// object iterators have keys.
inline void OnlyKeys(const json& j, const std::string& path, std::initializer_list<const char*> keys) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) {
            std::string list;
            for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + k;
            Fail(Join(path, it.key()), "unknown key (known keys: " + list + ")");
        }
    }
}

// Both bounds are inclusive, and JSON integers are accepted as well as fractions.
inline double Number(const json& j, const std::string& path, double lo, double hi) {
    if (!j.is_number()) Fail(path, "expected a number, got " + std::string(TypeName(j)));
    double v = j.get<double>();
    // The finite test is needed for NaN, which compares false against both bounds and would
    // otherwise pass.
    if (!std::isfinite(v) || v < lo || v > hi) {
        std::ostringstream os;
        os << "value " << v << " out of range [" << lo << ", " << hi << "]";
        Fail(path, os.str());
    }
    return v;
}

// A value written as 3.0 is refused, because the JSON library stores it as a float. The bounds
// must lie within int32_t, since the result is narrowed after the check.
inline int32_t Integer(const json& j, const std::string& path, int64_t lo, int64_t hi) {
    if (!j.is_number_integer()) Fail(path, "expected an integer, got " + std::string(TypeName(j)));
    int64_t v = j.get<int64_t>();
    if (v < lo || v > hi)
        Fail(path,
             "value " + std::to_string(v) + " out of range [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return int32_t(v);
}

inline bool Bool(const json& j, const std::string& path) {
    if (!j.is_boolean()) Fail(path, "expected true or false, got " + std::string(TypeName(j)));
    return j.get<bool>();
}

inline std::string String(const json& j, const std::string& path) {
    if (!j.is_string()) Fail(path, "expected a string, got " + std::string(TypeName(j)));
    return j.get<std::string>();
}

// Converts seconds to whole nanoseconds, rounding to the nearest: 0.5 gives 500000000. The upper
// limit of 1e7 seconds becomes 1e16, well inside 64 bits.
inline uint64_t Seconds(const json& j, const std::string& path) {
    return uint64_t(std::llround(Number(j, path, 0, 1e7) * 1e9));
}

// The length must match exactly, and each element must lie within 1e6 of zero; a bad element is
// reported with its zero-based index.
inline std::vector<double> Numbers(const json& j, const std::string& path, size_t n) {
    if (!j.is_array() || j.size() != n) Fail(path, "expected an array of " + std::to_string(n) + " numbers");
    std::vector<double> v;
    for (size_t i = 0; i < n; ++i) v.push_back(Number(j[i], Index(path, i), -1e6, 1e6));
    return v;
}

inline Vec3 ReadVec3(const json& j, const std::string& path) {
    auto v = Numbers(j, path, 3);
    return {v[0], v[1], v[2]};
}

// The order is x, y, z, w. Input need not have unit length: [0, 0, 0, 2] is accepted and
// normalised.
inline Quat ReadQuat(const json& j, const std::string& path) {
    auto v = Numbers(j, path, 4);
    Quat q{v[0], v[1], v[2], v[3]};
    double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Checked before normalising, which has no meaningful direction to keep when the length is
    // close to zero.
    if (n < 1e-6) Fail(path, "rotation quaternion has zero length");
    return Normalized(q);
}

// {"position": [x,y,z], "rotation": [x,y,z,w]} or {"euler_deg": [pitch, yaw, roll]}.
inline Pose ReadPose(const json& j, const std::string& path, const Pose& base,
                     std::initializer_list<const char*> extra = {}) {
    // Reads a pose as changes to `base`. Keys in `extra` are allowed but not read here; the caller
    // has to read them itself.
    RequireObject(j, path);
    std::vector<const char*> keys{"position", "rotation", "euler_deg"};
    keys.insert(keys.end(), extra.begin(), extra.end());
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }) == keys.end())
            Fail(Join(path, it.key()), "unknown key (known keys: position, rotation, euler_deg)");
    // Parts that are not given keep their base value: an object with only a position moves the
    // pose and leaves its rotation alone.
    Pose p = base;
    if (j.contains("position")) p.p = ReadVec3(j["position"], Join(path, "position"));
    // Both would set the same rotation, so one would silently win; refusing makes the choice
    // explicit.
    if (j.contains("rotation") && j.contains("euler_deg")) Fail(path, "give either rotation or euler_deg, not both");
    if (j.contains("rotation")) p.q = ReadQuat(j["rotation"], Join(path, "rotation"));
    if (j.contains("euler_deg")) {
        auto e = Numbers(j["euler_deg"], Join(path, "euler_deg"), 3);
        p.q = FromEulerDegrees(e[0], e[1], e[2]);
    }
    return p;
}

// Maps a string to the value paired with it, matching exactly and by case. The list of names grows
// as entries fail to match, so it is complete when the refusal is reached.
template <typename T>
T Named(const json& j, const std::string& path, std::initializer_list<std::pair<const char*, T>> names) {
    std::string s = String(j, path);
    std::string list;
    for (auto& n : names) {
        if (s == n.first) return n.second;
        list += std::string(list.empty() ? "" : ", ") + n.first;
    }
    Fail(path, "unknown value \"" + s + "\" (expected one of: " + list + ")");
}

}  // namespace cfg
}  // namespace lmsim
