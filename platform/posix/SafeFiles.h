#pragma once
// Files handled with care.
//
// AtomicOutputFile: a file the user keeps is written whole or not at all. The bytes go to a
// hidden temporary file in the target's folder, every write is checked, the file is synced and
// then renamed over the target. Until commit() succeeds the target keeps what it held; on any
// failure, on destruction without commit, and when the program is stopped by a signal, the
// temporary file is removed. Only a new file or an existing regular file is replaced: a folder,
// device, pipe or socket is refused, and so is the file the output is made from (compared by
// device and inode, so another spelling or a hard link of it is caught too).
//
// readRegularFile: a document is read only from a regular file of bounded size.
//
// Paths are bytes, as the file system keeps them; no text encoding is assumed.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vellumor {

class AtomicOutputFile {
  public:
    // sourcePath, when not empty, names the file being converted: the target must not be it.
    explicit AtomicOutputFile(std::string target, const std::string& sourcePath = {});
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    // False when the temporary file could not be made or the target is refused; problem() says
    // why in one sentence ("cannot write /out/a.pdf: No space left on device").
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& temporaryPath() const { return temporary_; }

    // Writes all of the bytes; false (and problem()) on the first failed write.
    bool write(const char* bytes, std::size_t size);
    // Records a failure seen by another writer of fd() (a buffered stream on it): the cause,
    // such as "No space left on device".
    void fail(const std::string& cause);
    // Syncs, closes and renames over the target. False, with the target untouched and the
    // temporary file gone, when any earlier write or any of these steps failed.
    bool commit();
    // Removes the temporary file; the target keeps what it held.
    void discard();

    const std::string& problem() const { return problem_; }

  private:
    bool refuseTarget(const std::string& sourcePath);
    bool open();
    bool failWith(const std::string& text);

    std::string target_;
    std::string temporary_;
    std::string problem_;
    int fd_ = -1;
    int ticket_ = -1;
    bool failed_ = false;
};

// Opens a regular file of at most maximumBytes for reading (close-on-exec); -1 with problem
// set as for readRegularFile otherwise.
int openRegularFile(const std::string& path, std::uint64_t maximumBytes, std::string& problem);
// "is larger than 256 MB, ..." for a file over the limit.
std::string tooLargeText(std::uint64_t maximumBytes);

// Reads the whole regular file at path into bytes, at most maximumBytes. Anything that is not a
// regular file (a folder, device, pipe or socket) or is larger is refused without reading it;
// problem gets the reason as the end of a sentence about the file ("is a folder, not a
// document"). Never blocks on a pipe that has no writer.
bool readRegularFile(const std::string& path, std::size_t maximumBytes, std::string& bytes,
                     std::string& problem);

}  // namespace vellumor
