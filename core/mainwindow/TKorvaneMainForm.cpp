#include "TKorvaneMainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <exception>
#include <initializer_list>

#include "CommandLineTokenizer.h"
#include "ListColumns.h"
#include "ListRows.h"
#include "LogFile.h"
#include "MemoStatusView.h"
#include "PullAccountItem.h"
#include "ScreenFit.h"
#include "Startup.h"
#include "TrayPictureChoice.h"
#include "TrayPictures.h"
#include "ui_TKorvaneMainForm.h"

namespace korvane {

namespace {

constexpr const char* kMutexName = "TovelinKorvane";
constexpr int kSettingsPage = 2;
// The window as it was designed: its size on opening and the smallest it may get. Where this platform's
// fonts and looks need more room, what the pages ask for governs instead, as far as the screen allows.
constexpr QSize kDesignSize(672, 383);
constexpr QSize kDesignMinimum(672, 340);

}  // namespace

TKorvaneMainForm::TKorvaneMainForm(const MainFormParts& parts, QWidget* parent)
    : QMainWindow(parent),
      parts_(parts),
      ui_(std::make_unique<Ui::TKorvaneMainForm>()),
      logWriter_(logBuffer_, state_, *parts.pump, parts.now),
      pullJob_(state_, *this, jobEffects_, *parts.pullTool, *parts.pump, parts.unscramble) {
    ui_->setupUi(this);
    // The application's picture is the program's own: this window and every other without a picture of
    // its own show it, and the about box names the program with it.
    QApplication::setWindowIcon(ProgramIcon());
    LetColumnsSizeThemselves(*ui_->Oskelt_ListView, {0, 1, 2});
    LetColumnsSizeThemselves(*ui_->Velmora_ListView, {0, 1});
    buildTrayMenu();
    BindMemoStatus(logBuffer_, *ui_->MemoStatus);
    showTrayPictures();
    TrayHost::Events trayEvents;
    trayEvents.doubleClicked = [this] { Show1Click(); };
    trayEvents.hostAppeared = [this] { onTrayHostAppeared(); };
    parts_.tray->setEvents(std::move(trayEvents));
    connect(ui_->Show1, &QAction::triggered, this, &TKorvaneMainForm::Show1Click);
    if (parts_.logEcho)
        logWriter_.setEcho(parts_.logEcho);
    connect(ui_->cmdClearLog, &QToolButton::clicked, this, &TKorvaneMainForm::cmdClearLogClick);
    connect(ui_->cmdSaveLog, &QToolButton::clicked, this, &TKorvaneMainForm::cmdSaveLogClick);
    // A check made by code (the gateway section's load) runs the handler too.
    connect(ui_->CheckBoxLogTime, &QCheckBox::toggled, this, &TKorvaneMainForm::CheckBoxLogTimeClick);
    connect(ui_->CheckBoxLogDate, &QCheckBox::toggled, this, &TKorvaneMainForm::CheckBoxLogDateClick);
    connect(ui_->Exit1, &QAction::triggered, this, &TKorvaneMainForm::Exit1Click);
    connect(ui_->Exit2, &QAction::triggered, this, &TKorvaneMainForm::Exit1Click);
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, [this] {
        noActivePage_ = false;
        PageControl1Change();
    });
    bindSettingsControls();
    PullEditorParts editorParts;
    editorParts.state = &state_;
    editorParts.dialogs = parts_.dialogs;
    editorParts.language = parts_.language;
    editorParts.scrambler = parts_.scrambler;
    editorParts.saveSettings = [this] { parts_.settings->saveSettings(); };
    editorParts.showGetMail1 = [this] { ShowGetMail1(); };
    pullEditor_ = std::make_unique<QtPullEditor>(*this, std::move(editorParts));
    pullImport_ = std::make_unique<QtPullImport>(*this, *pullEditor_);
    fitToContents();
}

TKorvaneMainForm::~TKorvaneMainForm() {
    FormDestroy(*this);
}

void TKorvaneMainForm::buildTrayMenu() {
    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName("PopupMenu1");
    popupMenu1_->addAction(ui_->Show1);
    popupMenu1_->addAction(ui_->GetMail1);
    popupMenu1_->addAction(ui_->About2);
    popupMenu1_->addAction(ui_->N3);
    popupMenu1_->addAction(ui_->Exit2);
}

