#include "vexo/graphics/ImageCodec.h"

#include <png.h>
#include <sched.h>
#include <zlib.h>
// jpeglib.h needs size_t and FILE declared first.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <csetjmp>
#include <cstdlib>
#include <jpeglib.h>
#include <new>
#include <system_error>
#include <thread>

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

// PNG is written here, not through libpng: the rows are cut into a few bands that are filtered
// and deflated side by side (each its own raw deflate run, flushed to a byte boundary), then
// joined into one zlib stream, so a 1280 x 720 photo takes a few tens of milliseconds rather than
// hundreds. Every row uses the Up filter and zlib runs at level 1 with run-length matching: fast,
// and close to the default level's size on camera and rendered images. The band count depends on
// the height alone, so the bytes do not depend on the machine.
constexpr int kPngMaxBands = 4;
constexpr int kPngRowsPerBand = 64;  // the least a band is given

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  out.insert(out.end(), b, b + 4);
}

// Appends a chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  PutU32(out, uint32_t(size));
  const size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  PutU32(out, uint32_t(crc32(0, out.data() + at, uInt(size + 4))));
}

struct PngBand {
  int firstRow = 0;  // in file order (top-down)
  int rows = 0;
  std::vector<uint8_t> deflated;  // raw deflate, ending on a byte boundary (or the stream's end)
  uLong adler = 1;                // of the band's filtered bytes
  uLong filteredBytes = 0;
  const char* error = nullptr;
};

// Filters and deflates one band. No exception leaves it (it may run on a thread of its own).
void DeflateBand(const uint8_t* pixels, int width, int height, int channels, bool dropAlpha, bool last,
                 PngBand& band) noexcept {
  const int outChannels = channels == 4 && dropAlpha ? 3 : channels;
  const size_t inStride = size_t(width) * size_t(channels), outStride = size_t(width) * size_t(outChannels);
  const size_t rowBytes = outStride + 1;
  constexpr int kBatch = 16;  // rows filtered, then handed to zlib together
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) {
    band.error = "zlib cannot start";
    return;
  }
  std::vector<uint8_t> filtered;
  try {
    filtered.resize(rowBytes * kBatch);
    band.deflated.resize(deflateBound(&z, uLong(rowBytes) * uLong(band.rows)) + 64);
  } catch (const std::bad_alloc&) {
    deflateEnd(&z);
    band.error = "out of memory";
    return;
  }
  // A row in file order y is the memory row height - 1 - y (rows are bottom-up in memory).
  auto source = [&](int y) { return pixels + inStride * size_t(height - 1 - y); };
  std::vector<uint8_t> previous(outStride, 0), current(outStride);
  if (band.firstRow > 0) {
    const uint8_t* p = source(band.firstRow - 1);
    if (outChannels == channels)
      std::memcpy(previous.data(), p, outStride);
    else
      for (int x = 0; x < width; ++x) std::memcpy(&previous[size_t(x) * 3], p + size_t(x) * 4, 3);
  }
  z.next_out = band.deflated.data();
  z.avail_out = uInt(band.deflated.size());
  int ret = Z_OK;
  for (int done = 0; done < band.rows && ret == Z_OK;) {
    const int n = std::min(kBatch, band.rows - done);
    for (int i = 0; i < n; ++i) {
      const uint8_t* row = source(band.firstRow + done + i);
      if (outChannels == channels) {
        std::memcpy(current.data(), row, outStride);
      } else {
        for (int x = 0; x < width; ++x) std::memcpy(&current[size_t(x) * 3], row + size_t(x) * 4, 3);
      }
      uint8_t* d = filtered.data() + rowBytes * size_t(i);
      d[0] = 2;  // Up
      for (size_t k = 0; k < outStride; ++k) d[1 + k] = uint8_t(current[k] - previous[k]);
      previous.swap(current);
    }
    const uInt bytes = uInt(rowBytes * size_t(n));
    band.adler = adler32(band.adler, filtered.data(), bytes);
    band.filteredBytes += bytes;
    done += n;
    z.next_in = filtered.data();
    z.avail_in = bytes;
    const int flush = done < band.rows ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
    ret = deflate(&z, flush);
    if (ret == Z_STREAM_END) ret = Z_OK;
    if (ret == Z_OK && z.avail_in != 0) ret = Z_BUF_ERROR;  // cannot happen within deflateBound
  }
  band.deflated.resize(band.deflated.size() - z.avail_out);
  deflateEnd(&z);
  if (ret != Z_OK) band.error = "zlib failed";
}

// Available processors of this process (its affinity), for the band threads.
int UsableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  return 1;
}

bool EncodePngBands(const uint8_t* pixels, int width, int height, int channels, bool dropAlpha,
                    std::vector<uint8_t>& out, std::string& error) {
  const int bands = std::clamp(height / kPngRowsPerBand, 1, kPngMaxBands);
  PngBand band[kPngMaxBands];
  for (int i = 0; i < bands; ++i) {
    band[i].firstRow = int(int64_t(height) * i / bands);
    band[i].rows = int(int64_t(height) * (i + 1) / bands) - band[i].firstRow;
  }
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < bands;)
      DeflateBand(pixels, width, height, channels, dropAlpha, i == bands - 1, band[i]);
  };
  std::vector<std::thread> helpers;
  const int threads = std::min(bands, UsableProcessors());
  try {
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // No thread to be had: this one does the rest.
  }
  work();
  for (auto& t : helpers) t.join();
  size_t deflated = 0;
  uLong adler = 1;
  for (int i = 0; i < bands; ++i) {
    if (band[i].error) {
      error = band[i].error;
      return false;
    }
    deflated += band[i].deflated.size();
    adler = adler32_combine(adler, band[i].adler, z_off_t(band[i].filteredBytes));
  }
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out.reserve(8 + 25 + 12 * size_t(bands) + deflated + 6 + 12);
  out.insert(out.end(), kSignature, kSignature + 8);
  const int outChannels = channels == 4 && dropAlpha ? 3 : channels;
  const uint8_t colorType = outChannels == 1 ? 0 : outChannels == 3 ? 2 : 6;
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, uint32_t(width));
  PutU32(ihdr, uint32_t(height));
  const uint8_t rest[5] = {8, colorType, 0, 0, 0};  // depth, colour, deflate, adaptive filters, no interlace
  ihdr.insert(ihdr.end(), rest, rest + 5);
  PutChunk(out, "IHDR", ihdr.data(), ihdr.size());
  // One IDAT per band: the zlib header opens the first, the Adler-32 of all closes the last.
  for (int i = 0; i < bands; ++i) {
    std::vector<uint8_t>& d = band[i].deflated;
    if (i == 0) d.insert(d.begin(), {0x78, 0x01});  // deflate, 32 kB window, fastest
    if (i == bands - 1)
      for (int k = 3; k >= 0; --k) d.push_back(uint8_t(adler >> (8 * k)));
    PutChunk(out, "IDAT", d.data(), d.size());
  }
  PutChunk(out, "IEND", nullptr, 0);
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
  if (width > kMaxDimension || height > kMaxDimension) {
    error = "image too large for PNG";
    return false;
  }
  try {
    if (EncodePngBands(pixels, width, height, channels, dropAlpha, out, error)) return true;
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  }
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
