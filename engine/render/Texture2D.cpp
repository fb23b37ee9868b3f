/*
 * Keeps an image as a flat byte array on the CPU, row after row from the bottom, and fills it from
 * image files, procedural generators or single pixel writes. Pixel access goes through GetPixel32
 * and SetPixel32, which handle the two formats, so the bulk copies, the PNG encoder and the
 * generators need not know the byte layout. The version counter signals change: LoadImage and the
 * filter and wrap setters raise it, but a pixel write does not, so a caller that edits an existing
 * texture finishes with Apply.
 */
#include "engine/render/Texture2D.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {

// Sizes below 1 become 1, so a clamped read has a pixel to land on. Each byte starts at 255:
// opaque white in RGBA32, full alpha in Alpha8. whiteTexture relies on that fill.
Texture2D::Texture2D(int width, int height, TextureFormat format)
    : width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height), format_(format) {
    const size_t bpp = format_ == TextureFormat::RGBA32 ? 4 : 1;
    data_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * bpp, 255);
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    x = x < 0 ? 0 : (x >= width_ ? width_ - 1 : x);
    y = y < 0 ? 0 : (y >= height_ ? height_ - 1 : y);
    // In a texture 4 pixels wide, (1, 2) has index 2 * 4 + 1 = 9, so its RGBA32 bytes start at 36.
    // Alpha8 uses the index directly and reads back as white with the stored alpha.
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    if (format_ == TextureFormat::Alpha8) return {255, 255, 255, data_[i]};
    return {data_[i * 4], data_[i * 4 + 1], data_[i * 4 + 2], data_[i * 4 + 3]};
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    if (format_ == TextureFormat::Alpha8) {
        // The colour channels are dropped, so opaque red written here reads back as opaque white.
        data_[i] = c.a;
        return;
    }
    data_[i * 4] = c.r;
    data_[i * 4 + 1] = c.g;
    data_[i * 4 + 2] = c.b;
    data_[i * 4 + 3] = c.a;
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    out.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.push_back(GetPixel32(x, y));
    return out;
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    // A list of the wrong length is rejected whole, without an error.
    if (pixels.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_)) return;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel32(x, y, pixels[static_cast<size_t>(y * width_ + x)]);
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes) {
    int w = 0, h = 0, n = 0;
    // The flag is global to stb_image and stays set after this call.
    stbi_set_flip_vertically_on_load(1);  // our rows run bottom to top
    // Asking for 4 channels makes stb_image expand grey and RGB sources, so the copy below can
    // count on 4 bytes per pixel whatever n reports.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    // No member has changed yet, so a failed decode leaves the old size, pixels and version in
    // place.
    if (!pixels) return false;
    width_ = w;
    height_ = h;
    format_ = TextureFormat::RGBA32;
    data_.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    ++version_;
    return true;
}

std::shared_ptr<Texture2D> Texture2D::LoadPNG(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 1x1 size is a placeholder that LoadImage replaces.
    auto tex = std::make_shared<Texture2D>(1, 1);
    if (!tex->LoadImage(bytes)) {
        error = file.string() + " is not an image stb_image can read (" + std::string(stbi_failure_reason()) + ")";
        return nullptr;
    }
    tex->setName(file.stem().string());
    return tex;
}

namespace {
void AppendBytes(void* context, void* data, int size) {
    // Appending, not assigning, keeps the result right however many chunks the encoder delivers.
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}
}  // namespace

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    // PNG stores the top row first while our rows start at the bottom, so y counts down.
    for (int y = height_ - 1; y >= 0; --y) {
        for (int x = 0; x < width_; ++x) {
            const Color32 c = GetPixel32(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    std::vector<uint8_t> png;
    // If encoding fails the callback is not run, and the caller gets an empty vector.
    stbi_write_png_to_func(AppendBytes, &png, width_, height_, 4, rgba.data(), width_ * 4);
    return png;
}

bool WritePNG(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgbaTopDown,
              std::string& error) {
    // A buffer larger than needed is accepted, and its surplus bytes are not used.
    if (rgbaTopDown.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "not enough pixels";
        return false;
    }
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgbaTopDown.data(), width * 4)) {
        error = "PNG encoding failed";
        return false;
    }
    // Opened after encoding, because trunc empties an existing file and a failed encode should not
    // cost the old one.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    // Built once on first use and then shared, so writing to this texture changes it for every
    // holder.
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(1, 1);
        t->setName("white");
        return t;
    }();
    return white;
}

