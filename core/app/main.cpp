// Korvane's main block: the application object, the main window and the message loop.
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "NamedMutex.h"
#include "OsInfo.h"
#include "QtDialogs.h"
#include "QtMessagePump.h"
#include "QtTrayHost.h"
#include "SystemAccount.h"
#include "TKorvaneMainForm.h"

namespace {

bool HasNoDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform == "offscreen" || platform == "minimal";
}

// Stands in for the text lookup until the language texts are compiled in: the form's own texts stay.
class FormTextsOnly final : public korvane::WindowLanguage {
public:
    std::string text(int) override { return {}; }
    void applyLanguage(bool) override {}
    std::string langDll() override { return langDll_; }
    void setLangDll(const std::string& name) override { langDll_ = name; }

private:
    std::string langDll_;
};

}  // namespace

int main(int argc, char** argv) {
    // The toolkit takes its own options out of argv; the one-shot pull must see the command line whole.
    const std::vector<std::string> arguments(argv + 1, argv + argc);

    QApplication app(argc, argv);
    QApplication::setApplicationName("Korvane");
    // The window hides into the tray; only an explicit end stops the program.
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<korvane::Dialogs> dialogs;
    if (HasNoDisplay()) {
        dialogs = std::make_unique<korvane::ConsoleDialogs>();
    } else {
        dialogs = std::make_unique<korvane::QtDialogs>();
    }
    korvane::QtMessagePump pump;
    FormTextsOnly language;
    korvane::NoSettingsFile settings;
    korvane::NoGatewayAccounts gateways;
    korvane::BuiltInTextsOnly packs;
    korvane::NoPullAccountEditor pullEditor;
    korvane::NoPullTool pullTool;
    korvane::NoService service;
    korvane::NoHelpWindow help;
    korvane::QtTrayHost tray;

    korvane::MainFormParts parts;
    parts.dialogs = dialogs.get();
    parts.pump = &pump;
    parts.language = &language;
    parts.settings = &settings;
    parts.gateways = &gateways;
    parts.packs = &packs;
    parts.pullEditor = &pullEditor;
    parts.pullTool = &pullTool;
    parts.service = &service;
    parts.help = &help;
    parts.tray = &tray;
    parts.isSystemAccount = korvane::IsSystemAccount;
    parts.createNamedMutex = korvane::CreateNamedMutex;
    parts.now = [] { return std::time(nullptr); };
    parts.osVersionText = korvane::OsVersionText;
    parts.dateText = korvane::LocaleDateText;
    parts.timeText = korvane::LocaleTimeText;
    const QFileInfo program(QCoreApplication::applicationFilePath());
    parts.programFolder = program.absolutePath().toStdString();
    parts.programName = program.completeBaseName().toStdString();
    if (HasNoDisplay()) {
        // Nobody sees the log page: its lines go to standard output as they come.
        parts.logEcho = [](const std::vector<std::string>& lines) {
            for (const auto& line : lines)
                std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    }

    korvane::TKorvaneMainForm form(parts);
    tray.setContextMenu(form.PopupMenu1());
    if (auto* onScreen = dynamic_cast<korvane::QtDialogs*>(dialogs.get()))
        onScreen->setParent(&form);
    form.FormCreate(arguments);
    if (form.endRequested())
        return 0;
    return QApplication::exec();
}