void TKorvaneMainForm::showTrayPictures() {
    for (int i = 0; i < 9; ++i) {
        const auto picture = static_cast<TrayPicture>(i);
        if (auto* label = findChild<QLabel*>(TrayPictureName(picture)))
            label->setPixmap(TrayPixmap(picture));
    }
}

void TKorvaneMainForm::UpdateTrayIcon() {
    trayPicture_ =
        ChooseTrayPicture(state_.PullRunning, ui_->ToolButton10->isChecked(), state_.GatewayStatus);
    if (state_.TrayIconShown)
        parts_.tray->modify(trayPicture_);
}

void TKorvaneMainForm::Show1Click() {
    show();
    raise();
    activateWindow();
    parts_.tray->remove();
    state_.TrayIconShown = false;
}

void TKorvaneMainForm::onTrayHostAppeared() {
    parts_.tray->add(trayPicture_, trayTip_);
    state_.TrayIconShown = true;
}

void TKorvaneMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || hidingToTray_)
        return;
    // The window hides into the tray instead of minimising, where there is a tray to come back from.
    if (!parts_.tray->available())
        return;
    // Restoring the state and hiding report further state changes; they belong to this one.
    hidingToTray_ = true;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
    hidingToTray_ = false;
    parts_.tray->add(trayPicture_, trayTip_);
    state_.TrayIconShown = true;
}

void TKorvaneMainForm::fitToContents() {
    // A page that is not shown is not asked again when its texts or its look change; make every layout
    // and every control of the window forget what it knew.
    for (QLayout* layout : findChildren<QLayout*>())
        layout->invalidate();
    for (QWidget* control : findChildren<QWidget*>())
        control->updateGeometry();
    KeepRoomForCaptions(*ui_->Oskelt_ListView);
    KeepRoomForCaptions(*ui_->Velmora_ListView);
    for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{
             ui_->Oskelt_ListView, ui_->Velmora_ListView, ui_->ListViewIP})
        KeepRoomForRows(*list, kRowsInSight);
    followContents();
}

QRect TKorvaneMainForm::room() const {
    const QScreen* shownOn = screen();
    if (shownOn == nullptr)
        return QRect(QPoint(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // The frame that the desktop puts around the window must fit too.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    return shownOn->availableGeometry().adjusted(client.left() - frame.left(), client.top() - frame.top(),
                                                 client.right() - frame.right(),
                                                 client.bottom() - frame.bottom());
}

QSize TKorvaneMainForm::wantedSize() const {
    // Every page's scrolled area asks for the room its page needs to show whole.
    return layout()->totalSizeHint().expandedTo(kDesignSize);
}

void TKorvaneMainForm::followContents() {
    const QSize available = room().size();
    setMinimumSize(layout()->totalMinimumSize().expandedTo(kDesignMinimum).boundedTo(available));
    const QSize wanted = wantedSize();
    // A window that shows its pages whole grows with them, as far as the screen lets it; one that the user
    // made smaller stays as it is, and its pages scroll. Where the screen cut it, it shows all it can.
    const QSize shownAtMost = shownWhole_.boundedTo(available);
    const bool showsAll = size().width() >= shownAtMost.width() && size().height() >= shownAtMost.height();
    shownWhole_ = wanted;
    if (!placed_ || !showsAll || (size().width() >= wanted.width() && size().height() >= wanted.height()))
        return;
    setGeometry(KeptInside(QRect(geometry().topLeft(), size().expandedTo(wanted)), room()));
}

bool TKorvaneMainForm::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // What the shown page needs changed (a page caption, a state text); the hidden pages are as they were.
    if (event->type() == QEvent::LayoutRequest)
        followContents();
    return handled;
}

void TKorvaneMainForm::showEvent(QShowEvent* event) {
    fitToContents();
    if (!placed_ && !event->spontaneous()) {
        // The first time it shows, whenever that is (a start in the tray shows later): at its designed size
        // or at what the pages need, whichever is more, as far as the screen's free area lets it, whatever
        // it had to grow to before, and centred on the screen.
        placed_ = true;
        shownWhole_ = wantedSize();
        setGeometry(OpeningRect(shownWhole_, room()));
    }
    QMainWindow::showEvent(event);
}

