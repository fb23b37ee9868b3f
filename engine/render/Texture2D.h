#pragma once
// Texture2D: RGBA8 (or one-channel alpha) pixels kept on the CPU, readable and writable; Apply()
// marks them for upload. Made procedurally or read from PNG through stb_image.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class TextureFormat { RGBA32 = 0, Alpha8 = 1 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

class Texture2D : public Object {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    FilterMode filterMode() const { return filter_; }
    void setFilterMode(FilterMode f) { filter_ = f; ++version_; }
    TextureWrapMode wrapMode() const { return wrap_; }
    void setWrapMode(TextureWrapMode w) { wrap_ = w; ++version_; }

    // (0, 0) is the bottom-left pixel. Out-of-range reads clamp; writes are ignored.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }
    void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32(c)); }
    void SetPixel32(int x, int y, Color32 c);
    // Rows bottom to top.
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(const std::vector<Color32>& pixels);
    // Sends the pixel changes to the GPU at the next draw.
    void Apply() { ++version_; }

    // Raw bytes: 4 per pixel (RGBA32) or 1 (Alpha8), rows bottom to top.
    const std::vector<uint8_t>& data() const { return data_; }
    std::vector<uint8_t>& mutableData() { return data_; }

    // Replaces size and pixels from PNG (or JPEG, TGA, BMP) bytes; false if they do not decode.
    bool LoadImage(const std::vector<uint8_t>& bytes);
    static std::shared_ptr<Texture2D> LoadPNG(const std::filesystem::path& file, std::string& error);
    std::vector<uint8_t> EncodeToPNG() const;

    uint64_t version() const { return version_; }
    mutable std::unique_ptr<GpuResource> gpu;

    // Shared 1x1 textures and the soft round dot particles use by default.
    static const std::shared_ptr<Texture2D>& whiteTexture();
    static const std::shared_ptr<Texture2D>& particleTexture();

    // Procedural textures (deterministic).
    static std::shared_ptr<Texture2D> Checker(int size, int cells, const Color& a, const Color& b);
    // Value noise between two colours: asphalt, grass, sand.
    static std::shared_ptr<Texture2D> Noise(int size, float scale, const Color& a, const Color& b, uint32_t seed);
    // Bottom colour to top colour.
    static std::shared_ptr<Texture2D> Gradient(int width, int height, const Color& bottom, const Color& top);
    // A round dot fading to transparent at the edge.
    static std::shared_ptr<Texture2D> SoftDot(int size, float hardness);

private:
    int width_, height_;
    TextureFormat format_;
    FilterMode filter_ = FilterMode::Bilinear;
    TextureWrapMode wrap_ = TextureWrapMode::Repeat;
    std::vector<uint8_t> data_;
    uint64_t version_ = 1;
};

// Writes RGBA8 rows (top row first) as a PNG; false with the reason on failure.
bool WritePNG(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgbaTopDown,
              std::string& error);

}  // namespace engine
