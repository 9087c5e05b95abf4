/*
 * Compresses raw pixel rows to JPEG or PNG in memory. Both public functions clear the output,
 * check the arguments and hand over to a raw routine that talks to the C library. Those libraries
 * report fatal errors through a handler that must not return, so each handler stores its text and
 * jumps back to the raw routine, which cleans up and returns false; the public function then
 * copies the text into `error`.
 */
#include "record/PhotoCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>

namespace LMKernal::PhotoCodec {
namespace {

// mgr must stay the first member: JpegErrorExit casts the library's pointer to it back to the
// whole struct.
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

// Objects with destructors stay outside the setjmp scope.
bool JpegRaw(const uint8_t* pixels, int width, int height, int channels, int quality, unsigned char** buffer,
             unsigned long* size, char* message) {
  jpeg_compress_struct cinfo;
  JpegError err;
  // jpeg_std_error fills in all the default handlers, so error_exit has to be replaced after it.
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  if (setjmp(err.jump)) {
    std::strcpy(message, err.message);
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, buffer, size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = channels;
  cinfo.in_color_space = channels == 4 ? JCS_EXT_RGBX : JCS_RGB;  // the fourth byte is skipped
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = size_t(width) * size_t(channels);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows are read from the last to the first, turning bottom-up pixels into a top-down file:
    // with height 4, scanline 0 reads row 3 and scanline 3 reads row 0.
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

// Nothing to flush, as PngWrite appends straight to the vector.
void PngFlush(png_structp) {}

void PngErrorExit(png_structp png, png_const_charp message) {
  auto* text = static_cast<char*>(png_get_error_ptr(png));
  // 256 is the size of the message array in EncodePNG; the two must change together.
  std::snprintf(text, 256, "%s", message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

bool PngRaw(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>* out, char* message) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, PngErrorExit, PngWarning);
  if (!png) {
    std::strcpy(message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // One branch serves both a failed info allocation and a later jump from PngErrorExit.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, PngWrite, PngFlush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (channels == 4) png_set_filler(png, 0, PNG_FILLER_AFTER);  // RGBX rows in, RGB out
  const size_t stride = size_t(width) * size_t(channels);
  for (int y = height - 1; y >= 0; --y) png_write_row(png, const_cast<png_bytep>(pixels + stride * size_t(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool Valid(const uint8_t* pixels, int width, int height, int channels, std::string& error) {
  if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
    error = "bad image";
    return false;
  }
  return true;
}

}  // namespace

bool EncodeJPEG(const uint8_t* pixels, int width, int height, int channels, int quality, std::vector<uint8_t>& out,
                std::string& error) {
  out.clear();
  if (!Valid(pixels, width, height, channels, error)) return false;
  // Null and 0 make jpeg_mem_dest allocate the output itself with malloc, hence std::free below.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  const bool ok = JpegRaw(pixels, width, height, channels, quality, &buffer, &size, message);
  if (ok) out.assign(buffer, buffer + size);
  else error = message;
  std::free(buffer);
  return ok;
}

bool EncodePNG(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>& out,
               std::string& error) {
  out.clear();
  if (!Valid(pixels, width, height, channels, error)) return false;
  // A starting guess of one byte per pixel, 921600 for 1280x720; the vector grows if the file
  // needs more.
  out.reserve(size_t(width) * size_t(height));
  char message[256] = {};
  if (PngRaw(pixels, width, height, channels, &out, message)) return true;
  error = message;
  // Drops the part written before the error, so a failure leaves `out` empty.
  out.clear();
  return false;
}

}  // namespace LMKernal::PhotoCodec