void TKorvaneMainForm::FormCreate(const std::vector<std::string>& arguments) {
    RunStartup(*this, arguments);
}

void TKorvaneMainForm::Exit1Click() {
    state_.ExitRequested = true;
    close();
}

void TKorvaneMainForm::PageControl1Change() {
    parts_.service->PageControl1Change();
}

void TKorvaneMainForm::cmdClearLogClick() {
    logBuffer_.clear();
}

void TKorvaneMainForm::cmdSaveLogClick() {
    FileDialogRequest request;
    request.title = text(93);
    request.folder = parts_.programFolder;
    request.proposedName = parts_.programName + "*.log";
    request.defaultSuffix = "log";
    request.filters = {{text(94), "*.log"}, {text(95), "*"}};
    const auto chosen = parts_.dialogs->chooseSaveFile(request);
    if (!chosen)
        return;
    try {
        SaveLogFile(*chosen, logBuffer_.lines());
    } catch (const std::exception& e) {
        parts_.dialogs->messageBox(BoxKind::Warning, text(96) + "\r" + e.what(), {BoxButton::Ok},
                                   BoxButton::Ok, text(9));
    }
}

void TKorvaneMainForm::CheckBoxLogTimeClick() {
    state_.LogTime = ui_->CheckBoxLogTime->isChecked();
    parts_.gateways->velmoraSpeichern();
}

void TKorvaneMainForm::CheckBoxLogDateClick() {
    state_.LogDate = ui_->CheckBoxLogDate->isChecked();
    parts_.gateways->velmoraSpeichern();
}

