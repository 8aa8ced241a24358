#include "account/core/Backup.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "documents/DocumentFormat.h"
#include "platform/core/Codepage.h"
#include "platform/core/RecordFile.h"

namespace {

constexpr std::size_t ChunkSize = 256 * 1024;

std::string ShownPath(const std::string& path) { return platform::FileNameToAnsi(path); }

// A regular file opened for reading; a FIFO, a device or a folder is refused
// without waiting on it.
class SourceFile {
 public:
  explicit SourceFile(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) throw EGzipError("Can't open: ", path);
    size_ = st.st_size;
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  }
  ~SourceFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // Up to n bytes; 0 at the end.
  std::size_t Read(unsigned char* buffer, std::size_t n) {
    for (;;) {
      const ssize_t r = ::read(fd_, buffer, n);
      if (r >= 0) {
        done_ += r;
        return std::size_t(r);
      }
      if (errno != EINTR) throw EGzipError("Can't open: ", path_);
    }
  }
  void Report(const TGzipProgress& progress) const {
    if (progress) progress(done_, size_);
  }

 private:
  std::string path_;
  int fd_ = -1;
  std::int64_t size_ = 0;
  std::int64_t done_ = 0;
};

// The new content of the destination, beside it until Commit.
class Destination {
 public:
  Destination(const std::string& path, const char* cannotCreate) : path_(path) {
    file_.Assign(path);
    try {
      file_.Rewrite();
    } catch (const platform::EInOutError&) {
      throw EGzipError(cannotCreate, path);
    }
  }
  void Write(const unsigned char* bytes, std::size_t n) {
    if (n == 0) return;
    try {
      file_.Write(bytes, n);
    } catch (const platform::EInOutError&) {
      throw EGzipError("Can't write: ", path_);
    }
  }
  void Commit() {
    if (!file_.Close()) throw EGzipError("Can't close file ", path_);
  }
  // Destroyed without Commit, the new content is discarded (RecordFile's rule).

 private:
  std::string path_;
  platform::RecordFile file_;
};

struct Deflater {
  z_stream z{};
  bool ready = false;
  ~Deflater() {
    if (ready) deflateEnd(&z);
  }
};

struct Inflater {
  z_stream z{};
  bool ready = false;
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
};

// The position just past the folder part of a path.
std::size_t NameStart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// The position of the extension's "." in the file-name part, npos when there is none.
std::size_t ExtensionDot(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos || dot < NameStart(path) ? std::string::npos : dot;
}

}  // namespace

EGzipError::EGzipError(const std::string& text, const std::string& path)
    : std::runtime_error(text + ShownPath(path)), Path(path) {}

