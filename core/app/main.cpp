// Korvane's main block: the application object, the main window and the message loop.
#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DetachedStart.h"
#include "Dialogs.h"
#include "EmbeddedPrograms.h"
#include "HeadlessStart.h"
#include "Lang.h"
#include "LangHelpArea.h"
#include "LangWindowLanguage.h"
#include "NamedMutex.h"
#include "OsInfo.h"
#include "PullRunner.h"
#include "QtDialogs.h"
#include "QtGatewayPage.h"
#include "QtLooks.h"
#include "QtMessagePump.h"
#include "QtServicePage.h"
#include "QtStopReceiver.h"
#include "QtTerminateRequest.h"
#include "QtTrayHost.h"
#include "QtWindowTextTarget.h"
#include "ScramblePassword.h"
#include "ServicePage.h"
#include "Settings.h"
#include "SettingsFileStore.h"
#include "SkinEngine.h"
#include "Startup.h"
#include "SystemAccount.h"
#include "SystemdUserBackend.h"
#include "TKorvaneMainForm.h"
#include "ToolbarPictures.h"
#include "WindowTexts.h"

namespace {

// True only for toolkit platforms that draw nothing. It is asked after the QApplication exists,
// because the platform name is known only then. Its answer picks console dialogs and switches on
// the echo of log lines to standard output.
bool HasNoDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform == "offscreen" || platform == "minimal";
}

}  // namespace

