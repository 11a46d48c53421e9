/*
 * Creates the folder with mkdtemp, which rewrites the X's in place, and ignores removal errors.
 */
#include "tempdir.h"

#include <cstdlib>
#include <string>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sigclass-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
