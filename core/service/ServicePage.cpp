#include "ServicePage.h"

#include <exception>

#include "ProgramNames.h"
#include "ServiceManager.h"
#include "ServiceProgramFile.h"

namespace korvane {

namespace {

constexpr ServiceStateLook kNotInstalled{80, 0xFF0000, true, false, false, false};
constexpr ServiceStateLook kRunning{78, 0x008000, false, false, true, true};
constexpr ServiceStateLook kNotRunning{79, 0x808000, false, true, false, true};

// A fixed text outside the text table: language packs do not translate it.
std::string WritePermissionMessage(const std::string& folder) {
    return "Stellen Sie sicher, dass Sie über Schreibrechte auf den Ordner\r" + folder + "/\rverfügen!";
}

}  // namespace

std::string ServicePage::serviceProgramPath() const {
    return parts_.programFolder + "/" + names::kKorvaneSvc;
}

void ServicePage::PageControl1Change() {
    if (window_ == nullptr || window_->activePageIndex() != kSettingsPageIndex)
        return;
    ServiceManager manager(*parts_.backend);
    if (!manager.Connect())
        return;
    const ServiceStateLook& look = !manager.OpenServiceByName(names::kServiceName) ? kNotInstalled
                                   : manager.ServiceRunning()                      ? kRunning
                                                                                   : kNotRunning;
    window_->showServiceState(parts_.language->text(look.textId), look);
}

void ServicePage::ToolButton1Click() {
    const std::string program = serviceProgramPath();
    WriteServiceProgram(program, parts_.serviceProgram);
    if (!IsRegularFile(program)) {
        parts_.dialogs->messageBox(BoxKind::Error, WritePermissionMessage(parts_.programFolder),
                                   {BoxButton::Ok}, BoxButton::Ok);
        return;
    }
    try {
        window_->saveSettings();
    } catch (const std::exception& e) {
        // As for any handler: the failure is shown and the installing goes no further.
        parts_.dialogs->messageBox(BoxKind::Error, e.what(), {BoxButton::Ok}, BoxButton::Ok, names::kKorvane);
        return;
    }
    parts_.startProgram({program, {"-install"}, {}});
    window_->closeWindow();
}

void ServicePage::ToolButton3Click() {
    bool started = false;
    {
        ServiceManager manager(*parts_.backend);
        if (!manager.ConnectAndOpen(names::kServiceName))
            return;
        started = manager.StartService();
    }
    // Ending without a started service would leave nothing running and nothing said.
    if (started) {
        parts_.terminate();
    } else {
        PageControl1Change();
    }
}

void ServicePage::ToolButton5Click() {
    stopQuietly();
}

void ServicePage::ToolButton4Click() {
    const std::string program = serviceProgramPath();
    if (!IsRegularFile(program))
        return;
    {
        ServiceManager manager(*parts_.backend);
        if (manager.ConnectAndOpen(names::kServiceName)) {
            manager.StopService();
            parts_.terminate();
        }
    }
    parts_.startProgram({program, {"-uninstall"}, {}});
    PageControl1Change();
}

void ServicePage::WMCopyData(const CopyDataRecord& record) {
    if (CommandText(record) != "stop")
        return;
    ServiceManager manager(*parts_.backend);
    if (manager.ConnectAndOpen(names::kServiceName))
        parts_.terminate();
}

void ServicePage::stopQuietly() {
    ServiceManager manager(*parts_.backend);
    if (manager.ConnectAndOpen(names::kServiceName))
        manager.StopService();
}

}  // namespace korvane
