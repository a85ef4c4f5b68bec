/*
 * Finds the test packs built into the folder named by KORVANE_LANG_TEST_PACK_DIR, each stored as
 * <name>.dll, and reads or copies them; every helper gets its path from BuiltPack.
 */
#include "TestPacks.h"

#include "TempDir.h"

namespace korvane::test {

std::filesystem::path BuiltPack(const std::string& name) {
    return std::filesystem::path(KORVANE_LANG_TEST_PACK_DIR) / (name + ".dll");
}

std::string BuiltPackBytes(const std::string& name) {
    return TempDir::read(BuiltPack(name));
}

void InstallPack(const std::filesystem::path& folder, const std::string& name, const std::string& fileName) {
    // A file already at the target name is replaced rather than making the copy fail.
    std::filesystem::copy_file(BuiltPack(name), folder / fileName,
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace korvane::test