void TKorvaneMainForm::closeEvent(QCloseEvent* event) {
    bool closes = false;
    try {
        closes = FormClose(*this);
    } catch (const std::exception& e) {
        // A failed save while ending keeps the window open; the error names the file.
        errorBox(e.what());
    }
    if (!closes) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

void TKorvaneMainForm::createNamedMutex() {
    if (parts_.createNamedMutex)
        parts_.createNamedMutex(kMutexName);
}

void TKorvaneMainForm::fillTrayRecord(const std::string& tip) {
    trayTip_ = tip;
    trayPicture_ = TrayPicture::I_NoTimer_Inactive;
}

// The desktop's notification area announces itself again on its own; nothing to register.
void TKorvaneMainForm::registerTaskbarCreated() {}

void TKorvaneMainForm::applyLanguageAll() {
    parts_.language->applyLanguage(false);
}

int TKorvaneMainForm::runOskelt(const std::string& arguments) {
    // The joined text is split as the tool's own command line would be, and never meets a shell.
    return parts_.pullTool->runOskelt({oskelt::SplitCommandLine(arguments), std::nullopt}).exitStatus;
}

void TKorvaneMainForm::endProgram(int exitStatus) {
    endStatus_ = exitStatus;
}

void TKorvaneMainForm::emptyGatewayAccounts() {
    parts_.gateways->emptyGatewayAccounts();
}

void TKorvaneMainForm::velmoraLaden() {
    parts_.gateways->velmoraLaden();
}

void TKorvaneMainForm::appendLogLine(const std::string& line) {
    appendLogLines({line});
}

int TKorvaneMainForm::logLineCount() {
    return static_cast<int>(logBuffer_.size());
}

void TKorvaneMainForm::deleteFirstLogLine() {
    logBuffer_.limitTo(logBuffer_.size() - 1);
}

void TKorvaneMainForm::velmoraFelderLeeren() {
    parts_.gateways->velmoraFelderLeeren();
}

void TKorvaneMainForm::pageControl1Change() {
    PageControl1Change();
}

void TKorvaneMainForm::oskeltFelderLeeren() {
    pullEditor_->oskeltFelderLeeren();
}

void TKorvaneMainForm::seedRandom() {
    randomBits_.Reseed();
}

void TKorvaneMainForm::loadSettings() {
    parts_.settings->loadSettings();
}

void TKorvaneMainForm::getLanguagePacks() {
    parts_.packs->getLanguagePacks(state_.LanguageList);
}

bool TKorvaneMainForm::packListed(const std::string& name) {
    return parts_.packs->packListed(state_.LanguageList, name);
}

std::string TKorvaneMainForm::langDll() {
    return parts_.language->langDll();
}

void TKorvaneMainForm::setLangDll(const std::string& name) {
    parts_.language->setLangDll(name);
}

void TKorvaneMainForm::showLabelLng(const std::string& text) {
    ui_->LabelLng->setText(QString::fromStdString(text));
}

void TKorvaneMainForm::applyLanguage() {
    parts_.language->applyLanguage(false);
}

bool TKorvaneMainForm::isSystemAccount() {
    return parts_.isSystemAccount && parts_.isSystemAccount();
}

void TKorvaneMainForm::addTrayIcon() {
    parts_.tray->add(trayPicture_, trayTip_);
}

void TKorvaneMainForm::showWindow() {
    show();
}

void TKorvaneMainForm::beep() {
    parts_.dialogs->beep();
}

void TKorvaneMainForm::warningBox(const std::string& text) {
    parts_.dialogs->messageBox(BoxKind::Warning, text, {BoxButton::Ok}, BoxButton::Ok);
}

void TKorvaneMainForm::errorBox(const std::string& text) {
    parts_.dialogs->errorBox(text);
}

std::string TKorvaneMainForm::text(int id) {
    return parts_.language->text(id);
}

std::string TKorvaneMainForm::currentDate() {
    return parts_.dateText(parts_.now());
}

std::string TKorvaneMainForm::currentTime() {
    return parts_.timeText(parts_.now());
}

std::string TKorvaneMainForm::osVersionText() {
    return parts_.osVersionText();
}

StartupHost::CloseAnswer TKorvaneMainForm::askExitOrHide(const std::string& question) {
    switch (parts_.dialogs->messageBox(BoxKind::Confirmation, question,
                                       {BoxButton::Yes, BoxButton::No, BoxButton::Abort}, BoxButton::Yes)) {
        case BoxButton::Yes:
            return CloseAnswer::Yes;
        case BoxButton::No:
            return CloseAnswer::No;
        default:
            return CloseAnswer::Other;
    }
}

bool TKorvaneMainForm::helpWindowOpen() {
    return parts_.help->helpWindowOpen();
}

void TKorvaneMainForm::freeHelpWindow() {
    parts_.help->freeHelpWindow();
}

void TKorvaneMainForm::saveSettings() {
    parts_.settings->saveSettings();
}

void TKorvaneMainForm::stopServiceQuietly() {
    parts_.service->stopQuietly();
}

void TKorvaneMainForm::hideWindow() {
    // Without a notification area a hidden window could never be brought back.
    if (parts_.tray->available()) {
        hide();
    } else {
        showMinimized();
    }
}

void TKorvaneMainForm::removeTrayIcon() {
    parts_.tray->remove();
}

void TKorvaneMainForm::closeAllHelpWindows() {
    parts_.help->closeAll();
}

void TKorvaneMainForm::bindSettingsControls() {
    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    connect(ui_->SpinEdit1, &QSpinBox::valueChanged, this, &TKorvaneMainForm::SpinEdit1Change);
    connect(ui_->ToolButton10, &QToolButton::clicked, this, &TKorvaneMainForm::ToolButton10Click);
    connect(timer1_, &QTimer::timeout, this, &TKorvaneMainForm::RunPullJob);
    connect(ui_->ToolButton12, &QToolButton::clicked, this, &TKorvaneMainForm::RunPullJob);
    connect(ui_->GetMail1, &QAction::triggered, this, &TKorvaneMainForm::RunPullJob);
    for (QRadioButton* item : ui_->RadioGroup1->findChildren<QRadioButton*>()) {
        connect(item, &QRadioButton::clicked, this, &TKorvaneMainForm::RadioGroup1Click);
    }
}

void TKorvaneMainForm::saveSettingsReporting() {
    try {
        parts_.settings->saveSettings();
    } catch (const std::exception& e) {
        errorBox(e.what());
    }
}

void TKorvaneMainForm::SetLangDll(const std::string& fileName) {
    parts_.language->setLangDll(fileName);
}

void TKorvaneMainForm::AddPullAccountRow(const PullAccountRow& row) {
    WritePullAccountItem(*new QTreeWidgetItem(ui_->Oskelt_ListView), row);
}

std::vector<PullAccountRow> TKorvaneMainForm::PullAccountRows() const {
    std::vector<PullAccountRow> rows;
    for (int i = 0; i < ui_->Oskelt_ListView->topLevelItemCount(); ++i) {
        rows.push_back(ReadPullAccountItem(*ui_->Oskelt_ListView->topLevelItem(i)));
    }
    return rows;
}

void TKorvaneMainForm::ShowGetMail1() {
    ui_->GetMail1->setVisible(true);
}

void TKorvaneMainForm::SetSpinEdit1Value(int seconds) {
    const QSignalBlocker quiet(ui_->SpinEdit1);
    ui_->SpinEdit1->setValue(seconds);
}

int TKorvaneMainForm::SpinEdit1Value() const {
    return ui_->SpinEdit1->value();
}

void TKorvaneMainForm::SetToolButton10Down(bool down) {
    const QSignalBlocker quiet(ui_->ToolButton10);
    ui_->ToolButton10->setChecked(down);
}

bool TKorvaneMainForm::ToolButton10Down() const {
    return ui_->ToolButton10->isChecked();
}

void TKorvaneMainForm::SetRadioGroup1ItemIndex(int index) {
    const auto items = ui_->RadioGroup1->findChildren<QRadioButton*>();
    for (int i = 0; i < items.size(); ++i) {
        // Radio buttons of one group refuse to be all unchecked unless told otherwise for the moment.
        items[i]->setAutoExclusive(false);
        items[i]->setChecked(i == index);
        items[i]->setAutoExclusive(true);
    }
}

int TKorvaneMainForm::RadioGroup1ItemIndex() const {
    const auto items = ui_->RadioGroup1->findChildren<QRadioButton*>();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            return i;
    }
    return kNoItem;
}

