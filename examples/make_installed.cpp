// Writes the example files that are installed, as the program's own template
// exchange writer writes them:
//
//   OUTPUT/templates/ready.tlt      the four ready templates of a first start
//   OUTPUT/templates/songs.tlt      each of them alone: the HTML song list,
//   OUTPUT/templates/table.tlt        the text table, the CSV file and the
//   OUTPUT/templates/spreadsheet.tlt  M3U playlist
//   OUTPUT/templates/playlist.tlt
//   OUTPUT/examples/Tracklor.ini    the demo's settings file without its input
//                                   list, its header and footer files in
//                                   INSTALLED/templates
//   OUTPUT/examples/examples.tlt    the templates of that settings file
//
//   tracklore_make_examples EXAMPLES_SOURCE OUTPUT INSTALLED
//
// EXAMPLES_SOURCE is the examples folder of the sources (Tracklor.ini with its
// "@DEMO@" placeholders), INSTALLED the folder OUTPUT is installed to.

#include "templates/ReadyTemplates.h"
#include "templates/TemplateExchange.h"
#include "templates/TemplateListModel.h"
#include "text/IniFile.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr std::string_view Placeholder = "@DEMO@";

std::string ReadFile(const fs::path& name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + name.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the templates of model (all selected) into a new exchange file.
void WriteExchangeFile(const fs::path& name, TTemplateListModel& model)
{
    fs::remove(name);
    TBINIFile file(name.string());
    for (int row = 0; row < model.Count(); ++row)
        model.SetSelected(row, true);
    if (WriteExchangeSections(file, model) != model.Count() || !file.UpdateFile())
        throw std::runtime_error("cannot write " + name.string());
}

void WriteReadyTemplates(const fs::path& folder)
{
    const std::vector<TemplateRecord> ready = ReadyTemplates();
    // The names of the files of one template each, in the order of ReadyTemplates().
    const std::vector<std::string> single = {"songs.tlt",    "table.tlt",     "spreadsheet.tlt",
                                            "playlist.tlt", "json-list.tlt", "json-lines.tlt"};
    if (ready.size() != single.size())
        throw std::runtime_error("the ready templates changed: name their files");

    TBINIFile none = TBINIFile::FromText("", "");
    TTemplateListModel all(none);
    for (std::size_t i = 0; i < ready.size(); ++i) {
        all.Store().Add(std::make_unique<TemplateRecord>(ready[i]));
        TTemplateListModel one(none);
        one.Store().Add(std::make_unique<TemplateRecord>(ready[i]));
        one.RefreshTemplateList();
        WriteExchangeFile(folder / single[i], one);
    }
    all.RefreshTemplateList();
    WriteExchangeFile(folder / "ready.tlt", all);
}

// The demo's settings file as an installed example: no input list and no
// output file (both name files of the demo folder), the header and footer
// files in their installed folder, and a heading that says how to use it.
void WriteExampleSettings(const fs::path& source, const fs::path& folder, const std::string& installed)
{
    const fs::path name = folder / "Tracklor.ini";
    fs::remove(name);
    const std::string demoTemplates = std::string(Placeholder) + "/templates/";
    const std::string installedTemplates = installed + "/templates/";
    const std::vector<std::string> heading = {
        "; Example settings of Tracklore: five templates (a CSV file, an HTML song",
        "; list, an M3U playlist, songs by year and album, a text table), no",
        "; input files and no output folder: documents are written in the current",
        "; folder. Copy this file, then add your music in the window:",
        ";",
        ";   cp -r " + installed + "/examples ~/lists",
        ";   cd ~/lists && tracklore Tracklor.ini --add ~/Music",
        ";",
        "; select the input files (Ctrl+A) and press Generate. Later runs need no",
        "; window:",
        ";",
        ";   cd ~/lists && tracklore Tracklor.ini /E",
        ";",
        "; The HTML song list takes its page head and end from the files in",
        "; " + installedTemplates + "; copy them and change the template's",
        "; header and footer files to make them your own. See man tracklore.",
        ";",
        "; Styles are long values: the pieces Style1, Style2, ... are joined in order.",
        "; Items stand between percent signs: %Name,Alignment,Length,Pad,Case,Escape%.",
        "; %NL% starts a new line inside one style.",
        "",
    };
    // The demo's opening comment (up to the first section) gives way to the heading.
    std::string demo = ReadFile(source / "Tracklor.ini");
    demo.erase(0, demo.find("\n[") + 1);
    std::string text;
    for (const std::string& line : heading)
        text += line + "\n";
    TBINIFile ini = TBINIFile::FromText(name.string(), text + demo);
    ini.RemoveSection("Input Files");
    ini.DeleteKey("Window", "LastOutputFile");
    for (const std::string& section : ini.ReadSections()) {
        for (const std::string& key : ini.ReadSection(section)) {
            std::string value = ini.ReadString(section, key, "");
            if (value.rfind(demoTemplates, 0) == 0)
                ini.WriteString(section, key, IniQuotedValue(installedTemplates + value.substr(demoTemplates.size())));
        }
    }
    if (ini.Text().find(Placeholder) != std::string::npos)
        throw std::runtime_error("a placeholder is left in " + name.string());
    if (!ini.UpdateFile())
        throw std::runtime_error("cannot write " + name.string());

    TTemplateListModel model(ini);
    model.LoadTemplates();
    if (model.Count() == 0)
        throw std::runtime_error("no templates in " + (source / "Tracklor.ini").string());
    WriteExchangeFile(folder / "examples.tlt", model);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " EXAMPLES_SOURCE OUTPUT INSTALLED\n";
        return 2;
    }
    try {
        const fs::path output = argv[2];
        fs::create_directories(output / "templates");
        fs::create_directories(output / "examples");
        WriteReadyTemplates(output / "templates");
        WriteExampleSettings(argv[1], output / "examples", argv[3]);
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
