// The parts of the test support that the standard library gives every
// platform. Paths are the platform's narrow strings, UTF-8 on Windows, as
// std::filesystem takes them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);

// Gives the owner every right over the tree that a test may have taken,
// for it to be removed; links are left as they are, their targets may lie
// outside it.
void MakeRemovable(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || fs::is_symlink(status)) {
        return;
    }
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    if (fs::is_directory(status)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
            MakeRemovable(entry.path());
        }
    }
}

}  // namespace

TempDir::TempDir() {
    static std::mt19937_64 names{std::random_device{}()};
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::ostringstream name;
        name << "zrl2volt-test-" << std::hex << names();
        const fs::path path = base / name.str();
        std::error_code error;
        if (fs::create_directory(path, error)) {
            path_ = path.string();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
    MakeRemovable(path_);
    std::error_code error;
    fs::remove_all(path_, error);
}

std::string TempDir::File(const std::string& name) const {
    return path_ + kSeparator + name;
}

std::string JsonText(const std::string& text) {
    std::string json = "\"";
    for (char c : text) {
        json += c == '\\' || c == '"' ? std::string("\\") + c : std::string(1, c);
    }
    return json + "\"";
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

std::string CurrentDirectory() {
    std::error_code error;
    return fs::current_path(error).string();
}

void ChangeDirectory(const std::string& path) {
    fs::current_path(path);
}

void CopyFileTo(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void MakeDirectory(const std::string& path) {
    std::error_code error;
    fs::create_directory(path, error);
}

void MakeHardLink(const std::string& target, const std::string& link) {
    fs::create_hard_link(target, link);
}

std::vector<std::string> ListDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The standard library reports symbolic links as unsupported where the C
// runtime has none, as on Windows.
bool MakeSymbolicLink(const std::string& target, const std::string& link) {
    std::error_code error;
    fs::create_symlink(target, link, error);
    return !error;
}

bool SetPermissions(const std::string& path, unsigned mode) {
    if (!HasPosixModes()) {
        return false;
    }
    std::error_code error;
    fs::permissions(path, static_cast<fs::perms>(mode) & fs::perms::mask, error);
    return !error;
}
