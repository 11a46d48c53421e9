#pragma once
// A temporary folder for one test, removed with everything in it when the test ends.

#include <filesystem>
#include <string>

struct TempDir {
    TempDir();
    ~TempDir();
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};
