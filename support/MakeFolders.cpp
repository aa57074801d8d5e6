#include "MakeFolders.h"

#include <cerrno>
#include <sys/stat.h>

#include "Errors.h"

namespace brisvane {

void MakeFolders(const std::string& path)
{
    // Every prefix ending before a "/", then the whole path; "//" and a trailing "/" make no
    // empty prefix worth a call.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (!folder.empty() && folder.back() != '/') {
            struct stat info;
            if (mkdir(folder.c_str(), 0755) != 0) {
                const int error = errno;
                if (error != EEXIST || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
                    throw EFCreateError(folder, error == EEXIST ? ENOTDIR : error);
            }
        }
        if (end == std::string::npos)
            return;
    }
}

} // namespace brisvane
