// Writes the application's icon into an icon theme folder, as the build's installed icon:
//
//   vantory_write_icons THEME-FOLDER SIZE...
//
// THEME-FOLDER/scalable/apps/<id>.svg, and THEME-FOLDER/<n>x<n>/apps/<id>.png for each SIZE.
#include "App/AppIcon.h"
#include "Platform/AppIdentity.h"

#include <QFile>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

bool write(const fs::path& file, const QByteArray& data)
{
    // Creates every missing folder on the way; this overload throws rather than returning an error
    // when it cannot.
    fs::create_directories(file.parent_path());
    QFile out(QString::fromStdString(file.string()));
    // Succeeds only when the file opened, every byte of `data` was written and the buffer flushed;
    // a short write counts as a failure.
    return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    // Only the theme folder is required; with no SIZE arguments only the SVG is written.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s THEME-FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    const fs::path theme = argv[1];
    const std::string name = std::string(vantory::AppIdentity::id);
    const fs::path svg = theme / "scalable/apps" / (name + ".svg");
    if (!write(svg, vantory::appIconSvg())) {
        std::fprintf(stderr, "cannot write %s\n", svg.c_str());
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        // std::stoi reads a leading number and throws when there is none, so "48px" reads as 48.
        const int size = std::stoi(argv[i]);
        // For a SIZE of 48 the folder is named 48x48.
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path png = theme / folder / "apps" / (name + ".png");
        fs::create_directories(png.parent_path());
        // A size of zero or below is reported as a write failure before any image is made, though
        // its folder was already created above.
        if (size <= 0 || !vantory::appIconImage(size).save(QString::fromStdString(png.string()), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", png.c_str());
            return 1;
        }
    }
    return 0;
}
