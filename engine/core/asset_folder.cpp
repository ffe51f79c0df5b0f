/*
 * Probes the disk through the non-throwing std::filesystem calls, so a path that can't be examined
 * counts as no folder instead of raising filesystem_error.
 */
#include "engine/core/asset_folder.h"

#include <filesystem>
#include <system_error>

namespace tw {

namespace fs = std::filesystem;

std::string findAssetsDir(const std::string& programDir) {
    // An empty programDir means the current directory.
    const fs::path base = programDir.empty() ? fs::path(".") : fs::path(programDir);
    const fs::path beside = base / "assets";
    const fs::path installed = base / ".." / kInstalledDataDir / "assets";
    std::error_code ec;
    if (fs::is_directory(beside, ec)) return beside.string();
    // Normalising turns /opt/bin/../share/tarnwick/assets into /opt/share/tarnwick/assets.
    if (fs::is_directory(installed, ec)) return installed.lexically_normal().string();
    return beside.string();
}

std::string folderProblem(const std::string& dir) {
    std::error_code ec;
    const fs::file_status st = fs::status(dir, ec);
    if (fs::is_directory(st)) return {};
    if (!fs::exists(st)) return "no such folder";
    return "is a file, not a folder";
}

}  // namespace tw
