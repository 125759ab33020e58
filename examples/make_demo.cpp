// Writes the demo collection: synthetic MPEG files of invented artists with
// ID3v1 tags, two playlists and a data catalogue; with the examples folder
// given, also the settings file that selects them all and every example
// template.
//
//   tracklore_make_demo DEMO_FOLDER [EXAMPLES_FOLDER]

#include "support/DemoCollection.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: " << argv[0] << " DEMO_FOLDER [EXAMPLES_FOLDER]\n"
                  << "Writes the demo collection into DEMO_FOLDER; with EXAMPLES_FOLDER also\n"
                  << "DEMO_FOLDER/Tracklor.ini and the header and footer files of the templates.\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        WriteDemoCollection(folder);
        std::cout << "Demo collection: " << DemoSongs().size() << " songs in "
                  << std::filesystem::absolute(folder / "music").lexically_normal().string() << "\n";
        if (argc == 3) {
            WriteDemoSettings(argv[2], folder);
            std::cout << "Settings file: "
                      << std::filesystem::absolute(folder / "Tracklor.ini").lexically_normal().string() << "\n";
        }
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