int main(int argc, char** argv) {
    // The toolkit takes its own options out of argv; the one-shot pull must see the command line whole.
    const std::vector<std::string> arguments(argv + 1, argv + argc);

    // Without a display the toolkit would abort: a pull from cron or over ssh runs offscreen instead.
    std::vector<char*> toolkitArguments = korvane::ToolkitArguments(
        argc, argv, korvane::DisplaySettingsFromEnvironment(), std::getenv("QT_QPA_PLATFORM"), std::cerr);
    // The count passed is one less than the vector's size, so the vector's last entry is not
    // counted as an argument. The toolkit keeps a reference to this count, and it lives until main
    // returns.
    int toolkitCount = static_cast<int>(toolkitArguments.size()) - 1;
    QApplication app(toolkitCount, toolkitArguments.data());
    QApplication::setApplicationName("Korvane");
    // The window hides into the tray; only an explicit end stops the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // This object is owned here and lent as a raw pointer to every group of parts below. Because
    // it is declared before them, it is destroyed after them.
    std::unique_ptr<korvane::Dialogs> dialogs;
    if (HasNoDisplay()) {
        dialogs = std::make_unique<korvane::ConsoleDialogs>();
    } else {
        dialogs = std::make_unique<korvane::QtDialogs>();
    }
    korvane::QtMessagePump pump;
    // The executable's path supplies the pack folder, the program folder, the program name and the
    // settings file path.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    korvane::Lang lang(program.absolutePath().toStdString(), pump);
    korvane::WindowTexts windowTexts(lang, dialogs->texts(), pump);
    korvane::LangWindowLanguage language(lang, windowTexts);
    korvane::PullRunner pullTool(korvane::EmbeddedOskelt(), program.absolutePath().toStdString(), *dialogs);
    korvane::SystemdUserBackend serviceBackend;
    korvane::QtTerminateRequest terminate;
    korvane::ServicePageParts serviceParts;
    serviceParts.backend = &serviceBackend;
    serviceParts.dialogs = dialogs.get();
    serviceParts.language = &language;
    serviceParts.programFolder = program.absolutePath().toStdString();
    serviceParts.serviceProgram = korvane::EmbeddedKorvaneSvc();
    serviceParts.startProgram = korvane::StartDetached;
    // The lambda captures terminate by reference. That is sound because both live until main
    // returns.
    serviceParts.terminate = [&terminate] { terminate.request(); };
    korvane::ServicePage service(serviceParts);
    korvane::QtTrayHost tray;

    korvane::MainFormParts parts;
    parts.dialogs = dialogs.get();
    parts.pump = &pump;
    parts.language = &language;
    korvane::NoSettingsFile noSettingsYet;  // until the window exists to read them into
    parts.settings = &noSettingsYet;
    korvane::SkinEngine skins;
    korvane::DrawnPictures pictures;
    korvane::QtLooks looks(skins, pictures);
    parts.looks = &looks;
    korvane::LangHelpArea::Parts langHelpParts;
    langHelpParts.lang = &lang;
    langHelpParts.language = &language;
    langHelpParts.dialogs = dialogs.get();
    langHelpParts.pump = &pump;
    langHelpParts.skins = &skins;
    // The same settings path is derived again for the store and the gateway page, so all three
    // read and write one file.
    langHelpParts.settingsFile = korvane::SettingsFileFor(program.absoluteFilePath().toStdString()).string();
    langHelpParts.helpPicture = [&looks] { return looks.icon(32).pixmap(16, 16); };
    korvane::LangHelpArea langHelp(langHelpParts);
    parts.packs = &langHelp.packs();
    parts.help = &langHelp.help();
    // This placeholder is replaced by setGatewayPage once the gateway page exists.
    korvane::NoGatewayAccounts noGatewaysYet;  // until the window exists to bind the gateway page to
    parts.gateways = &noGatewaysYet;
    parts.pullTool = &pullTool;
    parts.service = &service;
    parts.tray = &tray;
    parts.isSystemAccount = korvane::IsSystemAccount;
    parts.createNamedMutex = korvane::CreateNamedMutex;
    parts.now = [] { return std::time(nullptr); };
    parts.osVersionText = korvane::OsVersionText;
    parts.dateText = korvane::LocaleDateText;
    parts.timeText = korvane::LocaleTimeText;
    parts.programFolder = program.absolutePath().toStdString();
    parts.programName = program.completeBaseName().toStdString();
    parts.scrambler = &korvane::HostPasswordScrambler();
    // Unscrambling uses the same host scrambler as storing, run in the kUnscramble direction.
    parts.unscramble = [](const std::string& stored) {
        return korvane::HostPasswordScrambler().Scramble(stored, korvane::kUnscramble);
    };
    if (HasNoDisplay()) {
        // Nobody sees the log page: its lines go to standard output as they come.
        parts.logEcho = [](const std::vector<std::string>& lines) {
            for (const auto& line : lines)
                std::printf("%s\n", line.c_str());
            // Flushing after each batch makes the lines appear as they come, even when standard
            // output is a pipe or file.
            std::fflush(stdout);
        };
    }

    // Everything that parts points to is declared above, so all of it outlives the form.
    korvane::TKorvaneMainForm form(parts);
    tray.setContextMenu(form.PopupMenu1());
    looks.bind(form);
    korvane::QtWindowTextTarget textTarget(
        &form, {[&form] { form.PageControl1Change(); },
                [&looks](QAbstractButton* button, int index) { looks.setImageIndex(button, index); },
                [&looks, &form] {
                    // The window is redrawn before it is fitted, so the fit measures the new
                    // looks.
                    looks.redraw();
                    form.fitToContents();
                }});
    windowTexts.bind(textTarget, form.formState());
    // The store needs the form and its state, so it can only be built after the form. It must be
    // set before FormCreate reads settings.
    korvane::SettingsFileStore settings(korvane::SettingsFileFor(program.absoluteFilePath().toStdString()),
                                        form, form.formState(), korvane::HostPasswordScrambler(),
                                        form.randomBits());
    form.setSettingsStore(settings);
    korvane::QtGatewayPageParts gatewayParts;
    gatewayParts.dialogs = dialogs.get();
    gatewayParts.language = &language;
    gatewayParts.pump = &pump;
    gatewayParts.scrambler = &korvane::HostPasswordScrambler();
    gatewayParts.settingsFile = korvane::SettingsFileFor(program.absoluteFilePath().toStdString());
    korvane::QtGatewayPage gatewayPage(form, gatewayParts);
    form.setGatewayPage(gatewayPage.seam());
    langHelp.bind(form, form.formState().LanguageList);
    // A one-shot pull ends by itself, before any command could reach it: it opens no channel.
    korvane::QtServicePage serviceBinding(
        form, service, [&settings] { settings.saveSettings(); },
        korvane::OneShotArguments(arguments) ? nullptr : korvane::OpenStopChannel());
    // The cast gives null for console dialogs, so only on-screen dialogs are parented to the
    // window.
    if (auto* onScreen = dynamic_cast<korvane::QtDialogs*>(dialogs.get()))
        onScreen->setParent(&form);
    // Start-up receives the full command line copied before the toolkit removed its options.
    form.FormCreate(arguments);
    // A terminate asked for during start-up (the service's "stop") must not wait for the event loop.
    if (form.endRequested() || terminate.requested())
        return 0;
    // Closing the last window does not end this loop; only an explicit quit does.
    return QApplication::exec();
}
