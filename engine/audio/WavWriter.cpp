/*
 * Converts float samples to 16-bit PCM and appends them behind a 44-byte header that is rewritten
 * in place as the file grows. Open resets the counters and writes a header declaring no data,
 * Write appends samples and advances the counters, and Close writes the final sizes. Failed writes
 * collect in failed_, which Close leaves set, so it can still be checked afterwards.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {

namespace {
void Put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::filesystem::path& file, int sampleRate, int channels, std::string& why) {
    Close();
    file_ = std::fopen(file.string().c_str(), "wb");
    if (!file_) {
        why = std::string("cannot be written (") + std::strerror(errno) + ")";
        return false;
    }
    rate_ = sampleRate;
    channels_ = channels;
    frames_ = sincePatch_ = clipped_ = 0;
    peak_ = 0.0f;
    failed_ = false;
    PatchHeader();
    return !failed_;
}

void WavWriter::PatchHeader() {
    if (!file_) return;
    unsigned char h[44];
    const uint32_t data = static_cast<uint32_t>(std::min<int64_t>(frames_ * channels_ * 2, 0xFFFFFFF0LL));
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, static_cast<uint16_t>(channels_));
    Put32(h + 24, static_cast<uint32_t>(rate_));
    // Bytes per second: 48000 Hz stereo gives 48000 * 2 * 2 = 192000, and the next field holds 4
    // bytes per frame.
    Put32(h + 28, static_cast<uint32_t>(rate_ * channels_ * 2));
    Put16(h + 32, static_cast<uint16_t>(channels_ * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
    const long end = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
    // Returns to the end so the next samples append instead of overwriting earlier ones. Straight
    // after Open, end is 0 and the header write itself leaves the position at 44.
    if (end > static_cast<long>(sizeof h)) std::fseek(file_, end, SEEK_SET);
    std::fflush(file_);
}

void WavWriter::Write(const float* in, int frames) {
    if (!file_ || frames <= 0) return;
    const size_t n = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
    std::vector<int16_t> pcm(n);
    for (size_t i = 0; i < n; ++i) {
        const float a = std::fabs(in[i]);
        peak_ = std::max(peak_, a);
        if (a > 1.0f) ++clipped_;
        // An input of 1.5 raises peak_ to 1.5, counts as clipped and is stored as 32767; -1.0
        // becomes -32767, so -32768 is not produced by the scaling.
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
    }
    // Little-endian on every machine the game runs on; the file is read as written.
    if (std::fwrite(pcm.data(), sizeof(int16_t), n, file_) != n) failed_ = true;
    frames_ += frames;
    sincePatch_ += frames;
    if (sincePatch_ >= rate_) {
        sincePatch_ = 0;
        PatchHeader();
    }
}

void WavWriter::Close() {
    if (!file_) return;
    PatchHeader();
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
}

}  // namespace engine
