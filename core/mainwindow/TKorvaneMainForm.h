#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BusyCursor.h"
#include "LogBuffer.h"
#include "LogWriter.h"
#include "MainFormParts.h"
#include "MainFormState.h"
#include "PullJob.h"
#include "QtPullEditor.h"
#include "QtPullImport.h"
#include "RandomBit.h"
#include "SettingsView.h"
#include "StartupHost.h"
#include "TrayHost.h"

class QMenu;
class QTimer;

namespace Ui {
class TKorvaneMainForm;
}

namespace korvane {

// Korvane's main window: pull accounts, gateway accounts, settings and log on four pages, the menus and
// the tray menu. It binds the controls to the program's parts; the decisions of start-up and closing
// are made by the start-up sequence, which reaches the window through `StartupHost`.
class TKorvaneMainForm : public QMainWindow, public StartupHost, public SettingsView {
    Q_OBJECT

public:
    explicit TKorvaneMainForm(const MainFormParts& parts, QWidget* parent = nullptr);
    ~TKorvaneMainForm() override;

    // The settings file is bound once the window exists, since it reads into and saves from it.
    void setSettingsStore(SettingsStore& settings) { parts_.settings = &settings; }
    // The gateway page binds itself to the window's controls, so it too comes after the window.
    void setGatewayPage(GatewayPage& gateways) { parts_.gateways = &gateways; }
    // Picks which of a pull account's two stored values holds the password; seeded at start-up.
    RandomBitSource& randomBits() { return randomBits_; }
    QTimer* Timer1() { return timer1_; }
    QtPullEditor& pullEditor() { return *pullEditor_; }

    // SettingsView
    void SetLangDll(const std::string& fileName) override;
    void AddPullAccountRow(const PullAccountRow& row) override;
    std::vector<PullAccountRow> PullAccountRows() const override;
    void ShowGetMail1() override;
    void SetSpinEdit1Value(int seconds) override;
    int SpinEdit1Value() const override;
    void SetToolButton10Down(bool down) override;
    bool ToolButton10Down() const override;
    void SetRadioGroup1ItemIndex(int index) override;
    int RadioGroup1ItemIndex() const override;
    void SetActivePageIndex(int index) override;
    int ActivePageIndex() const override;
    void SpinEdit1Change() override;
    void ToolButton10Click() override;
    void RadioGroup1Click() override;
    void LoadToolbarImages() override;

    // The start-up; `arguments` are the command line without the program name, copied before the
    // toolkit removed its own options. Afterwards `endRequested()` tells whether the program ends at once,
    // and `exitStatus()` with which status.
    void FormCreate(const std::vector<std::string>& arguments);
    bool endRequested() const { return endStatus_.has_value(); }
    int exitStatus() const { return endStatus_.value_or(0); }

    Ui::TKorvaneMainForm& ui() { return *ui_; }
    MainFormState& formState() { return state_; }
    LogBuffer& logBuffer() { return logBuffer_; }

    // The log writer: one entry with the header the log switches ask for.
    void AddToLog(const std::string& text) { logWriter_.AddToLog(text); }
    // Lines written without a header (listen failures, the separators around a refused address).
    void appendLogLines(const std::vector<std::string>& lines) { logWriter_.appendDirect(lines); }
    // The handler of every gateway's traffic.
    void SMTPGatewayData(bool client, std::string_view data) { logWriter_.SMTPGatewayData(client, data); }
    QMenu* PopupMenu1() { return popupMenu1_; }
    const std::string& trayTip() const { return trayTip_; }

    // Puts the picture of the current pull and gateway state into the tray icon.
    void UpdateTrayIcon();
    TrayPicture trayPicture() const { return trayPicture_; }

    // Runs every pull account once (the pull timer, "Test" and the tray menu's get-mail item).
    void RunPullJob() { pullJob_.run(); }

