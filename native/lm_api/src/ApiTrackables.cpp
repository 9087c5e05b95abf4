// Trackables: the image database, what a tracking object looks for, and the planes and images it
// has found, read through lists of snapshots.
#include <cstring>

#include "ApiCommon.h"

using namespace lmsim;

namespace {

// Looks up an acquired item and runs f with s.mu held, so f must not lock it again and the caller
// must not hold it already. A handle that does not resolve is an invalid argument, and f is not
// run.
template <typename F>
LMApiResult WithItem(Sim& s, uint64_t h, F&& f) {
    std::lock_guard<std::mutex> lock(s.mu);
    TrackableItemObj* item = s.trackables.Get(h);
    if (!item) return LM_INVALID_ARGUMENT;
    return f(item->value, *item);
}

// Accepts 1 to 63 printable ASCII characters, so that a name and its terminator fit in 64 bytes.
bool ValidName(const char* name) {
    if (!name) return false;
    const size_t n = std::strlen(name);
    if (n < 1 || n > 63) return false;
    // Bytes above 127 fail whether char is signed or not: they are either negative, and so below
    // 32, or above 126.
    for (size_t i = 0; i < n; ++i)
        if (name[i] < 32 || name[i] > 126) return false;
    return true;
}

}  // namespace

LM_EXPORT_C LMApiResult LMImageDatabaseCreate(uint64_t* out) {
    LM_BODY(LMImageDatabaseCreate) {
        LM_REQUIRE(out);
        std::lock_guard<std::mutex> lock(s.mu);
        *out = s.image_databases.Add(ImageDatabaseObj{});
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMImageDatabaseAddImage(uint64_t h, const char* name, float width, int32_t* out_index) {
    LM_BODY(LMImageDatabaseAddImage) {
        // Written as two positive comparisons so that a NaN width fails as well. Both limits are
        // allowed.
        LM_REQUIRE(ValidName(name) && width >= 0.01f && width <= 10.f);
        std::lock_guard<std::mutex> lock(s.mu);
        ImageDatabaseObj* db = s.image_databases.Get(h);
        if (!db) return LM_INVALID_ARGUMENT;
        // Names are unique within one database, and case matters. This runs before the size check,
        // so a duplicate in a full database is still reported as an invalid argument.
        for (const auto& e : db->images)
            if (e.name == name) return LM_INVALID_ARGUMENT;
        // The thousandth image is accepted and the next one refused.
        if (db->images.size() >= 1000) return LM_NOT_ENOUGH_MEMORY;
        db->images.push_back({name, double(width)});
        // The index is the position in the list. This call adds at the end, so the first image
        // gets 0 and earlier indices stay valid. The output is optional.
        if (out_index) *out_index = int32_t(db->images.size() - 1);
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMImageDatabaseGetCount(uint64_t h, int32_t* out) {
    LM_BODY(LMImageDatabaseGetCount) {
        LM_REQUIRE(out);
        std::lock_guard<std::mutex> lock(s.mu);
        ImageDatabaseObj* db = s.image_databases.Get(h);
        if (!db) return LM_INVALID_ARGUMENT;
        *out = int32_t(db->images.size());
        return LM_SUCCESS;
    }
    LM_END;
}

// A config that names this database keeps the old handle and fails when it is applied. A tracking
// object that already had it applied works from its own copy.
LM_EXPORT_C LMApiResult LMImageDatabaseDestroy(uint64_t h) {
    LM_BODY(LMImageDatabaseDestroy) {
        std::lock_guard<std::mutex> lock(s.mu);
        return s.image_databases.Remove(h) ? LM_SUCCESS : LM_INVALID_ARGUMENT;
    }
    LM_END;
}

// A config just gathers settings. Nothing reaches a tracking object until
// LMTrackingApplyTrackableConfig, so later changes to the config need another apply.
LM_EXPORT_C LMApiResult LMTrackableConfigCreate(uint64_t* out) {
    LM_BODY(LMTrackableConfigCreate) {
        LM_REQUIRE(out);
        std::lock_guard<std::mutex> lock(s.mu);
        *out = s.trackable_configs.Add(TrackableConfigObj{});
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackableConfigSetPlaneFindingMode(uint64_t h, LMPlaneFindingMode mode) {
    LM_BODY(LMTrackableConfigSetPlaneFindingMode) {
        LM_REQUIRE(mode >= LM_PLANE_FINDING_DISABLE && mode <= LM_PLANE_FINDING_HORIZONTAL_AND_VERTICAL);
        std::lock_guard<std::mutex> lock(s.mu);
        TrackableConfigObj* c = s.trackable_configs.Get(h);
        if (!c) return LM_INVALID_ARGUMENT;
        c->plane_mode = mode;
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackableConfigSetImageFindingMode(uint64_t h, LMImageFindingMode mode) {
    LM_BODY(LMTrackableConfigSetImageFindingMode) {
        LM_REQUIRE(mode == LM_IMAGE_FINDING_DISABLE || mode == LM_IMAGE_FINDING_ENABLE);
        std::lock_guard<std::mutex> lock(s.mu);
        TrackableConfigObj* c = s.trackable_configs.Get(h);
        if (!c) return LM_INVALID_ARGUMENT;
        c->image_mode = mode;
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackableConfigSetImageDatabase(uint64_t h, uint64_t database) {
    LM_BODY(LMTrackableConfigSetImageDatabase) {
        std::lock_guard<std::mutex> lock(s.mu);
        TrackableConfigObj* c = s.trackable_configs.Get(h);
        // A database of 0 is allowed and takes the present one away. Any other handle must exist
        // now, and is checked again on apply.
        if (!c || (database && !s.image_databases.Get(database))) return LM_INVALID_ARGUMENT;
        // The handle is kept, not the images, so images added between this call and the apply are
        // included.
        c->database = database;
        return LM_SUCCESS;
    }
    LM_END;
}

// Safe to follow directly after an apply, because the finder was given the modes and a copy of the
// images, not the config's handle.
LM_EXPORT_C LMApiResult LMTrackableConfigDestroy(uint64_t h) {
    LM_BODY(LMTrackableConfigDestroy) {
        std::lock_guard<std::mutex> lock(s.mu);
        return s.trackable_configs.Remove(h) ? LM_SUCCESS : LM_INVALID_ARGUMENT;
    }
    LM_END;
}

// Every check comes before the finder is touched, so a failed apply leaves the tracking object
// looking for what it did before.
LM_EXPORT_C LMApiResult LMTrackingApplyTrackableConfig(uint64_t tracking, uint64_t config) {
    LM_BODY(LMTrackingApplyTrackableConfig) {
        std::lock_guard<std::mutex> lock(s.mu);
        TrackingObj* t = s.tracking.Get(tracking);
        TrackableConfigObj* c = s.trackable_configs.Get(config);
        if (!t || !c) return LM_INVALID_ARGUMENT;
        // Stays empty when the config names no database, even if image finding is on; that
        // combination is accepted.
        std::vector<ImageDbEntry> db;
        if (c->database) {
            ImageDatabaseObj* d = s.image_databases.Get(c->database);
            if (!d) return LM_INVALID_ARGUMENT;  // destroyed since it was set
            // Copied under the lock, so images added to the database later are not looked for
            // until the config is applied again.
            db = d->images;
        }
        // The feature is asked for just when the mode is on, so a device without it can still
        // apply a config that turns it off.
        if (c->plane_mode != LM_PLANE_FINDING_DISABLE && !s.config.HasFeature(LM_FEATURE_PLANE_DETECTION))
            return LM_UNSUPPORTED;
        if (c->image_mode != LM_IMAGE_FINDING_DISABLE && !s.config.HasFeature(LM_FEATURE_IMAGE_TRACKING))
            return LM_UNSUPPORTED;
        // The finder is brought up to date before its settings change, so that the time already
        // passed is handled with the old ones.
        s.AdvanceFinderLocked(*t);
        t->finder->Apply(c->plane_mode, c->image_mode, std::move(db));
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackableListCreate(uint64_t* out) {
    LM_BODY(LMTrackableListCreate) {
        LM_REQUIRE(out);
        std::lock_guard<std::mutex> lock(s.mu);
        *out = s.trackable_lists.Add(TrackableListObj{});
        return LM_SUCCESS;
    }
    LM_END;
}

// Refills the list with snapshots. What counts as new or updated is judged against the previous
// query on this same list, so two lists used side by side do not affect each other.
LM_EXPORT_C LMApiResult LMTrackingQueryTrackables(uint64_t tracking, LMTrackableType type, LMTrackableQuery query,
                                                  uint64_t list) {
    LM_BODY(LMTrackingQueryTrackables) {
        // Type 0 asks for planes and images together.
        LM_REQUIRE(type == 0 || type == LM_TRACKABLE_TYPE_PLANE || type == LM_TRACKABLE_TYPE_IMAGE);
        LM_REQUIRE(query >= LM_TRACKABLE_QUERY_ALL && query <= LM_TRACKABLE_QUERY_UPDATED);
        std::lock_guard<std::mutex> lock(s.mu);
        TrackingObj* t = s.tracking.Get(tracking);
        TrackableListObj* l = s.trackable_lists.Get(list);
        if (!t || !l) return LM_INVALID_ARGUMENT;
        s.AdvanceFinderLocked(*t);
        const Pose toNative = Inverse(t->origin);
        // Built afresh rather than added to, so an id that is no longer reported is forgotten and
        // counts as new if it returns. Types left out by the filter are not recorded either, so a
        // list remembers just what its last query covered.
        std::map<uint64_t, uint64_t> seen;
        // Items acquired earlier are separate copies and outlive this.
        l->items.clear();
        for (const TrackableValue& v : t->finder->Trackables()) {
            if (type != 0 && v.type != type) continue;
            // Recorded before the query filter, so a trackable that a query for new ones leaves
            // out still counts as seen at its present version.
            seen[v.id] = v.version;
            auto it = l->seen.find(v.id);
            const bool isNew = it == l->seen.end();
            // The test for new comes first because the iterator may not be read at the end of the
            // map. If the list saw id 7 at version 2 and it is now at 3, a query for updated ones
            // returns it and a query for new ones does not.
            const bool changed = isNew || it->second != v.version;
            if ((query == LM_TRACKABLE_QUERY_NEW && !isNew) || (query == LM_TRACKABLE_QUERY_UPDATED && !changed))
                continue;
            TrackableItemObj item;
            item.value = v;
            // Worked out with the tracking origin of this moment and stored, so a later change of
            // the origin does not move the snapshot.
            item.pose = ToMat4(Compose(toNative, v.pose));
            l->items.push_back(std::move(item));
        }
        // Replaced after the loop, since the loop compares against the old contents.
        l->seen = std::move(seen);
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackableListGetSize(uint64_t h, int32_t* out) {
    LM_BODY(LMTrackableListGetSize) {
        LM_REQUIRE(out);
        std::lock_guard<std::mutex> lock(s.mu);
        TrackableListObj* l = s.trackable_lists.Get(h);
        if (!l) return LM_INVALID_ARGUMENT;
        *out = int32_t(l->items.size());
        return LM_SUCCESS;
    }
    LM_END;
}

// Each call makes a new item with a handle of its own, even for the same index, and each needs its
// own LMTrackableDestroy. The item stays readable after the list is queried again or destroyed.
LM_EXPORT_C LMApiResult LMTrackableListAcquireItem(uint64_t h, int32_t index, uint64_t* out) {
    LM_BODY(LMTrackableListAcquireItem) {
        LM_REQUIRE(out);
        std::lock_guard<std::mutex> lock(s.mu);
        TrackableListObj* l = s.trackable_lists.Get(h);
        if (!l || index < 0 || size_t(index) >= l->items.size()) return LM_INVALID_ARGUMENT;
        TrackableItemObj copy = l->items[size_t(index)];
        *out = s.trackables.Add(std::move(copy));
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackableListDestroy(uint64_t h) {
    LM_BODY(LMTrackableListDestroy) {
        std::lock_guard<std::mutex> lock(s.mu);
        return s.trackable_lists.Remove(h) ? LM_SUCCESS : LM_INVALID_ARGUMENT;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackableGetType(uint64_t h, LMTrackableType* out) {
    LM_BODY(LMTrackableGetType) {
        LM_REQUIRE(out);
        return WithItem(s, h, [&](const TrackableValue& v, TrackableItemObj&) -> LMApiResult {
            *out = v.type;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackableGetId(uint64_t h, uint64_t* out) {
    LM_BODY(LMTrackableGetId) {
        LM_REQUIRE(out);
        return WithItem(s, h, [&](const TrackableValue& v, TrackableItemObj&) -> LMApiResult {
            *out = v.id;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

// The state is the one at the time of the query. To follow a change, query again and acquire a new
// item.
LM_EXPORT_C LMApiResult LMTrackableGetState(uint64_t h, LMTrackableState* out) {
    LM_BODY(LMTrackableGetState) {
        LM_REQUIRE(out);
        return WithItem(s, h, [&](const TrackableValue& v, TrackableItemObj&) -> LMApiResult {
            *out = v.state;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackableGetPose(uint64_t h, LMApiMat4f* out) {
    LM_BODY(LMTrackableGetPose) {
        LM_REQUIRE(out);
        return WithItem(s, h, [&](const TrackableValue&, TrackableItemObj& item) -> LMApiResult {
            *out = item.pose;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

// There is no check of the type, so planes and images both answer, with the sizes along their x
// and z axes.
LM_EXPORT_C LMApiResult LMTrackableGetExtent(uint64_t h, LMApiVector2f* out) {
    LM_BODY(LMTrackableGetExtent) {
        LM_REQUIRE(out);
        return WithItem(s, h, [&](const TrackableValue& v, TrackableItemObj&) -> LMApiResult {
            *out = {float(v.extent_x), float(v.extent_z)};
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackableDestroy(uint64_t h) {
    LM_BODY(LMTrackableDestroy) {
        std::lock_guard<std::mutex> lock(s.mu);
        return s.trackables.Remove(h) ? LM_SUCCESS : LM_INVALID_ARGUMENT;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMPlaneGetType(uint64_t h, LMPlaneType* out) {
    LM_BODY(LMPlaneGetType) {
        LM_REQUIRE(out);
        return WithItem(s, h, [&](const TrackableValue& v, TrackableItemObj&) -> LMApiResult {
            // The plane getters refuse an image and the image getters a plane, and leave the
            // output as it was.
            if (v.type != LM_TRACKABLE_TYPE_PLANE) return LM_INVALID_ARGUMENT;
            *out = v.plane_type;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMPlaneGetPolygonSize(uint64_t h, int32_t* out) {
    LM_BODY(LMPlaneGetPolygonSize) {
        LM_REQUIRE(out);
        return WithItem(s, h, [&](const TrackableValue& v, TrackableItemObj&) -> LMApiResult {
            if (v.type != LM_TRACKABLE_TYPE_PLANE) return LM_INVALID_ARGUMENT;
            *out = int32_t(v.polygon.size());
            return LM_SUCCESS;
        });
    }
    LM_END;
}

// The output size is the full number of points, not the number copied. With 6 points and a
// capacity of 4, the first 4 are copied and the size is 6. A capacity of 0 with null points asks
// for the size alone.
LM_EXPORT_C LMApiResult LMPlaneGetPolygon(uint64_t h, LMApiVector2f* points, int32_t capacity, int32_t* out_size) {
    LM_BODY(LMPlaneGetPolygon) {
        LM_REQUIRE(out_size && capacity >= 0 && (points || capacity == 0));
        return WithItem(s, h, [&](const TrackableValue& v, TrackableItemObj&) -> LMApiResult {
            if (v.type != LM_TRACKABLE_TYPE_PLANE) return LM_INVALID_ARGUMENT;
            const size_t n = std::min(v.polygon.size(), size_t(capacity));
            // Skipped for nothing to copy, since points may then be null and memcpy does not allow
            // null even for zero bytes. The stored points must have the layout of LMApiVector2f.
            if (n) std::memcpy(points, v.polygon.data(), n * sizeof(LMApiVector2f));
            *out_size = int32_t(v.polygon.size());
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMTrackableImageGetIndex(uint64_t h, int32_t* out) {
    LM_BODY(LMTrackableImageGetIndex) {
        LM_REQUIRE(out);
        return WithItem(s, h, [&](const TrackableValue& v, TrackableItemObj&) -> LMApiResult {
            if (v.type != LM_TRACKABLE_TYPE_IMAGE) return LM_INVALID_ARGUMENT;
            *out = v.image_index;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

// Cuts a long name without a report: "poster" with a length of 5 gives "post". A buffer of 64
// bytes holds any name that LMImageDatabaseAddImage accepts.
LM_EXPORT_C LMApiResult LMTrackableImageGetName(uint64_t h, char* buffer, int32_t length) {
    LM_BODY(LMTrackableImageGetName) {
        LM_REQUIRE(buffer && length > 0);
        return WithItem(s, h, [&](const TrackableValue& v, TrackableItemObj&) -> LMApiResult {
            if (v.type != LM_TRACKABLE_TYPE_IMAGE) return LM_INVALID_ARGUMENT;
            const size_t n = std::min(v.name.size(), size_t(length - 1));
            std::memcpy(buffer, v.name.data(), n);
            buffer[n] = '\0';
            return LM_SUCCESS;
        });
    }
    LM_END;
}