void GzipFile(const std::string& source, const std::string& destination, const std::string& storedName,
              const TGzipProgress& progress) {
  SourceFile in(source);
  Destination out(destination, "Can't open: ");

  Deflater d;
  if (deflateInit2(&d.z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  d.ready = true;
  // zlib keeps a pointer to the name until the header is written.
  std::vector<Bytef> name(storedName.begin(), storedName.end());
  name.push_back(0);
  gz_header header{};
  header.time = 0;
  header.os = 0;
  header.name = name.data();
  deflateSetHeader(&d.z, &header);

  std::vector<unsigned char> input(ChunkSize), output(ChunkSize);
  int flush = Z_NO_FLUSH;
  do {
    const std::size_t n = in.Read(input.data(), input.size());
    in.Report(progress);
    flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
    d.z.next_in = input.data();
    d.z.avail_in = uInt(n);
    do {
      d.z.next_out = output.data();
      d.z.avail_out = uInt(output.size());
      if (deflate(&d.z, flush) == Z_STREAM_ERROR) throw EGzipError("Can't write: ", destination);
      out.Write(output.data(), output.size() - d.z.avail_out);
    } while (d.z.avail_out == 0);
  } while (flush != Z_FINISH);
  out.Commit();
}

namespace {

// True when the decompressed data, of which head holds the first bytes, is a
// document: a header that opens, and whole records of its size after it.
bool IsDocumentData(const std::vector<unsigned char>& head, std::int64_t size) {
  if (size < std::int64_t(DocumentHeaderSize) || head.size() < DocumentHeaderSize) return false;
  TDocumentHeader header;
  std::memcpy(&header, head.data(), DocumentHeaderSize);
  const std::size_t recordSize = RecordSizeOf(header.RecordSizeKind);
  return header.HasKnownMagic() && recordSize != 0 &&
         (size - std::int64_t(DocumentHeaderSize)) % std::int64_t(recordSize) == 0;
}

// Decompresses source into destination; with mustBeDocument the data must also be
// a document before it takes the destination's name.
void Gunzip(const std::string& source, const std::string& destination, const TGzipProgress& progress,
            bool mustBeDocument) {
  SourceFile in(source);
  Destination out(destination, "Can't create: ");

  Inflater inf;
  // Gzip members only: zlib's automatic detection would pass other data through.
  if (inflateInit2(&inf.z, 15 + 16) != Z_OK) throw std::bad_alloc();
  inf.ready = true;
  gz_header first{};  // filled in as the first member's header is read; done = 1 when complete
  inflateGetHeader(&inf.z, &first);

  std::vector<unsigned char> input(ChunkSize), output(ChunkSize);
  bool memberDone = false;  // the last member ended, its CRC-32 and length matching
  bool outputFull = false;  // the last call filled the output: more may be pending
  std::vector<unsigned char> head;  // the first bytes of the data
  std::int64_t total = 0;
  for (;;) {
    if (inf.z.avail_in == 0 && !outputFull) {
      const std::size_t n = in.Read(input.data(), input.size());
      in.Report(progress);
      if (n == 0) break;
      inf.z.next_in = input.data();
      inf.z.avail_in = uInt(n);
    }
    if (memberDone) {
      // Another member may follow; anything else after a member is foreign.
      if (inf.z.next_in[0] != 0x1F) throw EGzipError("Damaged backup file: ", source);
      inflateReset(&inf.z);
      memberDone = false;
    }
    inf.z.next_out = output.data();
    inf.z.avail_out = uInt(output.size());
    const int rc = inflate(&inf.z, Z_NO_FLUSH);
    if (rc == Z_DATA_ERROR && first.done != 1) throw EGzipError("Not a gzip file: ", source);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) throw EGzipError("Damaged backup file: ", source);
    const std::size_t produced = output.size() - inf.z.avail_out;
    out.Write(output.data(), produced);
    if (head.size() < DocumentHeaderSize)
      head.insert(head.end(), output.data(), output.data() + std::min(produced, DocumentHeaderSize - head.size()));
    total += std::int64_t(produced);
    memberDone = rc == Z_STREAM_END;
    outputFull = !memberDone && inf.z.avail_out == 0;
  }
  if (!memberDone) {
    if (first.done != 1) throw EGzipError("Not a gzip file: ", source);
    throw EGzipError("Damaged backup file: ", source);
  }
  if (mustBeDocument && !IsDocumentData(head, total)) throw EGzipError("Damaged backup file: ", source);
  out.Commit();
}

}  // namespace

void GunzipFile(const std::string& source, const std::string& destination, const TGzipProgress& progress) {
  Gunzip(source, destination, progress, false);
}

void GunzipDocumentFile(const std::string& source, const std::string& documentPath, const TGzipProgress& progress) {
  Gunzip(source, documentPath, progress, true);
}

std::string BackupStoredName(const std::string& documentPath) {
  return platform::FileNameToAnsi(documentPath.substr(NameStart(documentPath)));
}

std::string ProposedBackupName(const std::string& documentPath) {
  std::string name = documentPath.substr(NameStart(documentPath));
  const std::size_t dot = ExtensionDot(name);
  if (dot != std::string::npos) name.erase(dot);
  return name + ".zal";
}

std::string BackupDestinationName(const std::string& chosen) {
  const std::size_t dot = ExtensionDot(chosen);
  return dot == std::string::npos ? chosen : chosen.substr(0, dot) + ".zal";
}

std::string RestoreSourceName(const std::string& chosen) {
  const std::size_t dot = ExtensionDot(chosen);
  return (dot == std::string::npos ? chosen : chosen.substr(0, dot)) + ".zal";
}
