#include "KorvaneProgram.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "CapturedCommand.h"
#include "EmbeddedPrograms.h"
#include "NamedMutex.h"
#include "OsInfo.h"
#include "QtDialogs.h"
#include "QtStopReceiver.h"
#include "ScramblePassword.h"
#include "Settings.h"
#include "Startup.h"
#include "SystemAccount.h"
#include "SystemdUserBackend.h"

namespace korvane {

namespace {

bool HasNoDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform == "offscreen" || platform == "minimal";
}

}  // namespace

KorvaneProgram::KorvaneProgram(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)),
      program_(QCoreApplication::applicationFilePath()),
      noDisplay_(HasNoDisplay()) {
    makeWhatEveryPartSpeaksThrough();
    makeThePartsTheWindowIsBuiltFrom();
    makeTheWindow();
    bindThePartsThatReachIntoTheWindow();
}

KorvaneProgram::~KorvaneProgram() = default;

// First, because every part below reports through the boxes, lets pending messages run through the pump
// and looks its texts up through the language.
void KorvaneProgram::makeWhatEveryPartSpeaksThrough() {
    if (noDisplay_) {
        dialogs_ = std::make_unique<ConsoleDialogs>();
    } else {
        dialogs_ = std::make_unique<QtDialogs>();
    }
    lang_ = std::make_unique<Lang>(program_.absolutePath().toStdString(), pump_);
    windowTexts_ = std::make_unique<WindowTexts>(*lang_, dialogs_->texts(), pump_);
    language_ = std::make_unique<LangWindowLanguage>(*lang_, *windowTexts_);
}

// Before the window, because the window takes them when it is made. The settings file and the gateway page
// read from and write into the window's controls, so stand-ins hold their places until it exists.
void KorvaneProgram::makeThePartsTheWindowIsBuiltFrom() {
    const std::string folder = program_.absolutePath().toStdString();
    pullTool_ = std::make_unique<PullRunner>(EmbeddedOskelt(), folder, *dialogs_);

    ServicePageParts serviceParts;
    serviceParts.backend = std::make_shared<SystemdUserBackend>();
    serviceParts.background = &background_;
    serviceParts.dialogs = dialogs_.get();
    serviceParts.language = language_.get();
    serviceParts.programFolder = folder;
    serviceParts.serviceProgram = EmbeddedKorvaneSvc();
    serviceParts.runProgram = [](const std::vector<std::string>& argv) {
        // Long enough for every step of the service manager to use its own time limit.
        return RunCaptured(argv, std::chrono::minutes(5));
    };
    serviceParts.terminate = [this] { terminate_.request(); };
    service_ = std::make_unique<ServicePage>(serviceParts);

    looks_ = std::make_unique<QtLooks>(skins_, pictures_);

    LangHelpArea::Parts langHelpParts;
    langHelpParts.lang = lang_.get();
    langHelpParts.language = language_.get();
    langHelpParts.dialogs = dialogs_.get();
    langHelpParts.pump = &pump_;
    langHelpParts.skins = &skins_;
    langHelpParts.settingsFile = SettingsFileFor(program_.absoluteFilePath().toStdString()).string();
    QtLooks* looks = looks_.get();
    langHelpParts.helpPicture = [looks] { return looks->icon(32).pixmap(16, 16); };
    langHelp_ = std::make_unique<LangHelpArea>(langHelpParts);
}

void KorvaneProgram::makeTheWindow() {
    MainFormParts parts;
    parts.dialogs = dialogs_.get();
    parts.pump = &pump_;
    parts.language = language_.get();
    parts.settings = &noSettingsYet_;
    parts.looks = looks_.get();
    parts.packs = &langHelp_->packs();
    parts.help = &langHelp_->help();
    parts.gateways = &noGatewaysYet_;
    parts.pullTool = pullTool_.get();
    parts.service = service_.get();
    parts.tray = &tray_;
    parts.isSystemAccount = IsSystemAccount;
    parts.createNamedMutex = CreateNamedMutex;
    parts.now = [] { return std::time(nullptr); };
    parts.osVersionText = OsVersionText;
    parts.dateText = LocaleDateText;
    parts.timeText = LocaleTimeText;
    parts.programFolder = program_.absolutePath().toStdString();
    parts.programName = program_.completeBaseName().toStdString();
    parts.scrambler = &HostPasswordScrambler();
    parts.unscramble = [](const std::string& stored) {
        return HostPasswordScrambler().Scramble(stored, kUnscramble);
    };
    if (noDisplay_) {
        // Nobody sees the log page: its lines go to standard output as they come.
        parts.logEcho = [](const std::vector<std::string>& lines) {
            for (const auto& line : lines)
                std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    }
    form_ = std::make_unique<TKorvaneMainForm>(parts);
}

// After the window, because each of these finds the window's controls by their names; before the start-up,
// because the start-up already applies texts, reads the settings and loads the gateways into them.
void KorvaneProgram::bindThePartsThatReachIntoTheWindow() {
    TKorvaneMainForm* form = form_.get();
    QtLooks* looks = looks_.get();
    tray_.setContextMenu(form->PopupMenu1());
    looks_->bind(*form);
    textTarget_ = std::make_unique<QtWindowTextTarget>(
        form, QtWindowTextTarget::Hooks{
                  [form] { form->PageControl1Change(); },
                  [looks](QAbstractButton* button, int index) { looks->setImageIndex(button, index); },
                  // New texts may need more room than the window has.
                  [looks, form] {
                      looks->redraw();
                      form->fitToContents();
                  }});
    windowTexts_->bind(*textTarget_, form->formState());

    const std::filesystem::path settingsFile = SettingsFileFor(program_.absoluteFilePath().toStdString());
    settings_ = std::make_unique<SettingsFileStore>(settingsFile, *form, form->formState(),
                                                    HostPasswordScrambler(), form->randomBits());
    form->setSettingsStore(*settings_);

    QtGatewayPageParts gatewayParts;
    gatewayParts.dialogs = dialogs_.get();
    gatewayParts.language = language_.get();
    gatewayParts.pump = &pump_;
    gatewayParts.scrambler = &HostPasswordScrambler();
    gatewayParts.settingsFile = settingsFile;
    gatewayPage_ = std::make_unique<QtGatewayPage>(*form, gatewayParts);
    form->setGatewayPage(gatewayPage_->seam());

    langHelp_->bind(*form, form->formState().LanguageList);

    // A one-shot pull ends by itself, before any command could reach it: it opens no channel.
    SettingsFileStore* settings = settings_.get();
    serviceBinding_ = std::make_unique<QtServicePage>(
        *form, *service_, [settings] { settings->saveSettings(); },
        OneShotArguments(arguments_) ? nullptr : OpenStopChannel());
    // Boxes belong to the window, so they show over it and end with it.
    if (auto* onScreen = dynamic_cast<QtDialogs*>(dialogs_.get()))
        onScreen->setParent(form);
}

int KorvaneProgram::run() {
    form_->FormCreate(arguments_);
    if (form_->endRequested())
        return form_->exitStatus();
    // A terminate asked for during start-up (the service's "stop") must not wait for the event loop.
    if (terminate_.requested())
        return 0;
    return QApplication::exec();
}

}  // namespace korvane
