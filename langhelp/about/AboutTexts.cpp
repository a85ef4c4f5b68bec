/*
 * Reads the about box's two documents from Qt resources and writes one to disk for the desktop to
 * open, reporting only whether a file is there afterwards.
 */
#include "AboutTexts.h"

#include <QFile>

#include "AtomicFile.h"

namespace korvane {

namespace {

std::string Resource(const char* path) {
    QFile file(path);
    // A resource that cannot be opened yields an empty string, not an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

}  // namespace

std::string PullToolReadme() {
    return Resource(":/about/readme.txt");
}

std::string GatewayLicence() {
    return Resource(":/about/lgpl.txt");
}

bool WriteDocument(const std::filesystem::path& file, const std::string& bytes) {
    try {
        ReplaceFileAtomically(file, bytes, 0644);
    } catch (const std::exception&) {
        // Not written: an older copy is opened if there is one.
    }
    // Checks the file, not the write, so a copy left from earlier still counts as openable.
    std::error_code ignored;
    return std::filesystem::is_regular_file(file, ignored);
}

}  // namespace korvane
