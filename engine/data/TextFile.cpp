/*
 * Reads a file in one pass over a single descriptor: open it, check its type and size, then
 * collect blocks until the end. The text is filled only when the result is Ok; a refusal leaves it
 * empty and puts the cause in reason.
 */
#include "engine/data/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/core/Format.h"

namespace engine {

namespace {

std::string ErrnoText(int err) { return std::generic_category().message(err); }

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Closes the descriptor on every way out of ReadTextFile, including the early refusals.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

TextFileStatus ReadTextFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& text,
                            std::string& reason) {
    text.clear();
    // Non-blocking, so opening a FIFO with no writer returns at once; the type check refuses it.
    const Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        // A missing file is a result of its own and leaves reason untouched, so callers can treat
        // it as normal.
        if (errno == ENOENT) return TextFileStatus::Missing;
        reason = ErrnoText(errno);
        return TextFileStatus::Refused;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the answer concerns the very file that is
    // read below even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0) {
        reason = ErrnoText(errno);
        return TextFileStatus::Refused;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = Format("it is {0}, not a regular file", KindOf(st.st_mode));
        return TextFileStatus::Refused;
    }
    const auto tooLarge = [&](unsigned long long size) {
        reason = Format("it is {0} bytes long, over the limit of {1}", size,
                        static_cast<unsigned long long>(maxBytes));
        return TextFileStatus::Refused;
    };
    // Turns an oversized file away before memory is reserved for it; one of exactly maxBytes still
    // passes.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge(static_cast<unsigned long long>(st.st_size));
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before it delivered anything, so it is simply
            // repeated.
            if (errno == EINTR) continue;
            reason = ErrnoText(errno);
            text.clear();
            return TextFileStatus::Refused;
        }
        // The file may grow while we read it.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            // Added up before clear() empties the text it counts. It is the number of bytes seen
            // so far, not the file's full length.
            const unsigned long long seen = text.size() + static_cast<std::size_t>(n);
            text.clear();
            return tooLarge(seen);
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    return TextFileStatus::Ok;
}

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[cut] is the first byte left out. With a limit of 4 and the six bytes of "abcéx", it is
    // the second byte of "é", so the cut moves back to 3 and the result is "abc... (6 bytes)".
    std::size_t cut = maxBytes;
    // Back up to the start of a UTF-8 sequence so the excerpt stays valid text.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
    return Format("{0}... ({1} bytes)", text.substr(0, cut), static_cast<unsigned long long>(text.size()));
}

}  // namespace engine
