#include "engine/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace polyfit {

namespace {

// What a file of this type is to the reader: None when it can be read.
// Opening a pipe or a socket would wait for a writer that never comes, and
// reading a terminal for a typist; a device is no text file either. Only a
// command line, whose user is there to start the writer, reads pipes.
Problem TypeRefusal(mode_t mode, InputSource source) {
    if (S_ISREG(mode)) return Problem::None;
    if (S_ISFIFO(mode) && source == InputSource::FilesAndPipes) return Problem::None;
    if (S_ISDIR(mode)) return Problem::NotAFile;
    return Problem::SpecialFile;
}

Problem OpenFailure(int error, const std::string& path, std::string& refusingFolder) {
    if (error == ENOENT || error == ENOTDIR) return Problem::FileMissing;
    if (error == ENXIO) return Problem::SpecialFile;  // a socket
    if (error == ELOOP) return Problem::InputLinkLoop;
    if (error == EACCES) {
        refusingFolder = FolderThatRefusesSearch(path);
        if (!refusingFolder.empty()) return Problem::InputFolderRefused;
    }
    return Problem::CannotRead;
}

}  // namespace

std::string FolderThatRefusesSearch(const std::string& path) {
    if (path.empty()) return {};
    std::size_t slash = path.find('/', path.front() == '/' ? 1 : 0);
    while (slash != std::string::npos) {
        const std::string folder = path.substr(0, slash);
        if (::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0 && errno == EACCES)
            return folder;
        slash = path.find('/', slash + 1);
    }
    return {};
}

InputFile::~InputFile() {
    if (opened_) ::close(descriptor_);
}

Problem InputFile::Open(const std::string& path, InputSource source) {
    if (path.empty()) return Problem::NoInputPath;
    struct stat status {};
    const auto accept = [&] {
        pipe_ = S_ISFIFO(status.st_mode);
        if (S_ISREG(status.st_mode)) size_ = static_cast<std::uint64_t>(status.st_size);
        return TypeRefusal(status.st_mode, source);
    };
    if (path == kStandardInput && source == InputSource::FilesAndPipes) {
        if (::fstat(STDIN_FILENO, &status) != 0) return Problem::CannotRead;
        descriptor_ = STDIN_FILENO;
        if (S_ISCHR(status.st_mode) && ::isatty(STDIN_FILENO)) return Problem::InputIsTerminal;
        return accept();
    }
    if (::stat(path.c_str(), &status) != 0) return OpenFailure(errno, path, refusingFolder_);
    if (const Problem refusal = TypeRefusal(status.st_mode, source); refusal != Problem::None)
        return refusal;
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0) return OpenFailure(errno, path, refusingFolder_);
    opened_ = true;
    if (::fstat(descriptor_, &status) != 0) return Problem::CannotRead;
    return accept();
}

Diagnosis CheckInputFile(const std::string& path, InputSource source) {
    InputFile file;
    Diagnosis d = Diagnosis::Of(file.Open(path, source), path);
    d.field = file.refusingFolder();
    return d;
}

}  // namespace polyfit
