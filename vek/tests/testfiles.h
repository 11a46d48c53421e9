#pragma once
// Small files the tests write for themselves, in a fresh temporary directory per test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char pattern[] = "/tmp/vektestXXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name, const std::string& text) const {
        const auto p = path / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
};

// Points the font lookup at another base directory for the life of the object.
struct BaseDirOverride {
    std::string saved;
    bool had;
    explicit BaseDirOverride(const std::string& dir) {
        const char* old = std::getenv("ORVBASE");
        had = old != nullptr;
        if (had) saved = old;
        setenv("ORVBASE", dir.c_str(), 1);
    }
    ~BaseDirOverride() {
        if (had) setenv("ORVBASE", saved.c_str(), 1);
        else unsetenv("ORVBASE");
    }
};