void TKorvaneMainForm::SetActivePageIndex(int index) {
    const QSignalBlocker quiet(ui_->PageControl1);
    if (index >= 0 && index < ui_->PageControl1->count()) {
        ui_->PageControl1->setCurrentIndex(index);
        noActivePage_ = false;
    } else {
        noActivePage_ = true;
    }
}

int TKorvaneMainForm::ActivePageIndex() const {
    return noActivePage_ ? kNoItem : ui_->PageControl1->currentIndex();
}

void TKorvaneMainForm::SpinEdit1Change() {
    timer1_->setInterval(ui_->SpinEdit1->value() * 1000);
    saveSettingsReporting();
}

void TKorvaneMainForm::ToolButton10Click() {
    if (ui_->ToolButton10->isChecked()) {
        timer1_->start();
    } else {
        timer1_->stop();
    }
    parts_.language->updateStatusCaption(2);
    saveSettingsReporting();
}

void TKorvaneMainForm::RadioGroup1Click() {
    parts_.looks->applySkin(RadioGroup1ItemIndex());
    fitToContents();
    saveSettingsReporting();
}

void TKorvaneMainForm::LoadToolbarImages() {
    parts_.looks->loadToolbarImages();
}

void TKorvaneMainForm::JobEffects::stopPullTimer() {
    form_.timer1_->stop();
}

void TKorvaneMainForm::JobEffects::restorePullTimer() {
    if (form_.ui_->ToolButton10->isChecked()) {
        form_.timer1_->start();
    } else {
        form_.timer1_->stop();
    }
}

void TKorvaneMainForm::JobEffects::setTestButtonEnabled(bool enabled) {
    form_.ui_->ToolButton12->setEnabled(enabled);
}

void TKorvaneMainForm::JobEffects::setBusyCursor(bool busy) {
    busy_.show(busy);
}

void TKorvaneMainForm::JobEffects::showLogPage() {
    const QSignalBlocker quiet(form_.ui_->PageControl1);
    form_.ui_->PageControl1->setCurrentWidget(form_.ui_->TabSheetVelmora5);
    form_.noActivePage_ = false;
}

}  // namespace korvane
