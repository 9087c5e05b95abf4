// The RGB camera: capture on the library's own thread, images by handle.
#include "ApiCommon.h"
#include "CameraDevice.h"

using namespace lmsim;

namespace {

// Call with s.mu held. The result is a copy of the table's shared_ptr, so the device stays alive
// for the caller after the lock is released, even if another thread removes the handle. A handle
// that is not live gives null.
std::shared_ptr<CameraDevice> Device(Sim& s, uint64_t h) {
    std::shared_ptr<CameraDevice>* d = s.cameras.Get(h);
    return d ? *d : nullptr;
}

// Images are reached through the camera that took them, while it lives.
OwnedBy<CameraImageObj, std::shared_ptr<CameraDevice>> OfCamera(Sim& s, uint64_t camera) {
    // This only bundles the field, the table and the camera handle. The lookup happens later, in
    // Holds, which WithHandle calls under s.mu, so callers may build it before the lock is taken.
    return Owner(&CameraImageObj::camera, s.cameras, camera);
}

}  // namespace

// LM_BODY opens a lambda that is passed to Guarded and LM_END closes that call, so each return in
// the braces leaves the lambda and its value goes to Guarded.
LM_EXPORT_C LMApiResult LMRGBCameraCreate(uint64_t* out) {
    LM_BODY(LMRGBCameraCreate) {
        LM_REQUIRE(out);
        std::lock_guard<std::mutex> lock(s.mu);
        if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
        if (!s.config.HasFeature(LM_FEATURE_RGB_CAMERA)) return LM_RGB_CAMERA_DEVICE_NOT_FIND;
        // The device needs its own handle to be constructed, so an empty slot is added first to
        // obtain one. The lock is held until the slot is filled.
        const uint64_t h = s.cameras.Add(nullptr);
        *s.cameras.Get(h) = std::make_shared<CameraDevice>(s, h);
        *out = h;
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRGBCameraDestroy(uint64_t h) {
    LM_BODY(LMRGBCameraDestroy) {
        // Declared outside the locked block so that this reference outlives both the lock and the
        // table entry, and Stop still has a device to work on.
        std::shared_ptr<CameraDevice> device;
        {
            std::lock_guard<std::mutex> lock(s.mu);
            device = Device(s, h);
            if (!device) return LM_INVALID_ARGUMENT;
            if (device->OnCaptureThread()) return LM_FAILURE;  // its thread cannot wait for itself
            s.cameras.Remove(h);
            // Image handles end with their camera: after this, image calls with either handle
            // return LM_INVALID_ARGUMENT.
            s.images.RemoveIf([&](const CameraImageObj& i) { return i.camera == h; });
        }
        // Stop waits for the capture thread, so s.mu must be free here: a capture callback that
        // calls an image function needs that lock, and waiting while holding it would deadlock.
        device->Stop();
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRGBCameraSetCaptureCallback(uint64_t h, LMRGBCameraCaptureCallback callback, uint64_t user) {
    LM_BODY(LMRGBCameraSetCaptureCallback) {
        std::lock_guard<std::mutex> lock(s.mu);
        std::shared_ptr<CameraDevice> d = Device(s, h);
        if (!d) return LM_INVALID_ARGUMENT;
        // Both fields change under one lock, so code that reads them under s.mu never pairs a new
        // callback with the old user value.
        d->callback = callback;
        d->user_data = user;
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRGBCameraSetImageFormat(uint64_t h, LMCameraImageFormat format) {
    LM_BODY(LMRGBCameraSetImageFormat) {
        LM_REQUIRE(format == LM_IMAGE_FORMAT_RGB_888 || format == LM_IMAGE_FORMAT_YUV_420_888);
        std::lock_guard<std::mutex> lock(s.mu);
        std::shared_ptr<CameraDevice> d = Device(s, h);
        if (!d) return LM_INVALID_ARGUMENT;
        if (d->Capturing()) return LM_FAILURE;  // takes effect only between captures
        d->format = format;
        return LM_SUCCESS;
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRGBCameraStartCapture(uint64_t h) {
    LM_BODY(LMRGBCameraStartCapture) {
        std::shared_ptr<CameraDevice> d;
        CameraConfig config;
        std::shared_ptr<const World> world;
        LMCameraImageFormat format;
        {
            std::lock_guard<std::mutex> lock(s.mu);
            d = Device(s, h);
            if (!d) return LM_INVALID_ARGUMENT;
            if (!s.connected.load()) return LM_GLASSES_DISCONNECT;
            // Settings are copied under the lock and handed to Start after it is released. The
            // shared_ptr keeps this world alive even if the configuration is replaced meanwhile.
            config = s.config.camera;
            world = s.config.world.world;
            format = d->format;
        }
        return d->Start(config, format, std::move(world));
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRGBCameraStopCapture(uint64_t h) {
    LM_BODY(LMRGBCameraStopCapture) {
        std::shared_ptr<CameraDevice> d;
        {
            std::lock_guard<std::mutex> lock(s.mu);
            d = Device(s, h);
            if (!d) return LM_INVALID_ARGUMENT;
        }
        return d->Stop();
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRGBCameraImageGetRawData(uint64_t camera, uint64_t image, const void** data, uint32_t* size) {
    LM_BODY(LMRGBCameraImageGetRawData) {
        LM_REQUIRE(data && size);
        // The caller gets a pointer into the image's own buffer, not a copy. Use it only until the
        // image is destroyed, which hands the buffer back to the device.
        return WithHandle(s, s.images, image, OfCamera(s, camera), [&](CameraImageObj& i) -> LMApiResult {
            *data = i.buffer->bytes.data();
            *size = i.size;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRGBCameraImageGetResolution(uint64_t camera, uint64_t image, LMApiResolution* out) {
    LM_BODY(LMRGBCameraImageGetResolution) {
        LM_REQUIRE(out);
        return WithHandle(s, s.images, image, OfCamera(s, camera), [&](CameraImageObj& i) -> LMApiResult {
            *out = {i.width, i.height};
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRGBCameraImageGetHMDTimeNanos(uint64_t camera, uint64_t image, uint64_t* out) {
    LM_BODY(LMRGBCameraImageGetHMDTimeNanos) {
        LM_REQUIRE(out);
        return WithHandle(s, s.images, image, OfCamera(s, camera), [&](CameraImageObj& i) -> LMApiResult {
            *out = i.time_ns;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRGBCameraImageGetFormat(uint64_t camera, uint64_t image, LMCameraImageFormat* out) {
    LM_BODY(LMRGBCameraImageGetFormat) {
        LM_REQUIRE(out);
        return WithHandle(s, s.images, image, OfCamera(s, camera), [&](CameraImageObj& i) -> LMApiResult {
            *out = i.format;
            return LM_SUCCESS;
        });
    }
    LM_END;
}

LM_EXPORT_C LMApiResult LMRGBCameraImageDestroy(uint64_t camera, uint64_t image) {
    LM_BODY(LMRGBCameraImageDestroy) {
        return WithHandle(s, s.images, image, OfCamera(s, camera), [&](CameraImageObj& i) -> LMApiResult {
            // The buffer goes back first because `i` refers to the table entry that Remove ends. A
            // second destroy of the same handle finds no entry and returns LM_INVALID_ARGUMENT.
            i.device->ReleaseBuffer(i.buffer);
            s.images.Remove(image);
            return LM_SUCCESS;
        });
    }
    LM_END;
}