    // Grows the window to what its pages need now, every page counted, shown or not, as far as the screen
    // lets it and keeping it on the screen. New texts and a new look call it; the window never shrinks by
    // it, and one that the user made smaller than its pages stays as it is.
    void fitToContents();

public slots:
    void Exit1Click();
    void Show1Click();
    void PageControl1Change() override;
    void cmdClearLogClick();
    void cmdSaveLogClick();
    void CheckBoxLogTimeClick();
    void CheckBoxLogDateClick();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // StartupHost
    MainFormState& state() override { return state_; }
    void createNamedMutex() override;
    void fillTrayRecord(const std::string& tip) override;
    void registerTaskbarCreated() override;
    void applyLanguageAll() override;
    int runOskelt(const std::string& arguments) override;
    void endProgram(int exitStatus) override;
    void emptyGatewayAccounts() override;
    void velmoraLaden() override;
    void appendLogLine(const std::string& line) override;
    int logLineCount() override;
    void deleteFirstLogLine() override;
    void velmoraFelderLeeren() override;
    void pageControl1Change() override;
    void oskeltFelderLeeren() override;
    void seedRandom() override;
    void loadSettings() override;
    void getLanguagePacks() override;
    bool packListed(const std::string& langDll) override;
    std::string langDll() override;
    void setLangDll(const std::string& name) override;
    void showLabelLng(const std::string& text) override;
    void applyLanguage() override;
    bool isSystemAccount() override;
    void addTrayIcon() override;
    void showWindow() override;
    void beep() override;
    void warningBox(const std::string& text) override;
    void errorBox(const std::string& text) override;
    std::string text(int id) override;
    std::string currentDate() override;
    std::string currentTime() override;
    std::string osVersionText() override;
    CloseAnswer askExitOrHide(const std::string& question) override;
    bool helpWindowOpen() override;
    void freeHelpWindow() override;
    void saveSettings() override;
    void stopServiceQuietly() override;
    void hideWindow() override;
    void removeTrayIcon() override;
    void closeAllHelpWindows() override;

    void buildTrayMenu();
    void bindSettingsControls();
    // Saves after a change made by the user; a failure is shown, as for any handler.
    void saveSettingsReporting();
    void showTrayPictures();
    void onTrayHostAppeared();
    // The screen's free area less the window's frame: where the window itself may lie.
    QRect room() const;
    // The size at which every page shows whole, at least the designed one.
    QSize wantedSize() const;
    void followContents();

    MainFormParts parts_;
    std::unique_ptr<Ui::TKorvaneMainForm> ui_;
    QMenu* popupMenu1_ = nullptr;
    MainFormState state_;
    LogBuffer logBuffer_;
    LogWriter logWriter_;
    std::string trayTip_;
    TrayPicture trayPicture_ = TrayPicture::I_NoTimer_Inactive;
    std::optional<int> endStatus_;
    bool hidingToTray_ = false;
    bool placed_ = false;
    // What the pages needed the last time it was asked.
    QSize shownWhole_;
    // Seeded anew by start-up; draws the order of a pull account's password and decoy.
    SeededRandomBit randomBits_;
    QTimer* timer1_ = nullptr;

    // What a pull job changes on this window.
    class JobEffects final : public PullJobWindow {
    public:
        explicit JobEffects(TKorvaneMainForm& form) : form_(form) {}
        void stopPullTimer() override;
        void restorePullTimer() override;
        void updateTrayIcon() override { form_.UpdateTrayIcon(); }
        void setTestButtonEnabled(bool enabled) override;
        void setBusyCursor(bool busy) override;
        void showLogPage() override;
        void addToLog(const std::string& text) override { form_.AddToLog(text); }
        void showError(const std::string& message) override { form_.errorBox(message); }

    private:
        TKorvaneMainForm& form_;
        BusyCursor busy_;
    } jobEffects_{*this};
    PullJob pullJob_;
    std::unique_ptr<QtPullEditor> pullEditor_;
    std::unique_ptr<QtPullImport> pullImport_;
    bool noActivePage_ = false;
};

}  // namespace korvane
