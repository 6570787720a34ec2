// Writes the game's icon as PNGs at every size of kIconSizes.
//   sandsweep_icons --hicolor DIR   DIR/NxN/apps/sandsweep.png, the desktop icon theme's layout
//   sandsweep_icons --flat DIR      DIR/icon-N.png, for the phone build's manifest
#include <cstdio>
#include <filesystem>
#include <string>

#include <stb_image_write.h>

#include "packaging/icons/IconArt.hpp"

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "--hicolor" && std::string(argv[1]) != "--flat")) {
        std::fprintf(stderr, "usage: sandsweep_icons --hicolor|--flat DIR\n");
        return 2;
    }
    const bool hicolor = std::string(argv[1]) == "--hicolor";
    const std::filesystem::path dir = argv[2];
    const icons::IconColours colours = icons::GameIconColours();
    for (int size : icons::kIconSizes) {
        const std::string n = std::to_string(size);
        const std::filesystem::path file =
            hicolor ? dir / (n + "x" + n) / "apps" / "sandsweep.png" : dir / ("icon-" + n + ".png");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        const auto pixels = icons::PaintIcon(size, colours);
        if (ec || !stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
            std::fprintf(stderr, "sandsweep_icons: could not write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
