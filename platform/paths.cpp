#include "platform/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/encoding.h"
#include "platform/sysutils.h"

namespace {

std::string ExePathUtf8() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    return std::string(buf, static_cast<std::size_t>(n));
}

// The scratch folder made for this run (UTF-8, no final "/").
std::string& ScratchFolder() {
    static std::string folder;
    return folder;
}

}  // namespace

std::string GetExeFolder() { return ExtractFilePath(FileNameFromOs(ExePathUtf8())); }

std::string GetExeBaseName() {
    return ChangeFileExt(ExtractFileName(FileNameFromOs(ExePathUtf8())), "");
}

std::string GetSharedDataFolder(const std::string& baseName) {
    std::string root;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') {
        root = xdg;
    } else {
        // Without HOME the user's home from the password database; never a
        // shared folder such as /tmp, where another user could plant the
        // settings (or a link in their place).
        const char* home = std::getenv("HOME");
        std::string dir = home && *home == '/' ? home : "";
        if (dir.empty()) {
            if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
                dir = pw->pw_dir;
        }
        if (dir.empty()) return {};
        root = dir + "/.local/share";
    }
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return FileNameFromOs(root) + "/DORAZO/" + baseName + "/";
}

bool IsOwnPrivateFolder(const std::string& dir) {
    std::string path = OsFileName(dir);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st {};
    // The folder itself, not a link planted in its place; the user's own;
    // nobody else may add or swap files in it.
    return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == geteuid() && (st.st_mode & 002) == 0 &&
           ((st.st_mode & 020) == 0 || st.st_gid == getegid());
}

std::string GetUserFolder() {
    const char* home = std::getenv("HOME");
    std::string root = home && *home == '/' ? home : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return Utf8ToCp932(root) + "/";
}

std::string PrivateScratchFolder(const std::string& baseName) {
    std::string& folder = ScratchFolder();
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string root = tmp && *tmp == '/' ? tmp : "/tmp";
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        // mkdtemp makes the folder itself, 0700, failing on any name that
        // is already there (a planted folder or link included).
        std::string pattern = root + "/" + OsFileName(baseName) + "-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) return {};
        folder = name.data();
    }
    return FileNameFromOs(folder) + "/";
}

void RemovePrivateScratchFolder() {
    std::string& folder = ScratchFolder();
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    folder.clear();
}