const std::shared_ptr<Texture2D>& Texture2D::particleTexture() {
    static const std::shared_ptr<Texture2D> dot = SoftDot(64, 0.2f);
    return dot;
}

std::shared_ptr<Texture2D> Texture2D::Checker(int size, int cells, const Color& a, const Color& b) {
    auto t = std::make_shared<Texture2D>(size, size);
    // Integer division rounds down, so size 10 with 4 cells gives squares of 2 pixels and 5
    // across, not 4. The lower bound of 1 protects the divisions below.
    const int cell = Mathf::Max(1, size / Mathf::Max(1, cells));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
    t->setName("checker");
    return t;
}

namespace {
float Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps on overflow, so the same input gives the same bits each time.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // 24 bits fit a float exactly, and dividing by the largest such value gives 0 to 1, both ends
    // included.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}
// Tileable value noise with `period` cells across.
float ValueNoise(float x, float y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // The double modulo brings negative cells into range: with period 4, -1 becomes 3. Cell 4
    // becomes 0, which makes opposite edges meet.
    auto h = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    // Smoothstep weights have zero slope at the cell borders, which hides the grid that plain
    // linear blending would show.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * sx;
    const float bottom = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}
}  // namespace

std::shared_ptr<Texture2D> Texture2D::Noise(int size, float scale, const Color& a, const Color& b, uint32_t seed) {
    auto t = std::make_shared<Texture2D>(size, size);
    // The fraction of scale is dropped, since only a whole number of cells can tile: 4.7 gives 4.
    const int period = Mathf::Max(1, static_cast<int>(scale));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(size) * static_cast<float>(period);
            const float v = static_cast<float>(y) / static_cast<float>(size) * static_cast<float>(period);
            // The finer layer has four times the cells, so its period grows by four too or it
            // would not tile. The weights add up to 1 and keep n within 0 to 1.
            const float n = 0.6f * ValueNoise(u, v, period, seed) + 0.4f * ValueNoise(u * 4, v * 4, period * 4, seed + 1);
            t->SetPixel(x, y, Color::Lerp(a, b, n));
        }
    }
    t->setName("noise");
    return t;
}

std::shared_ptr<Texture2D> Texture2D::Gradient(int width, int height, const Color& bottom, const Color& top) {
    auto t = std::make_shared<Texture2D>(width, height);
    for (int y = 0; y < t->height(); ++y) {
        // A single row would divide zero by zero, so it takes the bottom colour.
        const float k = t->height() > 1 ? static_cast<float>(y) / static_cast<float>(t->height() - 1) : 0.0f;
        for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, Color::Lerp(bottom, top, k));
    }
    // With Repeat, filtering at the top edge would blend in the bottom colour.
    t->setWrapMode(TextureWrapMode::Clamp);
    t->setName("gradient");
    return t;
}

std::shared_ptr<Texture2D> Texture2D::SoftDot(int size, float hardness) {
    auto t = std::make_shared<Texture2D>(size, size);
    // The centre lies between pixels for even sizes: 31.5 for size 64. Distances are divided by
    // it, so d is 1 at the middle of an edge and about 1.41 in a corner.
    const float c = static_cast<float>(size - 1) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::sqrt((static_cast<float>(x) - c) * (static_cast<float>(x) - c) +
                                      (static_cast<float>(y) - c) * (static_cast<float>(y) - c)) / c;
            // Alpha is full up to d = hardness and zero from d = 1. With hardness 0.2, d = 0.6
            // gives k = 0.5 and alpha 0.5. The 0.01 keeps hardness 1 from dividing by zero.
            const float k = Mathf::Clamp01((1.0f - d) / Mathf::Max(1.0f - hardness, 0.01f));
            t->SetPixel(x, y, Color(1, 1, 1, k * k * (3 - 2 * k)));
        }
    }
    t->setWrapMode(TextureWrapMode::Clamp);
    t->setName("particle");
    return t;
}

}  // namespace engine
