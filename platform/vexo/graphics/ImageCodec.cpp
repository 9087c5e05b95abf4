#include "vexo/graphics/ImageCodec.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <cstring>
#include <csetjmp>
#include <cstdlib>
#include <jpeglib.h>
#include <new>

namespace Vexo::ImageCodec {
namespace {

constexpr int kMaxDimension = 16384;

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  longjmp(err->jump, 1);
}

void JpegSilence(j_common_ptr, int) {}

// Called between setjmp and any longjmp: an exception must not cross the library's frames.
bool ResizeNoThrow(std::vector<uint8_t>& v, size_t size) {
  try {
    v.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The jmp_buf users below keep every object with a destructor outside the setjmp scope.
bool EncodeJpegRaw(const uint8_t* pixels, int width, int height, int channels, int quality, unsigned char** outBuf,
                   unsigned long* outSize, char* message) {
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  if (setjmp(err.jump)) {
    std::strcpy(message, err.message);
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, outBuf, outSize);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = channels;
  cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : channels == 4 ? JCS_EXT_RGBX : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = size_t(width) * size_t(channels);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Bottom-up rows: the first scanline of the file is the last row in memory.
    JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * (size_t(height) - 1 - cinfo.next_scanline));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void PngFlush(png_structp) {}

void PngErrorExit(png_structp png, png_const_charp message) {
  auto* text = static_cast<char*>(png_get_error_ptr(png));
  std::snprintf(text, 256, "%s", message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Row by row: the simplified write API compresses the whole image once to size it and again to
// write it.
bool EncodePngRaw(const uint8_t* pixels, int width, int height, int channels, bool dropAlpha, std::vector<uint8_t>* out,
                  char* message) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, PngErrorExit, PngWarning);
  if (!png) {
    std::strcpy(message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, PngWrite, PngFlush);
  const int colorType = channels == 1                 ? PNG_COLOR_TYPE_GRAY
                        : channels == 4 && !dropAlpha ? PNG_COLOR_TYPE_RGBA
                                                      : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (channels == 4 && dropAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);  // RGBX rows in, RGB out
  const size_t stride = size_t(width) * size_t(channels);
  for (int y = height - 1; y >= 0; --y) png_write_row(png, const_cast<png_bytep>(pixels + stride * size_t(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ValidImage(const uint8_t* pixels, int width, int height, int channels, std::string& error) {
  if (!pixels || width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4)) {
    error = "bad image";
    return false;
  }
  return true;
}

// The header is read and the size checked before the pixels are allocated and decoded. `pixels`
// lives in the caller's frame, outside the setjmp scope.
bool JpegDecode(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels, int* width, int* height,
                char* message) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegSilence;
  if (setjmp(err.jump)) {
    std::strcpy(message, err.message);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  const int w = int(cinfo.image_width), h = int(cinfo.image_height);
  if (w <= 0 || h <= 0 || w > kMaxDimension || h > kMaxDimension || int64_t(w) * h > kMaxDecodedPixels) {
    std::strcpy(message, "JPEG size out of range");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  if (int(cinfo.output_width) != w || int(cinfo.output_height) != h || cinfo.output_components != 4) {
    std::strcpy(message, "unexpected JPEG output layout");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (!ResizeNoThrow(pixels, size_t(w) * size_t(h) * 4)) {
    std::strcpy(message, "out of memory");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const size_t stride = size_t(w) * 4;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels.data() + stride * size_t(h - 1 - int(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  *width = w;
  *height = h;
  return true;
}

}  // namespace

bool EncodePNG(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>& out,
               std::string& error, bool dropAlpha) {
  out.clear();
  if (!ValidImage(pixels, width, height, channels, error)) return false;
  out.reserve(size_t(width) * size_t(height));
  char message[256] = {};
  if (EncodePngRaw(pixels, width, height, channels, dropAlpha, &out, message)) return true;
  error = message;
  out.clear();
  return false;
}

bool EncodeJPG(const uint8_t* pixels, int width, int height, int channels, int quality, std::vector<uint8_t>& out,
               std::string& error) {
  out.clear();
  if (!ValidImage(pixels, width, height, channels, error)) return false;
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  bool ok = EncodeJpegRaw(pixels, width, height, channels, quality, &buf, &size, message);
  if (ok)
    out.assign(buf, buf + size);
  else
    error = message;
  std::free(buf);
  return ok;
}

bool Decode(std::span<const uint8_t> data, std::vector<uint8_t>& rgba, int& width, int& height, bool& opaque,
            std::string& error) {
  static const uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (data.size() >= 8 && std::memcmp(data.data(), kPngSig, 8) == 0) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
      error = image.message;
      return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxDimension || image.height > kMaxDimension ||
        int64_t(image.width) * image.height > kMaxDecodedPixels) {
      png_image_free(&image);
      error = "PNG size out of range";
      return false;
    }
    opaque = (image.format & PNG_FORMAT_FLAG_ALPHA) == 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    const png_int_32 stride = -png_int_32(image.width * 4);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) {
      error = image.message;
      png_image_free(&image);
      return false;
    }
    width = int(image.width);
    height = int(image.height);
    rgba = std::move(pixels);
    return true;
  }
  if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    char message[JMSG_LENGTH_MAX] = {};
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!JpegDecode(data.data(), data.size(), pixels, &w, &h, message)) {
      error = message;
      return false;
    }
    width = w;
    height = h;
    opaque = true;
    rgba = std::move(pixels);
    return true;
  }
  error = "not a PNG or JPEG image";
  return false;
}

}  // namespace Vexo::ImageCodec
