#pragma once

#include <filesystem>

#include "AccountMatch.h"
#include "ImportLine.h"
#include "PullEditor.h"

namespace korvane {

// The import of pull-tool command files on the pull-account page: every line of the chosen file that
// calls the pull tool becomes an active pull account, added at the end of the list or, for a POP server
// and account name already listed, written over that row in its place. The settings file is not
// written: the rows reach it with the next save.
class PullImport {
public:
    explicit PullImport(PullEditor& editor) : editor_(editor) {}

    // The Import button: asks for a file, takes its accounts over and offers to delete it. The editor ends
    // cleared in every case.
    void cmdOskelt_ImportClick();

private:
    void importFile(const std::filesystem::path& file);
    // Writes the account over the first row of the same account, or adds it at the end; either way active.
    // Returns the row's index.
    int takeOver(const ImportedAccount& account, FirstRowOfAccount& firstRows);
    void errorBox(const std::string& text, const std::string& caption = {});

    PullEditor& editor_;
};

}  // namespace korvane
