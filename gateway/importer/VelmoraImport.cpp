#include "VelmoraImport.h"

#include "Lines.h"

namespace korvane {

namespace {

using C = PageControl;

constexpr int kImportTitleText = 126;
constexpr int kAllFilesText = 95;
constexpr int kInactiveWarningText = 129;

std::string Value(const RegistryKey& key, int n, const char* suffix) {
    return key.ReadString(std::to_string(n) + suffix);
}

// A registry text may hold line breaks, which a settings line cannot. What goes into an edit is what the
// settings file will hold, and it is also what the duplicate test compares, so a re-import finds the
// account the first import made.
std::string FieldValue(const RegistryKey& key, int n, const char* suffix) {
    return std::string(FirstLine(Value(key, n, suffix)));
}

std::optional<int> LoginItem(const std::string& name) {
    if (name == "lPlain")
        return 0;
    if (name == "lLogin")
        return 1;
    if (name == "lCramMD5")
        return 2;
    return std::nullopt;
}

}  // namespace

void VelmoraImport::cmdVelmora_ImportClick() {
    const GatewayPageParts& parts = page_.parts();
    FileDialogRequest request;
    request.title = parts.language->text(kImportTitleText);
    request.folder = startFolder_();
    request.filters = {{"Registry", "*.reg"}, {parts.language->text(kAllFilesText), "*"}};
    const auto chosen = parts.dialogs->chooseOpenFile(request);
    if (!chosen)
        return;
    const RegistrySource source = OpenRegistrySource(*chosen);

    const auto choice = dialog_.choose(HasVelmoraSettings(source, RegistryRoot::CurrentUser),
                                       HasVelmoraSettings(source, RegistryRoot::LocalMachine));
    if (!choice)
        return;
    if (choice->currentUser)
        ImportFromRegistry(source, RegistryRoot::CurrentUser);
    if (choice->localMachine)
        ImportFromRegistry(source, RegistryRoot::LocalMachine);
    if (choice->currentUser || choice->localMachine) {
        parts.dialogs->messageBox(BoxKind::Warning, parts.language->text(kInactiveWarningText),
                                  {BoxButton::Ok}, BoxButton::Ok);
    }
}

void VelmoraImport::ImportFromRegistry(const RegistrySource& source, RegistryRoot root) {
    const RegistryKey* key = source.OpenKey(root);
    if (key == nullptr)
        return;
    // The accounts are numbered without gaps; the first one without a name ends them.
    for (int n = 1; !Value(*key, n, "Name").empty(); ++n)
        importAccount(*key, n);
}

void VelmoraImport::importAccount(const RegistryKey& key, int n) {
    GatewayPageView& view = *page_.parts().view;
    GatewayEditor& editor = page_.editor();
    const std::string server = FieldValue(key, n, "Server");
    const std::string username = FieldValue(key, n, "Username");

    // Every matching row is opened in turn, so with several the last one is the one updated.
    bool matched = false;
    for (int row = 0; row < view.rowCount(); ++row) {
        const GatewayRow shown = view.row(row);
        if (shown.server != server || shown.username != username)
            continue;
        view.selectRow(row);
        editor.Velmora_ListViewSelectItem();
        editor.cmdVelmora_EditClick();
        matched = true;
    }
    if (!matched)
        editor.cmdVelmora_NeuClick();

    view.setText(C::edtSMTPServer, server);
    view.setText(C::edtSMTPPort, FieldValue(key, n, "Port"));
    view.setText(C::edtSMTPUsername, username);
    // The other product's passwords cannot be read; an account already here keeps the one it has.
    if (!matched)
        view.setText(C::edtSMTPPasswort, "");
    view.setText(C::edtProgrammPort, FieldValue(key, n, "LocalPort"));
    view.setChecked(C::cbVelmora_Aktiv, false);
    view.setChecked(C::cbVelmora_HELO, Value(key, n, "UseEHLO") == "1");
    view.setChecked(C::cbVelmora_Passwort, Value(key, n, "EnterPassword") == "1");
    if (const auto item = LoginItem(Value(key, n, "Login")))
        view.setLoginItem(*item);
    editor.cmdVelmora_SaveClick();
}

}  // namespace korvane
