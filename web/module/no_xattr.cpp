// The extended attributes that a replaced report keeps natively. Emscripten's
// C library declares the calls but has none: its file systems, the real one
// under node included, keep no attributes, which these answers say.

#include <sys/types.h>
#include <sys/xattr.h>

#include <cerrno>

extern "C" {

ssize_t getxattr(const char*, const char*, void*, size_t) {
    errno = ENOTSUP;
    return -1;
}

ssize_t listxattr(const char*, char*, size_t) { return 0; }

int fsetxattr(int, const char*, const void*, size_t, int) {
    errno = ENOTSUP;
    return -1;
}

}  // extern "C"
