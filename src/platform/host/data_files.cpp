#include "platform/host/data_files.h"

#include <unistd.h>

#include <filesystem>

#include "platform/board/machine.h"
#include "platform/dos/dos_paths.h"

namespace platform {
namespace fs = std::filesystem;

std::vector<std::string> DataDirectories() {
    std::vector<std::string> dirs;
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = 0;
        dirs.push_back(
            (fs::path(exe).parent_path() / ".." / "share" / "zemtova").lexically_normal().string());
    }
#ifdef ZEMTOVA_DATA_DIR
    if (dirs.empty() || dirs[0] != ZEMTOVA_DATA_DIR) dirs.push_back(ZEMTOVA_DATA_DIR);
#endif
    return dirs;
}

std::string FindDataFile(const char* name) {
    if (dos::ExistsOnHost(dos::HostPath(name))) return name;
    for (const std::string& dir : Config().dataDirectories) {
        const std::string path = dos::HostPath((fs::path(dir) / name).string().c_str());
        if (dos::ExistsOnHost(path)) return path;
    }
    return name;
}

}  // namespace platform
