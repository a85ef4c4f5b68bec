#pragma once

#include <functional>
#include <optional>
#include <string>

#include "RegistrySource.h"
#include "VelmoraPage.h"

namespace korvane {

// The roots the user ticked in the import dialog.
struct ImportChoice {
    bool currentUser = false;
    bool localMachine = false;
};

// The import dialog: offers the roots that hold the other product's settings.
class ImportDialog {
public:
    virtual ~ImportDialog() = default;
    // The roots ticked when the user pressed Import; nothing when the dialog was closed otherwise.
    virtual std::optional<ImportChoice> choose(bool currentUserHasSettings, bool localMachineHasSettings) = 0;
};

// Takes the other gateway product's accounts over into the gateway page, each through the account
// editor as a user would add or edit it: the current user's accounts first, then the machine's. An account
// arrives inactive; a new one without a password, an existing one (same server and user name) keeping the
// password it has, so importing again loses no working password.
class VelmoraImport {
public:
    VelmoraImport(VelmoraPage& page, ImportDialog& dialog, std::function<std::string()> startFolder)
        : page_(page), dialog_(dialog), startFolder_(std::move(startFolder)) {}

    // Asks for the export or Wine hive, offers its roots, imports the ticked ones and then warns that
    // the imported accounts are inactive. A file that cannot be read, and a value that is no text, end
    // the import with an error (thrown); the accounts saved before stay.
    void cmdVelmora_ImportClick();

    void ImportFromRegistry(const RegistrySource& source, RegistryRoot root);

private:
    void importAccount(const RegistryKey& key, int n);

    VelmoraPage& page_;
    ImportDialog& dialog_;
    std::function<std::string()> startFolder_;
};

}  // namespace korvane
