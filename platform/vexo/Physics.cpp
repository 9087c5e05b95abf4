/*
 * Answers ray queries by testing every attached collider in turn. Colliders enter a shared list in
 * OnAttached and leave it in OnDetaching, so the list holds no detached pointer. The Physics
 * queries all end in RaycastNonAlloc, which filters with Eligible, asks each shape's Intersect and
 * keeps the nearest hits sorted. Intersect fills in distance, point and normal only on success,
 * and its caller sets the collider. Layer names live in a table of 32 entries, one for each bit of
 * a layer mask.
 */
#include "vexo/Physics.h"

#include <algorithm>
#include <array>
#include <string>

#include "vexo/BoxCollider.h"
#include "vexo/SphereCollider.h"

namespace Vexo {
namespace {

std::vector<Collider*>& Colliders() {
  static std::vector<Collider*> v;
  return v;
}
bool g_HitTriggers = true;

std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names;
  return names;
}

void DefaultLayerNames() {
  auto& n = LayerNames();
  // Clearing first removes custom names too. Entries not set below stay empty, and NameToLayer
  // never matches an empty entry.
  for (auto& s : n) s.clear();
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
}

const bool g_LayersNamed = (DefaultLayerNames(), true);

// The mask has one bit per layer: layer 2 tests bit value 4, the one DefaultRaycastLayers leaves
// out.
bool Eligible(const Collider* c, int layerMask) {
  if (!c->enabled() || c->IsDestroyed()) return false;
  GameObject* go = c->gameObject();
  if (!go || !go->activeInHierarchy() || !(layerMask & (1 << go->layer()))) return false;
  return g_HitTriggers || !c->isTrigger();
}

}  // namespace

// Unknown names add nothing. With the default names, Default and UI give 1 | 32 = 33.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

// Returns the lowest matching index if a name is used twice, and -1 for an unknown or empty name.
int LayerMask::NameToLayer(std::string_view name) {
  (void)g_LayersNamed;
  auto& n = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (!n[size_t(i)].empty() && n[size_t(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? LayerNames()[size_t(layer)] : std::string();
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) LayerNames()[size_t(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() { DefaultLayerNames(); }

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

void Collider::OnAttached() { Colliders().push_back(this); }
void Collider::OnDetaching() { std::erase(Colliders(), this); }

// Tests this collider alone, so neither the layer mask nor the trigger setting applies. On a miss
// hit is left unchanged.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  if (!enabled() || !gameObject() || !gameObject()->activeInHierarchy()) return false;
  if (!Intersect(ray, maxDistance, hit)) return false;
  hit.collider = const_cast<Collider*>(this);
  return true;
}

bool BoxCollider::Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  // Slab test in the box's local space; with the direction mapped as a vector (not normalised)
  // the ray parameter is the same in both spaces, so it is the world distance.
  const Matrix4x4& w2l = transform()->worldToLocalMatrix();
  Vector3 o = w2l.MultiplyPoint3x4(ray.origin) - m_Center;
  Vector3 d = w2l.MultiplyVector(ray.direction);
  Vector3 h = m_Size * 0.5f;
  // Starting at 0 ignores faces behind the origin, and tmax starts at the longest distance
  // allowed.
  float tmin = 0.0f, tmax = maxDistance;
  int axisIn = -1;
  float signIn = 0;
  for (int a = 0; a < 3; ++a) {
    // The ray runs parallel to this pair of faces, so it can hit only if it starts between them.
    // Skipping the axis also avoids a division by zero.
    if (std::fabs(d[a]) < 1e-12f) {
      if (o[a] < -h[a] || o[a] > h[a]) return false;
      continue;
    }
    float inv = 1.0f / d[a];
    // With half size 1, origin -5 and direction 1, this gives 4 and 6, entering by the min face.
    // From origin 5 with direction -1 it gives 6 and 4, so they are swapped and the sign turns
    // positive.
    float t0 = (-h[a] - o[a]) * inv, t1 = (h[a] - o[a]) * inv;
    float s = -1.0f;  // entering through the min face
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1.0f;
    }
    // The ray is inside the box only once it has entered all slabs, so the latest entry decides
    // the distance and the normal.
    if (t0 > tmin) {
      tmin = t0;
      axisIn = a;
      signIn = s;
    }
    tmax = std::min(tmax, t1);
    if (tmin > tmax) return false;
  }
  if (axisIn < 0) return false;  // the ray starts inside: no hit, as for the engine's rays
  Vector3 nLocal;
  nLocal[axisIn] = signIn;
  // Normals map by the inverse transpose.
  Vector3 n = w2l.transpose().MultiplyVector(nLocal).normalized();
  hit.distance = tmin;
  hit.point = ray.GetPoint(tmin);
  hit.normal = n;
  return true;
}

bool SphereCollider::Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Transform* t = transform();
  Vector3 c = t->TransformPoint(m_Center);
  Vector3 s = t->lossyScale();
  // The sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale (1,
  // 2, 1) becomes 1.
  float r = m_Radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  Vector3 oc = ray.origin - c;
  float b = Vector3::Dot(oc, ray.direction);
  float cc = Vector3::Dot(oc, oc) - r * r;
  if (cc <= 0.0f) return false;  // starts inside
  // The quadratic's leading factor is taken as 1, so the direction must have unit length. For a
  // centre 5 ahead and radius 1, b is -5, cc is 24 and disc is 1, giving a hit at 4.
  float disc = b * b - cc;
  if (disc < 0.0f) return false;
  float tHit = -b - std::sqrt(disc);
  // The origin is outside, so a negative near root means the whole sphere lies behind and the far
  // root need not be tried.
  if (tHit < 0.0f || tHit > maxDistance) return false;
  hit.distance = tHit;
  hit.point = ray.GetPoint(tHit);
  hit.normal = (hit.point - c).normalized();
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  // A buffer of one keeps just the nearest hit, and hit is written only when there is one.
  RaycastHit buffer[1];
  if (RaycastNonAlloc(ray, std::span<RaycastHit>(buffer, 1), maxDistance, layerMask) == 0) return false;
  hit = buffer[0];
  return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask) {
  if (results.empty() || ray.direction.sqrMagnitude() == 0.0f) return 0;
  int count = 0;
  const int cap = int(results.size());
  for (Collider* c : Colliders()) {
    if (!Eligible(c, layerMask)) continue;
    RaycastHit h;
    if (!c->Intersect(ray, maxDistance, h)) continue;
    h.collider = c;
    // A full buffer turns away hits no nearer than its last, so on a tie the collider attached
    // earlier stays.
    if (count == cap && h.distance >= results[size_t(cap - 1)].distance) continue;
    // Insert keeping the buffer sorted; the farthest falls off when full.
    int i = count < cap ? count++ : cap - 1;
    // With room for two and hits at 3 and 7, a new hit at 5 takes the place of 7 and stops behind
    // 3.
    while (i > 0 && results[size_t(i - 1)].distance > h.distance) {
      results[size_t(i)] = results[size_t(i - 1)];
      --i;
    }
    results[size_t(i)] = h;
  }
  return count;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  // One entry per collider is enough, as each gives at most one hit, so none is dropped before the
  // trim.
  std::vector<RaycastHit> out(Colliders().size());
  out.resize(size_t(RaycastNonAlloc(ray, std::span<RaycastHit>(out), maxDistance, layerMask)));
  return out;
}

bool Physics::queriesHitTriggers() { return g_HitTriggers; }
void Physics::SetQueriesHitTriggers(bool v) { g_HitTriggers = v; }

}  // namespace Vexo
