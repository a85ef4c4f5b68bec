#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

namespace korvane {

namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closing can report a late write error, so it is checked where that matters.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Writes from the start of the file, whatever was read or written through the descriptor before.
void WriteAll(int fd, std::string_view bytes) {
    for (off_t at = 0; !bytes.empty();) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno("write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        at += written;
    }
}

// Reads from the start of the file to its end.
std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno("read");
        }
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    // O_NONBLOCK so that a pipe put in the file's place cannot hang the program; it does not change
    // reading a regular file.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        ThrowErrno("open");
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        ThrowErrno("fstat");
    if (!S_ISREG(info.st_mode))
        throw std::system_error(EINVAL, std::generic_category(), "not a regular file");
    return ReadAll(fd.get());
}

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// A new, empty file beside another: its name and its open descriptor.
struct NewFile {
    std::string path;
    int fd = -1;
};

// Nothing when the folder takes no new file; the reason is then in errno.
std::optional<NewFile> CreateBeside(const std::filesystem::path& file) {
    std::string temp = (FolderOf(file) / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return NewFile{std::move(temp), fd};
}

// Fills the new file, optionally hands it to the old file's owner, and renames it over `file`. False,
// with the new file gone, when the owner cannot be given; throws for anything else.
bool FillAndRename(NewFile created, const std::filesystem::path& file, std::string_view bytes, mode_t mode,
                   const struct stat* keepOwnerOf) {
    Descriptor fd(created.fd);
    try {
        if (keepOwnerOf != nullptr && ::fchown(fd.get(), keepOwnerOf->st_uid, keepOwnerOf->st_gid) != 0) {
            ::unlink(created.path.c_str());
            return false;
        }
        if (::fchmod(fd.get(), mode) != 0)
            ThrowErrno("fchmod");
        WriteAll(fd.get(), bytes);
        if (::fsync(fd.get()) != 0)
            ThrowErrno("fsync");
        if (::close(fd.release()) != 0)
            ThrowErrno("close");
        if (::rename(created.path.c_str(), file.c_str()) != 0)
            ThrowErrno("rename");
    } catch (...) {
        ::unlink(created.path.c_str());
        throw;
    }
    // The rename itself reaches the disk only with the folder; a failure here leaves the new content in
    // place, so it is not reported.
    Descriptor dir(::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return true;
}

// The file a chain of symbolic links ends at; the path itself when it is no link or does not exist.
std::filesystem::path FollowLinks(std::filesystem::path path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        const std::filesystem::path target = std::filesystem::read_symlink(path);
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    throw std::system_error(ELOOP, std::generic_category(), "follow the links");
}

void RewriteInPlace(int fd, std::string_view bytes) {
    const std::string old = ReadAll(fd);
    const auto oldSize = static_cast<off_t>(old.size());
    const auto newSize = static_cast<off_t>(bytes.size());
    // Running out of space or over a size limit shows here, before the old content is touched.
    if (newSize > oldSize) {
        if (const int error = ::posix_fallocate(fd, oldSize, newSize - oldSize); error != 0) {
            [[maybe_unused]] const int ignored = ::ftruncate(fd, oldSize);
            throw std::system_error(error, std::generic_category(), "reserve space");
        }
    }
    try {
        WriteAll(fd, bytes);
        if (newSize < oldSize && ::ftruncate(fd, newSize) != 0)
            ThrowErrno("truncate");
    } catch (...) {
        // The old content fits the space it had; putting it back is all that can be done here.
        try {
            WriteAll(fd, old);
        } catch (...) {
        }
        [[maybe_unused]] const int ignored = ::ftruncate(fd, oldSize);
        throw;
    }
    if (::fsync(fd) != 0)
        ThrowErrno("fsync");
}

}  // namespace

void ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes, mode_t mode) {
    std::optional<NewFile> created = CreateBeside(file);
    if (!created)
        ThrowErrno("create a file in " + FolderOf(file).string());
    FillAndRename(std::move(*created), file, bytes, mode, nullptr);
}

void RewriteFile(const std::filesystem::path& file, std::string_view bytes, mode_t mode) {
    const std::filesystem::path target = FollowLinks(file);
    // Opening it for writing asks the system the one question that counts: may this process write it.
    Descriptor existing(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (existing.get() < 0) {
        if (errno != ENOENT)
            ThrowErrno("open");
        ReplaceFileAtomically(target, bytes, mode);
        return;
    }
    struct stat info {};
    if (::fstat(existing.get(), &info) != 0)
        ThrowErrno("fstat");
    if (!S_ISREG(info.st_mode))
        throw std::system_error(EINVAL, std::generic_category(), "not a regular file");

    if (std::optional<NewFile> created = CreateBeside(target)) {
        struct stat fresh {};
        const bool sameOwner =
            ::fstat(created->fd, &fresh) == 0 && fresh.st_uid == info.st_uid && fresh.st_gid == info.st_gid;
        if (FillAndRename(std::move(*created), target, bytes, mode, sameOwner ? nullptr : &info))
            return;
    }
    RewriteInPlace(existing.get(), bytes);
    if (info.st_uid == ::geteuid())
        ::fchmod(existing.get(), mode);
}

}  // namespace korvane
