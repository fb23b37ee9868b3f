#pragma once
// WavWriter: streams interleaved float frames into a 16-bit PCM WAV file. The header's sizes are
// brought up to date about once a second and on Close, so a run that is killed still leaves a
// playable file of what it had mixed. Samples beyond full scale are clipped and counted.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace engine {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False with the reason when the file cannot be created.
    bool Open(const std::filesystem::path& file, int sampleRate, int channels, std::string& why);
    void Write(const float* interleaved, int frames);
    void Close();

    bool isOpen() const { return file_ != nullptr; }
    int64_t frames() const { return frames_; }
    float seconds() const { return rate_ > 0 ? static_cast<float>(frames_) / static_cast<float>(rate_) : 0.0f; }
    float peak() const { return peak_; }            // largest |sample| before clipping
    int64_t clippedSamples() const { return clipped_; }
    bool failed() const { return failed_; }

private:
    void PatchHeader();

    std::FILE* file_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
    int64_t frames_ = 0;
    int64_t sincePatch_ = 0;
    float peak_ = 0.0f;
    int64_t clipped_ = 0;
    bool failed_ = false;
};

}  // namespace engine
