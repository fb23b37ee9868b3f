#pragma once
// Reading a whole file as text without surprises: only a regular file is read (a FIFO would block
// start-up forever, a link to an endless device would read until memory runs out), and only up to
// a size limit. Every reader of content, scripts and stored settings comes through here.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class TextFileStatus { Ok, Missing, Refused };

// Content files (scenes, templates, levels, scripts) are far below this; anything larger is a
// mistake, not a level.
inline constexpr std::size_t kMaxContentFileBytes = 32u << 20;

// The whole file into `text`. Missing when nothing is at `file` (ENOENT); Refused with `reason`
// when it cannot be opened or read, is not a regular file, or is larger than `maxBytes`.
TextFileStatus ReadTextFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& text,
                            std::string& reason);

// Text short enough to quote in a message: `text` itself when it has at most `maxBytes` bytes,
// otherwise its start (cut between UTF-8 sequences) followed by "... (N bytes)".
std::string Excerpt(std::string_view text, std::size_t maxBytes = 64);

}  // namespace engine
